// Menu entry 1 as a user sees it: whole sessions of the real executable, the rows of a table
// typed as successive passes of one session, so what a pass leaves in the lens records is what
// the next pass starts from.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dialogs/dialogue_screens.h"
#include "support/output_lines.h"
#include "support/over_refraction_cases.h"
#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

// Runs the rows as one session; checks the result lines row by row (readable on failure) and
// then the whole standard output byte for byte.
void expectSession(const std::vector<OverRefractionRow>& rows) {
  ProgramResult r = runTorivect(overRefractionSessionInput(rows));
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> shown = overRefractionResultLines(r.out);
  ASSERT_EQ(shown.size(), 2 * rows.size()) << r.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1) + ": " +
                 ::testing::PrintToString(overRefractionPassAnswers(rows[i])));
    EXPECT_EQ(shown[2 * i] + shown[2 * i + 1], overRefractionResult(rows[i]));
  }
  EXPECT_EQ(r.out, overRefractionSessionOutput(rows));
}

void typeLens(std::string& in, const TypedLens& lens) {
  in += std::string(lens.sphere) + "\n" + std::string(lens.cylinder) + "\n";
  if (!lens.axis.empty()) {
    in += std::string(lens.axis) + "\n";
  }
}

// The combination table typed as successive passes of one session ("1" at each follow-up
// prompt, "3" after the last), each pass's two result lines checked against its row. The axis
// prompt comes exactly for the lenses with an axis in the table.
TEST(OverRefractionDialogue, CombinationTableAsOneSession) {
  std::string in = "1\n";
  std::size_t axisAnswers = 0;
  for (const OverRefractionCase& row : kOverRefractionCases) {
    typeLens(in, row.oldGlasses);
    typeLens(in, row.overRefraction);
    axisAnswers +=
        (row.oldGlasses.axis.empty() ? 0u : 1u) + (row.overRefraction.axis.empty() ? 0u : 1u);
    in += &row == std::end(kOverRefractionCases) - 1 ? "3\n" : "1\n";
  }
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> shown =
      linesStartingWith(r.out, {" new sphere", " new cylinder", " there is no astigmatism"});
  ASSERT_EQ(shown.size(), 2 * std::size(kOverRefractionCases)) << r.out;
  for (std::size_t i = 0; i < std::size(kOverRefractionCases); ++i) {
    const OverRefractionCase& row = kOverRefractionCases[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(shown[2 * i], " new sphere     " + std::string(row.sphereField) + " D\r\n");
    EXPECT_EQ(shown[2 * i + 1], row.cylinderField.empty()
                                    ? std::string(" there is no astigmatism\r\n")
                                    : " new cylinder   " + std::string(row.cylinderField) +
                                          " D at " + std::string(row.axisField) + " deg\r\n");
  }
  EXPECT_EQ(countLines(r.out, "       axis (deg)\r\n"), axisAnswers);
  EXPECT_EQ(countLines(r.out, " TORIVECT collapsed to DOS\r\n"), 1u);
}

// -0 and 0.0 count as a zero cylinder and skip the axis, 0.01 asks for it; axes of 200 and
// -30 are taken as typed.
TEST(OverRefractionDialogue, AxisPromptRule) {
  expectSession({
      {{"0", "-0", ""}, {"0", "0.0", ""}, "0.00", "", ""},
      {{"0", "0.01", "0"}, {"0", "0", ""}, "0.00", "", ""},
      {{"0", "1", "200"}, {"0", "1", "-30"}, "1.75", "-1.25", "85"},
  });
}

// After a pass with negative cylinders the records hold the transposed spheres, positive
// cylinders and axes in radians. Null answers ("," or "/") keep them: the sphere is the
// transposed one, and the radian axis is converted once more by the combination, which gives
// axes of about -1.05 and -0.52 degrees: a different result from the first pass's.
TEST(OverRefractionDialogue, NullAnswersStartFromTheTransposedRadianRecords) {
  expectSession({
      {{"-2", "-0.5", "30"}, {"0.5", "-0.75", "60"}, "-1.50", "-1.00", "48"},
      {{",", ",", ","}, {"/", ",", "/"}, "-1.50", "-1.25", "89"},
  });
}

// Not-a-number and infinite answers flow through: every quarter-dioptre count and an axis of
// a not-a-number become -2147483648, whose fields overflow to asterisks. A not-a-number
// vector takes its axis from the earlier content of the result slot, which is zero on the
// first pass of a session (0 degrees, then 90 in minus-cylinder form).
TEST(OverRefractionDialogue, NotANumberAndInfinityOverflowTheFields) {
  expectSession({
      {{"0", "nan", "0"}, {"0", "0", ""}, "******", "******", "90"},
      {{"nan", "0", ""}, {"0", "0", ""}, "******", "", ""},
      {{"0", "inf", "0"}, {"0", "0", ""}, "******", "******", "***"},
  });
}

const OverRefractionRow kSpheres{{"1", "0", ""}, {"0.5", "0", ""}, "1.50", "", ""};
const OverRefractionRow kCylinder{{"0", "1", "90"}, {"0", "0", ""}, "1.00", "-1.00", "180"};

// Unaccepted follow-up answers repeat the prompt; "1" starts the next pass without the
// heading; "2" goes back to the menu, whose "4" ends the run.
TEST(OverRefractionDialogue, FollowUpAnswers) {
  const std::string in = answer("1") + overRefractionPassAnswers(kSpheres) + answer("again") +
                         answer("") + answer("4") + answer("1") +
                         overRefractionPassAnswers(kCylinder) + answer("2") + answer("4");
  const std::string expected =
      menuScreen() + afterMenuAnswer() + overRefractionHeading() + overRefractionPass(kSpheres) +
      followUpPrompt() + inputNotCorrect() + followUpPrompt() + inputNotCorrect() +
      followUpPrompt() + inputNotCorrect() + followUpPrompt() + overRefractionPass(kCylinder) +
      followUpPrompt() + menuScreen() + afterMenuAnswer() + exitScreen();
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// Entering again from the menu writes the heading again, and the records still hold what the
// earlier entry left: a null sphere is the transposed sphere of the earlier pass.
TEST(OverRefractionDialogue, SecondEntryFromTheMenuKeepsTheRecords) {
  const OverRefractionRow first{{"1", "-1", "90"}, {"0.5", "0", ""}, "1.50", "-1.00", "90"};
  const OverRefractionRow second{{",", "0", ""}, {",", "0", ""}, "0.50", "", ""};
  const std::string in = answer("1") + overRefractionPassAnswers(first) + answer("2") +
                         answer("1") + overRefractionPassAnswers(second) + answer("3");
  const std::string entry = menuScreen() + afterMenuAnswer() + overRefractionHeading();
  const std::string expected = entry + overRefractionPass(first) + followUpPrompt() + entry +
                               overRefractionPass(second) + followUpPrompt() + exitScreen();
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// End of input at a number prompt stops the run: the error report, status 2, no exit screen.
TEST(OverRefractionDialogue, EndOfInputAtANumberPromptStops) {
  struct Row {
    std::string input;
    std::string screen; // the output up to the prompt that waits
  };
  const std::string entry = menuScreen() + afterMenuAnswer() + overRefractionHeading() + blanks(1) +
                            line("old glasses:") + blanks(1) + line("      sphere (D)");
  const Row rows[] = {
      {"1\n1\n", entry + line("      cylinder (D)")},
      {"1\n1\n-1\n", entry + line("      cylinder (D)") + line("      axis (deg)")},
      {"1\n1\n0\n0.5", entry + line("      cylinder (D)") + blanks(1) + line("over-refraction:") +
                           blanks(1) + line("      sphere (D)") + line("      cylinder (D)")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.input));
    ProgramResult r = runTorivect(row.input);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, row.screen);
    std::vector<std::string> err = errorLines(r);
    ASSERT_EQ(err.size(), 3u) << r.err;
    EXPECT_EQ(err[2], errorLine("End of file"));
  }
}

} // namespace
} // namespace torivect::testing
