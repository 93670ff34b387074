#include "dialogs/over_refraction_dialogue.h"

namespace torivect {

DialogueOutcome OverRefractionDialogue(RunState&) { return DialogueOutcome::Menu; }

} // namespace torivect
