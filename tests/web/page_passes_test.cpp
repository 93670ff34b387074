// A page session of passes of both forms against one torivect session of the same answers:
// pass by pass, the page shows the result lines the console prints.

#include "web/page_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "web/field_text.h"

namespace torivect::web {
namespace {

enum class Form { OverRefraction, Change };

struct Pass {
  Form form;
  std::vector<std::string> fields;
  std::vector<std::size_t> notAsked; // fields the console does not ask for in this pass
};

PassOutcome runPagePass(RunState& state, const Pass& pass) {
  if (pass.form == Form::OverRefraction) {
    std::array<std::string, kOverRefractionFields> texts;
    std::copy(pass.fields.begin(), pass.fields.end(), texts.begin());
    return overRefractionPass(state, texts);
  }
  std::array<std::string, kChangeFields> texts;
  std::copy(pass.fields.begin(), pass.fields.end(), texts.begin());
  return changePass(state, texts);
}

// The console answers of a pass the page ran: its menu entry, the asked fields' answer lines
// in the form's order (the prompts' order), back to the menu.
std::string consoleAnswers(const Pass& pass, const PassOutcome& outcome) {
  std::string answers = pass.form == Form::OverRefraction ? "1\n" : "2\n1\n";
  for (std::size_t i = 0; i < pass.fields.size(); ++i) {
    if (outcome.fields[i].asked) {
      answers += readField(pass.fields[i]).answer + "\n";
    }
  }
  return answers + "2\n";
}

// The console's result lines of each pass in a transcript: the lines between a pass's last
// field prompt and its follow-up prompt, without the blank lines (only blanks) at both ends,
// CR LF as LF.
std::vector<std::string> consoleResults(const std::string& transcript) {
  const std::vector<std::string> fieldPrompts = {"       sphere (D)", "       cylinder (D)",
                                                 "       axis (deg)", "       magnitude (D)"};
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < transcript.size();) {
    std::size_t end = transcript.find("\r\n", at);
    if (end == std::string::npos) {
      end = transcript.size();
    }
    lines.push_back(transcript.substr(at, end - at));
    at = end + 2;
  }
  std::vector<std::string> results;
  std::size_t lastField = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::find(fieldPrompts.begin(), fieldPrompts.end(), lines[i]) != fieldPrompts.end()) {
      lastField = i;
    }
    if (lines[i] != "       again (1), menu (2), or exit (3)") {
      continue;
    }
    std::size_t from = lastField + 1;
    std::size_t to = i;
    const auto blank = [](const std::string& line) {
      return line.find_first_not_of(' ') == std::string::npos;
    };
    while (from < to && blank(lines[from])) {
      ++from;
    }
    while (to > from && blank(lines[to - 1])) {
      --to;
    }
    std::string result;
    for (std::size_t k = from; k < to; ++k) {
      result += lines[k] + "\n";
    }
    results.push_back(result);
  }
  return results;
}

// Runs the passes on one page run state and the same answers in one torivect session, and
// compares them pass by pass. Passes the page refuses are not typed at the console.
void expectSessionsAgree(const std::vector<Pass>& passes) {
  RunState state;
  std::vector<std::string> pageResults;
  std::string input;
  for (std::size_t p = 0; p < passes.size(); ++p) {
    const PassOutcome outcome = runPagePass(state, passes[p]);
    for (std::size_t i = 0; i < passes[p].fields.size(); ++i) {
      const bool notAsked = std::find(passes[p].notAsked.begin(), passes[p].notAsked.end(), i) !=
                            passes[p].notAsked.end();
      EXPECT_EQ(outcome.fields[i].asked, !notAsked) << "pass " << p << ", field " << i;
    }
    if (!outcome.ran) {
      continue;
    }
    pageResults.push_back(outcome.result);
    input += consoleAnswers(passes[p], outcome);
  }
  const testing::ProgramResult console = testing::runTorivect(input + "4\n");
  ASSERT_EQ(console.exitStatus, 0) << console.err;
  const std::vector<std::string> consoleLines = consoleResults(console.out);
  ASSERT_EQ(consoleLines.size(), pageResults.size());
  for (std::size_t p = 0; p < pageResults.size(); ++p) {
    EXPECT_EQ(pageResults[p], consoleLines[p]) << "pass " << p << " of the page's passes run";
  }
}

using O = std::vector<std::string>;

