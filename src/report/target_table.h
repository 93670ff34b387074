#pragma once
// The target-based analysis in the summary's tables (the plain text and the HTML page): the
// heading's lines about the eyes left out of it, a table of the mean, SD and median of each
// per-eye figure, a table of the cohort's figures (the geometric mean of CI, the centroids,
// the shares) and the counts of the angle of error by bin.

#include "report/summary_table.h"
#include "report/target_sample.h"

namespace torivect::report {

// The labels of the angle-of-error bins, as the table and the figures name them.
std::string angleBinLabel(std::size_t bin);

void addTargetTables(SummaryTable& table, const TargetSample& sample,
                     const TargetStatistics& stats);

} // namespace torivect::report
