#pragma once
// The console channels the program is handed: the process's standard streams in main, a
// block of memory and capture strings in tests and fuzzing. Console output is unbuffered at
// the program level: every completed line goes to the channel before the next step.

#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/line_source.h"

namespace torivect {

struct Console {
  LineSource input;     // channel 5
  OutputChannel output; // channel 6
  OutputChannel error;  // the report of a fatal stop
};

Console& console();

// Attaches the console to the given channels and forgets all earlier line state.
// The input keeps the program's line limits unless others are given (tests).
void attachConsole(ByteChannel input, OutputChannel output, OutputChannel error,
                   LineLimits inputLimits = {});
// Releases the console's input buffer.
void detachConsole();

// What a console read serves, for the location line of a failed read: the prompt it answers
// as written (leading blanks are dropped) in "answer to \"...\"", or nothing for no prompt.
std::string answerDetail(std::string_view prompt);

} // namespace torivect
