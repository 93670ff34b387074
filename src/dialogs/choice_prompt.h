#pragma once
// Choice prompts that retry: an unaccepted answer writes a blank line and "input not correct",
// then the whole prompt block and the prompt again.

#include <functional>
#include <string_view>

#include "dialogs/run_state.h"

namespace torivect {

// Writes the block (the lines before the prompt), asks the prompt, reads the choice into
// state.choice, and returns the first accepted character; every other answer gives the retry
// message, the block and the prompt again.
char promptForChoice(RunState& state, const std::function<void()>& writeBlock,
                     std::string_view prompt, std::string_view accepted);

// "again (1), menu (2), or exit (3)".
FollowUpChoice FollowUpPrompt(RunState& state);

// A dialogue's passes: runs one, then asks the follow-up prompt; "again" runs the next pass
// (what the dialogue writes and asks before its first pass is not repeated), menu and exit
// are handed back to the menu loop.
DialogueOutcome repeatPasses(RunState& state, void (*pass)(RunState&));

} // namespace torivect
