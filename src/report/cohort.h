#pragma once
// A cohort: the rows of one or more data files pooled, gathered one row at a time into the
// three samples (t0, t1, change) and the counts the summary gives.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/cohort_row.h"
#include "report/cohort_statistics.h"

namespace torivect::report {

enum class Reading { T0, T1, Change };
inline constexpr std::array<Reading, 3> kReadings = {Reading::T0, Reading::T1, Reading::Change};
// "t0", "t1", "change".
const char* readingName(Reading reading);

// How many rows left out are named in the summary.
inline constexpr std::size_t kNamedLeftOut = 5;

struct Cohort {
  std::vector<std::string> files;
  std::int64_t rowsRead = 0;
  std::int64_t rowsLeftOut = 0;
  std::vector<std::string> leftOutNames; // "FILE:ROW" of the first kNamedLeftOut, FILE shown
                                         // as shownName shows it
  std::array<VectorSample, 3> samples;   // by Reading
};

// Counts the row and, when all its values are finite, adds its three readings.
void addRow(Cohort& cohort, const std::string& file, std::int64_t rowInFile, const CohortRow& row);

const EyeVector& eyeOf(const CohortRow& row, Reading reading);
VectorSample& sampleOf(Cohort& cohort, Reading reading);
const VectorSample& sampleOf(const Cohort& cohort, Reading reading);

} // namespace torivect::report
