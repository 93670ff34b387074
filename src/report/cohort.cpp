#include "report/cohort.h"

#include "report/output_files.h"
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

namespace {

// The group named, taken in when new.
GroupCohort& groupOf(Cohort& cohort, const EyeOrigin& origin) {
  for (GroupCohort& group : cohort.groups) {
    if (group.name == origin.group) {
      return group;
    }
  }
  if (cohort.groups.size() == kMaxGroups) {
    failRun(shownName(origin.file) + ":" + std::to_string(origin.row) + ": group \"" +
            shownName(origin.group) + "\" would be group " + std::to_string(kMaxGroups + 1) +
            "; the report compares at most " + std::to_string(kMaxGroups) + " groups");
  }
  cohort.groups.push_back({origin.group, {}});
  return cohort.groups.back();
}

} // namespace

void addRow(Cohort& cohort, const EyeOrigin& origin, const CohortRow& row) {
  const std::string& file = origin.file;
  const std::int64_t rowInFile = origin.row;
  GroupCohort* group = cohort.grouped ? &groupOf(cohort, origin) : nullptr;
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
    if (group != nullptr) {
      addEye(group->samples[static_cast<std::size_t>(reading)], eyeOf(row, reading));
    }
  }
}

} // namespace torivect::report
