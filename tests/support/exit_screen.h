#pragma once
// The exit screen as the session transcripts record it, for checks that a run ended with it
// (the screen is never assembled here: the transcripts are its one record).

#include <string>

namespace torivect::testing {

// The last screen of a session that ends at a dialogue's follow-up question: everything after
// the question's line, up to the end of the output (blank lines, the screen's one line of
// text, blank lines). Empty if the transcript cannot be read.
const std::string& exitScreen();

} // namespace torivect::testing
