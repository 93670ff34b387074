#pragma once
// The n>1 mode of the change of astigmatism: up to kMaxRows rows from an input data file, one
// record per row to an output data file. The caller then ends the program through the exit
// screen; the only field of the run state it uses is the choice of its continue question.

#include "dialogs/run_state.h"

namespace torivect {

inline constexpr int kMaxRows = 2000;

void DataFileBatch(RunState& state);

} // namespace torivect
