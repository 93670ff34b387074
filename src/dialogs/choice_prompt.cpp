/*
 * Loops until the console gives a usable choice: repeatPasses runs a pass, FollowUpPrompt turns
 * the accepted digit into an enumerator, and that decides between another pass and returning an
 * outcome.
 */
#include "dialogs/choice_prompt.h"

#include "dialogs/ask.h"
#include "textio/line_output.h"

namespace torivect {

char promptForChoice(RunState& state, const std::function<void()>& writeBlock,
                     std::string_view prompt, std::string_view accepted) {
  for (;;) {
    writeBlock();
    state.choice = askChoice(prompt);
    // An empty line arrives as a blank, so it is refused unless accepted contains one;
    // state.choice holds even a refused character until the next answer.
    if (accepted.find(state.choice) != std::string_view::npos) {
      return state.choice;
    }
    writeBlankLines(1);
    writeTextLine("input not correct");
  }
}

FollowUpChoice FollowUpPrompt(RunState& state) {
  static constexpr std::string_view kPrompt = "      again (1), menu (2), or exit (3)";
  char answer = promptForChoice(
      state, [] { writeBlankLines(1); }, kPrompt, "123");
  switch (answer) {
  case '1':
    return FollowUpChoice::Again;
  case '2':
    return FollowUpChoice::Menu;
  // Only '3' gets here, since promptForChoice returns nothing outside "123".
  default:
    return FollowUpChoice::Exit;
  }
}

DialogueOutcome repeatPasses(RunState& state, void (*pass)(RunState&)) {
  for (;;) {
    pass(state);
    switch (FollowUpPrompt(state)) {
    case FollowUpChoice::Again:
      continue;
    case FollowUpChoice::Menu:
      return DialogueOutcome::Menu;
    case FollowUpChoice::Exit:
      return DialogueOutcome::Exit;
    }
  }
}

} // namespace torivect
