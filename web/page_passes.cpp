#include "web/page_passes.h"

#include <string_view>

#include "dialogs/astigmatism_change_dialogue.h"
#include "dialogs/over_refraction_dialogue.h"
#include "web/field_text.h"
#include "web/form_console.h"

namespace torivect::web {
namespace {

// A field as the console asks for it: the title line of its part and its prompt line, as
// written (a text line starts with one blank).
struct FormField {
  std::string_view section;
  std::string_view prompt;
};

constexpr std::array<FormField, kOverRefractionFields> kOverRefractionForm = {{
    {" old glasses:", "       sphere (D)"},
    {" old glasses:", "       cylinder (D)"},
    {" old glasses:", "       axis (deg)"},
    {" over-refraction:", "       sphere (D)"},
    {" over-refraction:", "       cylinder (D)"},
    {" over-refraction:", "       axis (deg)"},
}};

constexpr std::array<FormField, kChangeFields> kChangeForm = {{
    {" astigmatism at t0:", "       magnitude (D)"},
    {" astigmatism at t0:", "       axis (deg)"},
    {" astigmatism at t1:", "       magnitude (D)"},
    {" astigmatism at t1:", "       axis (deg)"},
}};

// The choices a form's pass makes: one pass at the console (not a data file), then back to
// the menu.
constexpr std::string_view kModePrompt = "       n=1 (1) or n>1 (2)";
constexpr std::string_view kFollowUpPrompt = "       again (1), menu (2), or exit (3)";

template <std::size_t N>
PassOutcome runPass(RunState& state, const std::array<FormField, N>& form,
                    const std::array<std::string, N>& texts,
                    DialogueOutcome (*dialogue)(RunState&)) {
  std::array<FieldReading, N> readings;
  for (std::size_t i = 0; i < N; ++i) {
    readings[i] = readField(texts[i]);
  }
  PassOutcome outcome;
  outcome.fields.resize(N);
  bool askedRefused = false;
  std::size_t resultFrom = 0;
  std::size_t resultTo = 0;
  bool followUpSeen = false;
  const Answerer answerer = [&](const Question& q) -> std::optional<std::string> {
    if (q.prompt == kFollowUpPrompt && !followUpSeen) {
      followUpSeen = true;
      resultTo = q.promptAt;
      return std::string("2");
    }
    if (q.prompt == kModePrompt) {
      return std::string("1");
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (q.section == form[i].section && q.prompt == form[i].prompt && !outcome.fields[i].asked) {
        outcome.fields[i].asked = true;
        resultFrom = q.promptAt + q.prompt.size() + 2;
        if (!readings[i].accepted) {
          askedRefused = true;
          return std::string("0"); // any number: the pass is thrown away
        }
        return readings[i].answer;
      }
    }
    return std::nullopt; // not a question of this form: the console's input ends
  };
  RunState trial = state;
  const std::string output = runOnFormConsole([&] { dialogue(trial); }, answerer);
  outcome.ran = !askedRefused && followUpSeen;
  // A pass that ran ignores the fields it did not ask for; a refused one names every refusal,
  // as a corrected field may bring the others into the pass.
  for (std::size_t i = 0; i < N; ++i) {
    if (outcome.fields[i].asked || (!outcome.ran && !readings[i].accepted)) {
      outcome.fields[i].message = readings[i].message;
    }
  }
  if (outcome.ran) {
    state = trial;
    outcome.result = shownLines(output, resultFrom, resultTo);
  }
  return outcome;
}

} // namespace

PassOutcome overRefractionPass(RunState& state,
                               const std::array<std::string, kOverRefractionFields>& texts) {
  return runPass(state, kOverRefractionForm, texts, OverRefractionDialogue);
}

PassOutcome changePass(RunState& state, const std::array<std::string, kChangeFields>& texts) {
  return runPass(state, kChangeForm, texts, AstigmatismChangeDialogue);
}

} // namespace torivect::web
