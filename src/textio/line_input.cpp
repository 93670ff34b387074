/*
 * Answers console prompts: a choice or name goes through beginRead, beginLine and peek to
 * finishLine, which drops the rest of the line, while numbers pass straight to the number reader
 * on the same source.
 */
#include "textio/line_input.h"

#include "textio/console.h"
#include "textio/number_reader.h"

namespace torivect {

char readChoice(std::string_view prompt) {
  LineSource& in = console().input;
  in.beginRead("readChoice", answerDetail(prompt));
  in.beginLine();
  const int c = in.peek();
  const char choice = c >= 0 ? static_cast<char>(c) : ' ';
  in.finishLine();
  return choice;
}

NameField readName(std::string_view prompt) {
  LineSource& in = console().input;
  in.beginRead("readName", answerDetail(prompt));
  in.beginLine();
  NameField field;
  field.fill(' ');
  // An answer of "ab" leaves the loop at the third place, so the other 28 keep their blanks.
  for (char& place : field) {
    const int c = in.peek();
    if (c < 0) {
      break;
    }
    place = static_cast<char>(c);
    in.advance();
  }
  in.finishLine();
  return field;
}

void readReal(std::string_view prompt, float& target) {
  readReal(console().input, answerDetail(prompt), target);
}

void readInteger(std::string_view prompt, std::int32_t& target) {
  readInteger(console().input, answerDetail(prompt), target);
}

} // namespace torivect
