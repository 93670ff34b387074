// Menu entry 2 as a user sees it: whole sessions of the real executable, the rows of a table
// typed as successive console passes of one session, so what a pass leaves in the readings is
// what the next pass starts from.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dialogs/dialogue_screens.h"
#include "support/astigmatism_change_cases.h"
#include "support/output_lines.h"
#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

// Runs the rows as one session; checks remark and result lines row by row (readable on
// failure) and then the whole standard output byte for byte.
void expectSession(const std::vector<ChangeRow>& rows) {
  ProgramResult r = runTorivect(changeSessionInput(rows));
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> shown = changeResultLines(r.out);
  std::vector<std::string> expected;
  std::vector<std::size_t> rowOf; // the row each expected line belongs to
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& l : changeResultLinesOf(rows[i])) {
      expected.push_back(l);
      rowOf.push_back(i);
    }
  }
  ASSERT_EQ(shown.size(), expected.size()) << r.out;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(rowOf[k] + 1) + ": " +
                 ::testing::PrintToString(changePassAnswers(rows[rowOf[k]])));
    EXPECT_EQ(shown[k], expected[k]);
  }
  EXPECT_EQ(r.out, changeSessionOutput(rows));
}

void typeReading(std::string& in, const TypedReading& reading) {
  in += std::string(reading.magnitude) + "\n";
  if (!reading.axis.empty()) {
    in += std::string(reading.axis) + "\n";
  }
}

// The console table typed as successive passes of one session ("1" at each follow-up prompt,
// "3" after the last), each pass's remark and result line checked against its row. The axis
// prompt comes exactly for the readings with an axis in the table.
TEST(AstigmatismChangeDialogue, ConsoleChangeTableAsOneSession) {
  std::string in = "2\n1\n";
  std::vector<std::string> expected;
  std::vector<std::size_t> rowOf; // the row each expected line belongs to
  std::size_t axisAnswers = 0;
  for (std::size_t i = 0; i < std::size(kConsoleChangeCases); ++i) {
    const ConsoleChangeCase& row = kConsoleChangeCases[i];
    typeReading(in, row.t0);
    typeReading(in, row.t1);
    axisAnswers += (row.t0.axis.empty() ? 0u : 1u) + (row.t1.axis.empty() ? 0u : 1u);
    in += i + 1 == std::size(kConsoleChangeCases) ? "3\n" : "1\n";
    if (row.remark == Remark::Nice) {
      expected.emplace_back(" nice!\r\n");
      rowOf.push_back(i);
    } else if (row.remark == Remark::Oops) {
      expected.emplace_back(" oops... patients prefer astigmatism < 5 D!\r\n");
      rowOf.push_back(i);
    }
    expected.push_back(row.magnitudeField.empty()
                           ? std::string(" astigmatism not changed\r\n")
                           : " change of astigmatism " + std::string(row.magnitudeField) +
                                 " D at " + std::string(row.axisField) + " deg\r\n");
    rowOf.push_back(i);
  }
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> shown = linesStartingWith(
      r.out, {" change of astigmatism ", " astigmatism not changed", " nice!", " oops..."});
  ASSERT_EQ(shown.size(), expected.size()) << r.out;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(rowOf[k] + 1));
    EXPECT_EQ(shown[k], expected[k]);
  }
  EXPECT_EQ(countLines(r.out, "       axis (deg)\r\n"), axisAnswers);
  EXPECT_EQ(countLines(r.out, " TORIVECT collapsed to DOS\r\n"), 1u);
}

// Only the t1 magnitude is judged, after its transposition: 5 and more "oops", below 0.5
// "nice!", 0.5 itself nothing; a t0 of 7 gives no remark.
TEST(AstigmatismChangeDialogue, AdvisoriesJudgeTheTransposedT1Magnitude) {
  expectSession({
      {{"7", "0"}, {"-6", "30"}, Remark::Oops, "-11.27", "14"},
      {{"1", "0"}, {"-0.3", "30"}, Remark::Nice, "-1.18", "6"},
      {{"1", "0"}, {"5", "0"}, Remark::Oops, "-4.00", "90"},
      {{"1", "0"}, {"0.5", "0"}, Remark::None, "-0.50", "180"},
      {{"7", "0"}, {"0", ""}, Remark::Nice, "-7.00", "180"},
  });
}