TEST(PagePasses, AMixedSessionShowsTheConsolesResultsPassByPass) {
  expectSessionsAgree({
      {Form::OverRefraction, O{"-1.00", "-0.50", "90", "+0.25", "-0.75", "180"}, {}},
      {Form::Change, O{"1.00", "90", "0.25", "10"}, {}},                    // "nice!"
      {Form::OverRefraction, O{"2", "0", "abc", "0", "-0", "xyz"}, {2, 5}}, // no axes asked
      {Form::Change, O{"0", "", "6", "45"}, {1}},      // t0's axis kept from the slot: radians
      {Form::Change, O{"1,5", "20", "1,5", "20"}, {}}, // no change
      {Form::OverRefraction, O{"nan", "1", "45", "0.25", "nan", "10"}, {}},
      {Form::Change, O{"-2.5", "170", "-0.75", "5"}, {}}, // both transposed
      {Form::OverRefraction, O{"0.125", "0.125", "0.5", "0.125", "0.125", "0.5"}, {}},
      {Form::Change, O{"inf", "30", "4.99", "120"}, {}},
      {Form::Change, O{"0.5", "0", "5", "180"}, {}}, // "oops", at its edge
      {Form::OverRefraction, O{"1e-3", "  3 ", "1e3", "-inf", "0", "7"}, {5}},
  });
}

// The result lines as the page shows them: no blank line before the first or after the
// last, a remark's blank line (two blanks, as the console writes it) kept between.
TEST(PagePasses, ResultIsTheLinesFromTheFirstResultLineToTheLast) {
  RunState state;
  EXPECT_EQ(
      runPagePass(state,
                  {Form::OverRefraction, O{"-1.00", "-0.50", "90", "+0.25", "-0.75", "180"}, {}})
          .result,
      " new sphere      -1.25 D\n new cylinder    -0.25 D at 180 deg\n");
  EXPECT_EQ(runPagePass(state, {Form::Change, O{"1,5", "90", "0.25", "10"}, {}}).result,
            " nice!\n  \n change of astigmatism  -1.74 D at  91 deg\n");
}

// A pass whose asked field is refused changes nothing: the session goes on as if it had not
// been run, and the form keeps every field with the reason under the refused one.
TEST(PagePasses, ARefusedPassLeavesTheRunStateAsItWas) {
  const Pass refused{Form::Change, O{"1.25", "1 2", "0.75", "x"}, {}};
  expectSessionsAgree({
      {Form::Change, O{"1.00", "90", "0.50", "100"}, {}},
      refused,
      {Form::Change, O{"0", "", "0.5", "10"}, {1}},
  });
  RunState state;
  const PassOutcome outcome = runPagePass(state, refused);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.result, "");
  ASSERT_EQ(outcome.fields.size(), 4u);
  EXPECT_EQ(outcome.fields[0].message, "");
  EXPECT_EQ(outcome.fields[1].message, "one value only");
  EXPECT_EQ(outcome.fields[3].message, "not a number");
  EXPECT_EQ(state.t0Reading().cylinder, 0.0f);
  EXPECT_EQ(state.resultAxis, 0.0f);
}

// A pass that runs ignores the fields it does not ask for; a refused one names every refusal.
TEST(PagePasses, MessagesForFieldsReadAndForEveryRefusalOfARefusedPass) {
  RunState state;
  PassOutcome outcome =
      runPagePass(state, {Form::OverRefraction, O{"1,25", "0", "x", "0", "0,5", "9O"}, {}});
  EXPECT_FALSE(outcome.ran);
  const std::vector<std::string> refusedMessages = {
      "read as 1.25", "", "not a number", "", "read as 0.50", "nothing may follow the number"};
  for (std::size_t i = 0; i < refusedMessages.size(); ++i) {
    EXPECT_EQ(outcome.fields[i].message, refusedMessages[i]) << "field " << i;
  }
  outcome = runPagePass(state, {Form::OverRefraction, O{"1,25", "0", "x", "0", "0,5", "90"}, {}});
  EXPECT_TRUE(outcome.ran);
  EXPECT_FALSE(outcome.fields[2].asked);
  const std::vector<std::string> ranMessages = {"read as 1.25", "", "", "", "read as 0.50", ""};
  for (std::size_t i = 0; i < ranMessages.size(); ++i) {
    EXPECT_EQ(outcome.fields[i].message, ranMessages[i]) << "field " << i;
  }
}

} // namespace
} // namespace torivect::web
