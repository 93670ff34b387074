// The two console dialogues share the lens records: the change of astigmatism keeps its t0
// and t1 readings in the cylinder and axis fields of the over-refraction's old glasses and
// over-refraction. A pass of one starts from what a pass of the other left.

#include <gtest/gtest.h>

#include "dialogs/dialogue_screens.h"
#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

const std::string kMenu = menuScreen() + afterMenuAnswer();

// The over-refraction leaves the old glasses at sphere -2.5, cylinder 0.5, axis -60 degrees in
// radians, and the over-refraction at -0.25, 0.75, -30 degrees in radians.
const OverRefractionRow kTransposing{
    {"-2", "-0.5", "30"}, {"0.5", "-0.75", "60"}, "-1.50", "-1.00", "48"};

// Over-refraction, change of astigmatism, over-refraction again, through the menu:
//  - t0 of zero skips its axis prompt (the field holds the over-refraction's radian axis,
//    which a zero magnitude makes irrelevant); a null t1 magnitude is the transposed 0.75;
//  - the change pass leaves the spheres alone: a null old-glasses sphere is still -2.5; a null
//    over-refraction cylinder is the 0.75 of the change pass, its null axis the 90 degrees of
//    that pass in radians, converted once more (about 1.57 degrees, 91.57 in minus form).
TEST(SharedRecords, OverRefractionThenChangeThenOverRefraction) {
  const ChangeRow change{{"0", ""}, {",", "90"}, Remark::None, "-0.75", "180"};
  const OverRefractionRow again{{",", "0", ""}, {"0", ",", ","}, "-1.75", "-0.75", "92"};
  const std::string in = answer("1") + overRefractionPassAnswers(kTransposing) + answer("2") +
                         answer("2") + answer("1") + changePassAnswers(change) + answer("2") +
                         answer("1") + overRefractionPassAnswers(again) + answer("3");
  const std::string expected =
      kMenu + overRefractionHeading() + overRefractionPass(kTransposing) + followUpPrompt() +
      kMenu + changeHeading() + modeQuestion() + changePass(change) + followUpPrompt() + kMenu +
      overRefractionHeading() + overRefractionPass(again) + followUpPrompt() + exitScreen();
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(
      overRefractionResultLines(r.out),
      overRefractionResultLines(overRefractionResult(kTransposing) + overRefractionResult(again)));
  EXPECT_EQ(changeResultLines(r.out), changeResultLinesOf(change));
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

// Null t0 answers after an over-refraction pass: the magnitude is the transposed old-glasses
// cylinder 0.5, the axis its -60 degrees in radians converted once more (about -1.05 degrees).
TEST(SharedRecords, NullReadingAfterOverRefraction) {
  const ChangeRow change{{",", ","}, {"1", "0"}, Remark::None, "-0.50", "91"};
  const std::string in = answer("1") + overRefractionPassAnswers(kTransposing) + answer("2") +
                         answer("2") + answer("1") + changePassAnswers(change) + answer("3");
  const std::string expected = kMenu + overRefractionHeading() + overRefractionPass(kTransposing) +
                               followUpPrompt() + kMenu + changeHeading() + modeQuestion() +
                               changePass(change) + followUpPrompt() + exitScreen();
  ProgramResult r = runTorivect(in);
  EXPECT_EQ(changeResultLines(r.out), changeResultLinesOf(change));
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

} // namespace
} // namespace torivect::testing
