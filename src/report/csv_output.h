#pragma once
// The per-row table (--csv): a header line, then one comma-separated, LF-ended line per row,
// rows left out of the statistics included.

#include <cstdint>
#include <string>

#include "report/cohort_row.h"
#include "report/target_analysis.h"

namespace torivect::report {

// The columns that depend on the run: the eye's ID (--id) and group (--group or
// --group-per-file), after the file and the row.
struct CsvColumns {
  bool id = false;
  bool group = false;
  bool target = false; // the target-based analysis, after every other column
};

std::string csvHeader(const CsvColumns& columns = {});
// file, row, [id,] [group,] t0 magnitude and axis, t1 magnitude and axis (the shortest text
// that reads back to the stored float), the change's F6.2 and I6 texts without padding, then
// x and y of t0, t1 and the change with 6 decimals (empty where not finite). A reading that is
// not there (an empty or a bad cell) has empty cells, and so has the change then. With a
// target: the target as read, then TIA, SIA and DV (magnitude and plus-cylinder axis), ME,
// AE, CI, IOS, FE, FI and torque, each with 2 decimals; "-" for a value that is not defined
// (an axis of a vector shown as 0.00 D, the ratios and the AE as target_analysis.h says),
// empty cells where the eye has no target analysis.
std::string csvLine(const EyeOrigin& origin, const CohortRow& row, const CsvColumns& columns = {},
                    const TargetEye* target = nullptr);
// The same line appended to the text: a run reuses one buffer for all its lines.
void appendCsvLine(std::string& line, const EyeOrigin& origin, const CohortRow& row,
                   const CsvColumns& columns = {}, const TargetEye* target = nullptr);

} // namespace torivect::report
