#pragma once
// The program's screens as the tests expect them, built from the same line rules a user sees:
// a plain line is " " + text + CR LF, a blank line is two blanks + CR LF.

#include <string>
#include <string_view>

namespace torivect::testing {

std::string line(std::string_view text); // " " + text + "\r\n"
std::string blanks(int count);           // count blank lines
std::string raw(std::string_view text);  // a result line: text + "\r\n"

std::string menuScreen();      // 12 blanks ... 6 blanks (before the answer)
std::string afterMenuAnswer(); // the 25 blank lines that follow every answer
std::string helpScreen();      // from its first blank line to the wait line
std::string exitScreen();      // 18 blanks, the farewell line, 6 blanks
std::string followUpPrompt();  // blank line + "again (1), menu (2), or exit (3)"
std::string inputNotCorrect(); // blank line + "input not correct"

// The error report's third line for a problem text.
std::string errorLine(std::string_view problem);

} // namespace torivect::testing
