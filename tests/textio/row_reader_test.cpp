// Rows of an input data file through the row reader: a value a row leaves out is the same
// column's value of the row before (0 in the very first row), and a failing row names itself.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "support/name_field.h"
#include "support/program_run.h"
#include "textio/console.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/row_reader.h"

namespace torivect {
namespace {

using testing::nameField;

struct RowStop {
  std::string problem;
  std::string location;
};

void unwind(const StopEvent& stop) {
  RowStop seen{std::string(stop.problem), formatLocationLine(stop.where)};
  closeOpenDataFile();
  throw seen;
}

class RowReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    saved_ = here;
    dir_ = testing::makeTempDirectory();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    before_ = setStopHandler(unwind);
  }
  void TearDown() override {
    setStopHandler(before_);
    EXPECT_EQ(::chdir(saved_.c_str()), 0);
    testing::removeTree(dir_);
  }
  std::string dir_;
  std::string saved_;
  StopHandler before_ = nullptr;
};

TEST_F(RowReaderTest, LeftOutValuesCarryOverFromTheRowBefore) {
  testing::writeFile("rows", "1 2 /\n"
                             "/\n"
                             "3 4 5 6\n"
                             "7 /\n"
                             ",8 , 9 10\n"
                             ", , , ,\n"
                             "-1.5\t2.5e1 0.25\n 4\n");
  const std::vector<RowValues> expected = {
      {1.0f, 2.0f, 0.0f, 0.0f},    {1.0f, 2.0f, 0.0f, 0.0f},  {3.0f, 4.0f, 5.0f, 6.0f},
      {7.0f, 4.0f, 5.0f, 6.0f},    {7.0f, 8.0f, 9.0f, 10.0f}, {7.0f, 8.0f, 9.0f, 10.0f},
      {-1.5f, 25.0f, 0.25f, 4.0f},
  };
  DataFile file = openDataFile(nameField("rows"), DataFileUse::Input);
  RowReader reader = startRows(file);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    RowValues got = readRow(reader);
    for (std::size_t column = 0; column < 4; ++column) {
      EXPECT_EQ(got[column], expected[i][column]) << "column " << column + 1;
    }
  }
  closeDataFile(file);
}

TEST_F(RowReaderTest, FailingRowNamesItselfAndTheFile) {
  testing::writeFile("rows", "1 2 3 4\n5 6 x 8\n");
  DataFile file = openDataFile(nameField("rows"), DataFileUse::Input);
  RowReader reader = startRows(file);
  (void)readRow(reader);
  try {
    (void)readRow(reader);
    FAIL() << "the malformed row was accepted";
  } catch (const RowStop& stop) {
    EXPECT_EQ(stop.problem, "Bad real number in item 3 of list input");
    EXPECT_EQ(stop.location, "At readRealRow (row 2) on channel 13, file \"rows\"");
  }
  testing::writeFile("short", "1 2 3 4\n");
  DataFile shortFile = openDataFile(nameField("short"), DataFileUse::Input);
  RowReader shortReader = startRows(shortFile);
  (void)readRow(shortReader);
  try {
    (void)readRow(shortReader);
    FAIL() << "a row beyond the end was read";
  } catch (const RowStop& stop) {
    EXPECT_EQ(stop.problem, "End of file");
    EXPECT_EQ(stop.location, "At readRealRow (row 2) on channel 13, file \"short\"");
  }
}

} // namespace
} // namespace torivect
