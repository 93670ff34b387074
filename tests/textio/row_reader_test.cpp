// Rows of an input data file through the row reader: a value a row leaves out is the same
// column's value of the row before (0 in the very first row), and a failing row names itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/name_field.h"
#include "support/program_run.h"
#include "support/stop_catcher.h"
#include "textio/console.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/row_reader.h"

namespace torivect {
namespace {

using testing::nameField;

class RowReaderTest : public ::testing::Test {
protected:
  void SetUp() override { scratch_ = testing::enterScratchDirectory(); }
  void TearDown() override { EXPECT_TRUE(testing::leaveScratchDirectory(scratch_)); }
  testing::ScratchWorkingDirectory scratch_;
  // A failing row leaves by an exception, its file written out and closed.
  const testing::StopCatcher catcher_{testing::AtStop::CloseFileThenUnwind};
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
  // The first row of each file is read well; the second one stops.
  struct Row {
    std::string name;
    std::string content;
    std::string problem;
    std::string location;
  };
  const Row rows[] = {
      {"rows", "1 2 3 4\n5 6 x 8\n", "Bad real number in item 3 of list input",
       "At readRealRow (row 2) on channel 13, file \"rows\""},
      {"short", "1 2 3 4\n", "End of file", "At readRealRow (row 2) on channel 13, file \"short\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::writeFile(row.name, row.content);
    DataFile file = openDataFile(nameField(row.name), DataFileUse::Input);
    RowReader reader = startRows(file);
    (void)readRow(reader);
    try {
      (void)readRow(reader);
      ADD_FAILURE() << "the second row was read";
      closeDataFile(file);
    } catch (const testing::CaughtStop& stop) {
      EXPECT_EQ(stop.problem, row.problem);
      EXPECT_EQ(stop.locationLine, row.location);
    }
  }
}

} // namespace
} // namespace torivect
