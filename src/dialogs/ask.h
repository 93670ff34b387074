#pragma once
// A question at the console: the prompt line is written, then the answer is read as serving
// that same prompt (named in the report of a failed read).

#include <cstdint>
#include <string_view>

#include "textio/line_input.h"

namespace torivect {

// The first character of the answer line, a blank for an empty line.
char askChoice(std::string_view prompt);
// A null answer leaves the target as it was.
void askReal(std::string_view prompt, float& target);
void askInteger(std::string_view prompt, std::int32_t& target);
NameField askName(std::string_view prompt);

} // namespace torivect
