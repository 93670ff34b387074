// Menu entry 1 with the combination table: its rows typed as successive passes of one session
// of the real executable, so what a pass leaves in the lens records is what the next pass
// starts from. The screens of the dialogue, its follow-up answers, null answers, fields that
// overflow and the stops are the session transcripts over_refraction_*.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/output_lines.h"
#include "support/over_refraction_cases.h"
#include "support/program_run.h"

namespace torivect::testing {
namespace {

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

} // namespace
} // namespace torivect::testing
