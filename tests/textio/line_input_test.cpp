// Choice and name answers read from an in-memory console, and the line rules under them.

#include <gtest/gtest.h>
#include <string>

#include "support/memory_console.h"
#include "support/program_run.h"
#include "textio/console.h"
#include "textio/line_input.h"

namespace torivect {
namespace {

using testing::MemoryConsole;

TEST(ReadChoice, FirstCharacterOfTheLine) {
  struct Row {
    std::string line;
    char choice;
  };
  const Row rows[] = {
      {"1\n", '1'},     {"12\n", '1'}, {"\n", ' '},     {" 1\n", ' '},
      {"\t1\n", '\t'},  {"H\n", 'H'},  {"1\r\n", '1'},  {"\r\n", ' '},
      {"\r\r\n", '\r'}, {"2", '2'},    {"\rx\n", '\r'}, {std::string("\0z\n", 3), '\0'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.line));
    MemoryConsole c(row.line);
    EXPECT_EQ(readChoice(), row.choice);
  }
}

TEST(ReadChoice, EachReadTakesOneLine) {
  MemoryConsole c("abc\r\n\nxyz\r\rq\nlast");
  EXPECT_EQ(readChoice(), 'a');
  EXPECT_EQ(readChoice(), ' ');
  EXPECT_EQ(readChoice(), 'x');
  EXPECT_EQ(readChoice(), 'l');
}

TEST(ReadName, ThirtyCharacterField) {
  struct Row {
    std::string line;
    std::string field;
  };
  const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const Row rows[] = {
      {"data.txt\n", "data.txt" + std::string(22, ' ')},
      {"  data.txt\n", "  data.txt" + std::string(20, ' ')},
      {forty + "\n", forty.substr(0, 30)},
      {"\n", std::string(30, ' ')},
      {"a b\r\n", "a b" + std::string(27, ' ')},
      {"name", "name" + std::string(26, ' ')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.line));
    bool endsWithLf = row.line.back() == '\n';
    MemoryConsole c(endsWithLf ? row.line + "next\n" : row.line);
    EXPECT_EQ(std::string(nameFieldText(readName())), row.field);
    if (endsWithLf) {
      EXPECT_EQ(readChoice(), 'n'); // the rest of a long line is gone, the next line remains
    }
  }
}

// End of input at a read: the report on the console's error channel, exit status 2.
TEST(ReadChoiceDeathTest, EndOfInputAfterALastLineWithoutLf) {
  if (testing::underEmulator()) {
    GTEST_SKIP() << "a death test forks the test process, which never returns as a qemu guest";
  }
  EXPECT_EXIT(
      {
        MemoryConsole c("2");
        readChoice();
        readChoice();
      },
      ::testing::ExitedWithCode(2), "");
}

TEST(ReadChoice, LineBlockBoundariesDoNotSplitCrLf) {
  // A CR LF pair that straddles two input blocks still ends the line.
  std::string longLine(kInputBlockSize - 1, 'x');
  MemoryConsole c(longLine + "\r\n" + "y\n" + std::string(kInputBlockSize, 'z') + "\r" + "w\n" +
                  "v\n");
  EXPECT_EQ(readChoice(), 'x');
  EXPECT_EQ(readChoice(), 'y');
  EXPECT_EQ(readChoice(), 'z');
  EXPECT_EQ(readChoice(), 'v');
}

} // namespace
} // namespace torivect
