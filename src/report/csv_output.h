#pragma once
// The per-row table (--csv): a header line, then one comma-separated, LF-ended line per row,
// rows left out of the statistics included.

#include <cstdint>
#include <string>

#include "report/cohort_row.h"

namespace torivect::report {

// The columns that depend on the run: the eye's ID (--id) and group (--group or
// --group-per-file), after the file and the row.
struct CsvColumns {
  bool id = false;
  bool group = false;
};

std::string csvHeader(const CsvColumns& columns = {});
// file, row, [id,] [group,] t0 magnitude and axis, t1 magnitude and axis (the shortest text
// that reads back to the stored float), the change's F6.2 and I6 texts without padding, then
// x and y of t0, t1 and the change with 6 decimals (empty where not finite). A reading that is
// not there (an empty or a bad cell) has empty cells, and so has the change then.
std::string csvLine(const EyeOrigin& origin, const CohortRow& row, const CsvColumns& columns = {});

} // namespace torivect::report
