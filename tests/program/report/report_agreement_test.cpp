// The change of each row is torivect's own: on 2000 random rows the F6.2 and I6 texts in the
// report's CSV equal the records torivect's batch run writes for the same file.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {
namespace {

// A decimal with two places from a count of hundredths, written without any float.
std::string hundredths(int value) {
  std::string sign = value < 0 ? "-" : "";
  int magnitude = value < 0 ? -value : value;
  std::string cents = std::to_string(magnitude % 100);
  return sign + std::to_string(magnitude / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string trimmed(const std::string& field) {
  std::size_t first = field.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first);
}

TEST(ReportAgreement, ChangeTextsEqualTheBatchRecords) {
  constexpr int kRows = 2000;
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> magnitude(-600, 600);
  std::uniform_int_distribution<int> axis(-90, 270);
  std::uniform_int_distribution<int> kind(0, 9);
  std::string rows;
  for (int i = 0; i < kRows; ++i) {
    int m0 = magnitude(random);
    int a0 = axis(random);
    int m1 = magnitude(random);
    int a1 = axis(random);
    switch (kind(random)) {
    case 0: // the same reading twice: a residue or an exact zero
      m1 = m0;
      a1 = a0;
      break;
    case 1: // no astigmatism at t1
      m1 = 0;
      break;
    case 2: // axes on the half degree
      rows += hundredths(m0) + " " + std::to_string(a0) + ".5 " + hundredths(m1) + " " +
              std::to_string(a1) + ".5\n";
      continue;
    default:
      break;
    }
    rows += hundredths(m0) + " " + std::to_string(a0) + " " + hundredths(m1) + " " +
            std::to_string(a1) + "\n";
  }
  std::string dir = makeTempDirectory();
  writeFile(dir + "/rows.txt", rows);

  ProgramRun batch;
  batch.input = "2\n2\n1\nrows.txt\n" + std::to_string(kRows) + "\nrecords.txt\n";
  batch.workingDirectory = dir;
  ProgramResult torivect = runTorivect(batch);
  ASSERT_EQ(torivect.exitStatus, 0) << torivect.err;
  std::string records = readFile(dir + "/records.txt");
  ASSERT_EQ(records.size(), static_cast<std::size_t>(14 * kRows));

  ProgramResult report = runReport(dir, {"--csv", "rows.csv", "rows.txt"});
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  std::istringstream csv(readFile(dir + "/rows.csv"));
  std::string line;
  std::getline(csv, line); // the header
  int disagreements = 0;
  for (int i = 0; i < kRows; ++i) {
    ASSERT_TRUE(std::getline(csv, line)) << "row " << i + 1;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) {
      fields.push_back(field);
    }
    ASSERT_GE(fields.size(), 8u) << line;
    std::string record = records.substr(static_cast<std::size_t>(14 * i), 12);
    std::string magnitudeField = trimmed(record.substr(0, 6));
    std::string axisField = trimmed(record.substr(6, 6));
    if (fields[6] != magnitudeField || fields[7] != axisField) {
      ADD_FAILURE() << "row " << i + 1 << ": report " << fields[6] << " " << fields[7]
                    << ", torivect [" << record << "]";
      if (++disagreements == 10) {
        break;
      }
    }
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
