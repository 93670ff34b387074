#include "report/cohort.h"

#include "report/output_files.h"
#include "report/plausibility.h"
#include "report/shown_text.h"

namespace torivect::report {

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

std::string eyeName(const EyeOrigin& origin) {
  std::string name = shownName(origin.file) + ":" + std::to_string(origin.row);
  if (!origin.id.empty()) {
    name += " (" + shownName(origin.id) + ")";
  }
  return name;
}

void addToList(NamedList& list, const EyeOrigin& origin, const std::string& odd) {
  list.count += 1;
  if (list.names.size() < kListed) {
    list.names.push_back(odd.empty() ? eyeName(origin) : eyeName(origin) + ": " + odd);
  }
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
  GroupCohort* group = cohort.grouped ? &groupOf(cohort, origin) : nullptr;
  cohort.rowsRead += 1;
  if (!row.finite) {
    cohort.rowsLeftOut += 1;
    if (cohort.leftOutNames.size() < kListed) {
      cohort.leftOutNames.push_back(eyeName(origin));
    }
    return;
  }
  // A reading that is there goes into the pooled samples and its group's; the change needs
  // both readings.
  const auto add = [&cohort, group](Reading reading, const EyeVector& eye) {
    VectorSample& pooled = sampleOf(cohort, reading);
    const bool wasBinned = pooled.cloud.binned;
    addEye(pooled, eye);
    if (group == nullptr) {
      return;
    }
    const auto i = static_cast<std::size_t>(reading);
    addEye(group->samples[i], eye);
    // A plot of the groups draws their densities once they hold more than kMaxSinglePoints
    // in all, as the pooled cloud does: from then on each group's cloud is binned as it
    // comes, instead of keeping up to that many points in each of eight groups.
    if (pooled.cloud.binned) {
      if (!wasBinned) {
        for (GroupCohort& each : cohort.groups) {
          binCloud(each.samples[i].cloud);
        }
      }
      binCloud(group->samples[i].cloud);
    }
  };
  if (row.hasT0) {
    add(Reading::T0, row.t0);
  }
  if (row.hasT1) {
    add(Reading::T1, row.t1);
  }
  if (row.hasT0 && row.hasT1) {
    add(Reading::Change, row.change);
  } else {
    if (row.t0State == ReadingState::Missing || row.t1State == ReadingState::Missing) {
      addToList(cohort.missing, origin);
    }
    if (row.t0State == ReadingState::Bad || row.t1State == ReadingState::Bad) {
      addToList(cohort.badCells, origin);
    }
  }
  if (row.hasT0 || row.hasT1) {
    cohort.rowsInStatistics += 1;
  }
  const std::string odd = implausibleReadings(row);
  if (!odd.empty()) {
    addToList(cohort.checkThese, origin, odd);
  }
}

} // namespace torivect::report
