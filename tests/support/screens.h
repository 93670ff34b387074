#pragma once
// The line rules of the screens, for tests that look at single lines: a plain line is " " +
// text + CR LF, a blank line is two blanks + CR LF. Whole screens are the session transcripts.

#include <string>
#include <string_view>

namespace torivect::testing {

std::string line(std::string_view text); // " " + text + "\r\n"
std::string blanks(int count);           // count blank lines

// The error report's third line for a problem text.
std::string errorLine(std::string_view problem);

} // namespace torivect::testing
