// The menu loop, help and exit screens as a user sees them. The whole screens are the session
// transcripts menu_*; these tests pin down the blank-line counts a transcript only shows, and
// the answers that all end a run the same way.

#include <gtest/gtest.h>

#include "support/exit_screen.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/transcript.h"

namespace torivect::testing {
namespace {

// Only the first character counts, by exact comparison, letters only in lower case; CR LF
// line ends, and a last line without LF still counts.
TEST(MainMenu, EveryExitAnswerGivesTheSameScreens) {
  const std::string expected = transcriptOutput("menu_exit");
  for (const char* answers : {"4\n", "e\n", "exit\n", "4abc\n", "4\r\n", "4"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(answers)));
    ProgramResult r = runTorivect(answers);
    EXPECT_EQ(r.out, expected) << firstDifference(expected, r.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST(MainMenu, FirstOutputIsTwelveBlankLinesThenTitle) {
  ProgramResult r = runTorivect("4\n");
  EXPECT_EQ(r.out.substr(0, 12 * 4), blanks(12));
  EXPECT_EQ(r.out.substr(12 * 4, 20), " TORIVECT options:\r\n");
}

TEST(MainMenu, EmptyAnswerPutsThirtySevenBlankLinesBeforeTheTitle) {
  ProgramResult r = runTorivect("\n4\n");
  std::string menuEnd = line("      exit                    (4)") + blanks(6);
  std::size_t first = r.out.find(menuEnd);
  ASSERT_NE(first, std::string::npos);
  std::string between = blanks(37) + line("TORIVECT options:");
  EXPECT_EQ(r.out.substr(first + menuEnd.size(), between.size()), between);
}

// The exit screen (its 18 blank lines, its text, 6 blank lines) as the transcripts of a
// dialogue's exit record it; from the menu 25 more blank lines come before it: 43 in all.
TEST(MainMenu, ExitLeavesFortyThreeBlankLinesThenSix) {
  ProgramResult r = runTorivect("4\n");
  const std::string& screen = exitScreen();
  ASSERT_FALSE(screen.empty());
  const std::string menuEnd = line("      exit                    (4)") + blanks(6);
  const std::string tail = menuEnd + blanks(25) + screen;
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(MainMenu, HelpLinesAreAtMostFiftyTwoCharacters) {
  ProgramResult r = runTorivect("3\n\n4\n");
  std::size_t start = 0;
  while (start < r.out.size()) {
    std::size_t end = r.out.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 52u) << r.out.substr(start, end - start);
    start = end + 2;
  }
  EXPECT_NE(r.out.find(line("Program TORIVECT was based on: Jaffe NS, Clayman HM")),
            std::string::npos);
}

} // namespace
} // namespace torivect::testing
