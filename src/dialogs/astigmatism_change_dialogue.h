#pragma once
// Menu entry 2: the change of astigmatism between t0 and t1, at the console (n=1) or for the
// rows of a data file (n>1).

#include "dialogs/run_state.h"

namespace torivect {

DialogueOutcome AstigmatismChangeDialogue(RunState& state);

} // namespace torivect
