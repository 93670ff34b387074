/*
 * Each question is one write followed by one read of the same prompt text; no answer is checked
 * here, so asking again is left to callers.
 */
#include "dialogs/ask.h"

#include "textio/line_output.h"

namespace torivect {

char askChoice(std::string_view prompt) {
  writeTextLine(prompt);
  return readChoice(prompt);
}

void askReal(std::string_view prompt, float& target) {
  writeTextLine(prompt);
  readReal(prompt, target);
}

void askInteger(std::string_view prompt, std::int32_t& target) {
  writeTextLine(prompt);
  readInteger(prompt, target);
}

NameField askName(std::string_view prompt) {
  writeTextLine(prompt);
  return readName(prompt);
}

} // namespace torivect