// After a pass with negative readings each reading holds a positive magnitude and its axis in
// radians; null answers keep them, and the change computation converts the radian axes once
// more (-90 and -75 degrees become about -1.57 and -1.31 degrees).
TEST(AstigmatismChangeDialogue, NullAnswersStartFromTheTransposedRadianReadings) {
  expectSession({
      {{"-3", "0"}, {"-3", "15"}, Remark::None, "-1.55", "53"},
      {{",", ","}, {"/", ","}, Remark::None, "-0.03", "134"},
  });
}

// A not-a-number magnitude is no zero change: the line shows NaN, and with a not-a-number x
// component the axis comes from the result slot's earlier content (zero on the first pass of
// a session: 90 in minus-cylinder form). An overflowing component gives -Inf; an infinite
// magnitude on an axis with a non-zero sine gives a not-a-number axis, shown as asterisks.
TEST(AstigmatismChangeDialogue, NotANumberAndInfinityFlowThrough) {
  expectSession({
      {{"nan", "0"}, {"1", "0"}, Remark::None, "NaN", "90"},
      {{"3e38", "90"}, {"3e38", "0"}, Remark::Oops, "-Inf", "90"},
      {{"0", ""}, {"-inf", "45"}, Remark::Oops, "-Inf", "***"},
  });
}

const ChangeRow kNoChange{{"1", "0"}, {"1", "0"}, Remark::None, "", ""};
const ChangeRow kChange{{"1", "90"}, {"2", "90"}, Remark::None, "-1.00", "180"};

// The mode question retries after unaccepted answers (only the first character counts, so
// "12" is n=1); "1" at the follow-up prompt goes to the next pass without heading or mode
// question; a second entry from the menu writes both again.
TEST(AstigmatismChangeDialogue, ModeQuestionAndFollowUpAnswers) {
  const std::string in = answer("2") + answer("x") + answer("") + answer("3") + answer("12") +
                         changePassAnswers(kNoChange) + answer("again") + answer("4") +
                         answer("1") + changePassAnswers(kChange) + answer("2") + answer("2") +
                         answer("1") + changePassAnswers(kNoChange) + answer("") + answer("3");
  const std::string entry = menuScreen() + afterMenuAnswer() + changeHeading() + modeQuestion();
  const std::string expected =
      entry + inputNotCorrect() + modeQuestion() + inputNotCorrect() + modeQuestion() +
      inputNotCorrect() + modeQuestion() + changePass(kNoChange) + followUpPrompt() +
      inputNotCorrect() + followUpPrompt() + inputNotCorrect() + followUpPrompt() +
      changePass(kChange) + followUpPrompt() + entry + changePass(kNoChange) + followUpPrompt() +
      inputNotCorrect() + followUpPrompt() + exitScreen();
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// "2" at the mode question hands over to the data-file run, and the program then ends with
// one exit screen; no console pass is started. The continue question, if it is asked, gets
// "2" (exit) as well.
TEST(AstigmatismChangeDialogue, DataFileModeEndsTheRun) {
  ProgramResult r = runTorivect("2\n2\n2\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  const std::string entry = menuScreen() + afterMenuAnswer() + changeHeading() + modeQuestion();
  ASSERT_GE(r.out.size(), entry.size() + exitScreen().size());
  EXPECT_EQ(r.out.substr(0, entry.size()), entry);
  EXPECT_EQ(r.out.substr(r.out.size() - exitScreen().size()), exitScreen());
  const std::string farewell = "TORIVECT collapsed to DOS";
  std::size_t first = r.out.find(farewell);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(r.out.find(farewell, first + 1), std::string::npos) << "exit screen written twice";
  EXPECT_EQ(r.out.find("astigmatism at t0:"), std::string::npos);
}

// End of input at a number prompt stops the run: the error report, status 2, no exit screen.
TEST(AstigmatismChangeDialogue, EndOfInputAtANumberPromptStops) {
  struct Row {
    std::string input;
    std::string screen; // the output up to the prompt that waits
  };
  const std::string entry = menuScreen() + afterMenuAnswer() + changeHeading() + modeQuestion() +
                            blanks(1) + line("astigmatism at t0:") + blanks(1) +
                            line("      magnitude (D)");
  const Row rows[] = {
      {"2\n1\n", entry},
      {"2\n1\n1\n", entry + line("      axis (deg)")},
      {"2\n1\n0\n",
       entry + blanks(1) + line("astigmatism at t1:") + blanks(1) + line("      magnitude (D)")},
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
