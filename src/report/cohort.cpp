#include "report/cohort.h"

#include "report/shown_text.h"

namespace torivect::report {

const char* readingName(Reading reading) {
  switch (reading) {
  case Reading::T0:
    return "t0";
  case Reading::T1:
    return "t1";
  case Reading::Change:
    return "change";
  }
  return "";
}

const EyeVector& eyeOf(const CohortRow& row, Reading reading) {
  switch (reading) {
  case Reading::T0:
    return row.t0;
  case Reading::T1:
    return row.t1;
  case Reading::Change:
    return row.change;
  }
  return row.change;
}

VectorSample& sampleOf(Cohort& cohort, Reading reading) {
  return cohort.samples[static_cast<std::size_t>(reading)];
}
const VectorSample& sampleOf(const Cohort& cohort, Reading reading) {
  return cohort.samples[static_cast<std::size_t>(reading)];
}

void addRow(Cohort& cohort, const EyeOrigin& origin, const CohortRow& row) {
  const std::string& file = origin.file;
  const std::int64_t rowInFile = origin.row;
  cohort.rowsRead += 1;
  if (!row.finite) {
    cohort.rowsLeftOut += 1;
    if (cohort.leftOutNames.size() < kNamedLeftOut) {
      cohort.leftOutNames.push_back(shownName(file) + ":" + std::to_string(rowInFile));
    }
    return;
  }
  for (Reading reading : kReadings) {
    addEye(sampleOf(cohort, reading), eyeOf(row, reading));
  }
}

} // namespace torivect::report
