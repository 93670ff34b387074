#pragma once
// Menu entry 1: old glasses plus over-refraction give the new prescription.

#include "dialogs/run_state.h"

namespace torivect {

DialogueOutcome OverRefractionDialogue(RunState& state);

} // namespace torivect
