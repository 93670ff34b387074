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

// How the outputs name a reading.
struct ReadingNames {
  const char* name;     // "t0": the tables' columns, the file names, the notes
  const char* longName; // "the astigmatism at t0": the plots' titles and descriptions
  const char* heading;  // "Astigmatism at t0": the heading drawn on its plot
  const char* caption;  // "t0": the page's caption, "Double-angle plot of t0"
};
inline constexpr std::array<ReadingNames, 3> kReadingNames = {{
    {"t0", "the astigmatism at t0", "Astigmatism at t0", "t0"},
    {"t1", "the astigmatism at t1", "Astigmatism at t1", "t1"},
    {"change", "the change of astigmatism", "Change of astigmatism", "the change"},
}};
inline const ReadingNames& readingNames(Reading reading) {
  return kReadingNames[static_cast<std::size_t>(reading)];
}
// "t0", "t1", "change".
inline const char* readingName(Reading reading) {
  return readingNames(reading).name;
}

// A list of eyes the summary names: the first kListed names ("FILE:ROW", with " (ID)" where
// the eye has one), and the count of all.
inline constexpr std::size_t kListed = 10;
struct NamedList {
  std::int64_t count = 0;
  std::vector<std::string> names;
};

// Groups: at most kMaxGroups, in the order first seen. Each eye is in the pooled samples and
// in its group's.
inline constexpr std::size_t kMaxGroups = 8;
struct GroupCohort {
  std::string name;
  std::array<VectorSample, 3> samples; // by Reading
};

struct Cohort {
  std::vector<std::string> files;
  std::int64_t rowsRead = 0;
  std::int64_t rowsLeftOut = 0;
  std::int64_t rowsInStatistics = 0;     // rows with a reading in the statistics
  std::vector<std::string> leftOutNames; // the eye names of the first kListed rows left out
  std::array<VectorSample, 3> samples;   // by Reading
  NamedList missing;                     // eyes with a reading not there (an empty cell)
  NamedList badCells;                    // eyes with a cell --skip-bad left out
  // Eyes with readings outside what an eye can have: "NAME: " and what is odd.
  NamedList checkThese;
  std::int64_t skippedLines = 0;
  std::int64_t skippedValues = 0;
  bool grouped = false;            // each eye goes into the group its origin names
  std::vector<GroupCohort> groups; // empty without groups
};

// How the lists and the messages name an eye: "FILE:ROW", with " (ID)" when it has an ID, both
// shown as shownName shows them.
std::string eyeName(const EyeOrigin& origin);

// Counts the eye; names it (and what is odd, if given) among the first kListed only, so that a
// long list costs no text.
void addToList(NamedList& list, const EyeOrigin& origin, const std::string& odd = {});

// Counts the row and, when its values are finite, adds the readings that are there (the
// change when both are), to its group's samples too when the cohort is grouped, and lists the
// eye where a reading is not there or is odd. The eye's group is taken in first, even for a
// row left out, so the groups keep the order of the input; a group past kMaxGroups ends the
// run ("FILE:ROW: ... at most 8 groups", status 2).
void addRow(Cohort& cohort, const EyeOrigin& origin, const CohortRow& row);

const EyeVector& eyeOf(const CohortRow& row, Reading reading);
VectorSample& sampleOf(Cohort& cohort, Reading reading);
const VectorSample& sampleOf(const Cohort& cohort, Reading reading);

} // namespace torivect::report
