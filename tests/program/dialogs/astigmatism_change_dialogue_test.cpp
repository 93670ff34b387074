// Menu entry 2 with the console table: its rows typed as successive passes of one session of
// the real executable, so what a pass leaves in the readings is what the next pass starts
// from. The screens of the dialogue, its mode question, advisories, null answers, fields that
// overflow and the stops are the session transcripts change_*.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/astigmatism_change_cases.h"
#include "support/output_lines.h"
#include "support/program_run.h"

namespace torivect::testing {
namespace {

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

} // namespace
} // namespace torivect::testing
