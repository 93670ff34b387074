#include "dialogs/astigmatism_change_dialogue.h"

namespace torivect {

DialogueOutcome AstigmatismChangeDialogue(RunState&) { return DialogueOutcome::Menu; }

} // namespace torivect
