#include "textio/line_input.h"

#include "textio/console.h"

namespace torivect {

char readChoice() {
  nameConsoleRead("readChoice");
  LineSource& in = console().input;
  beginLine(in);
  int c = peekChar(in);
  char choice = c >= 0 ? static_cast<char>(c) : ' ';
  finishLine(in);
  return choice;
}

NameField readName() {
  nameConsoleRead("readName");
  LineSource& in = console().input;
  beginLine(in);
  NameField field;
  field.fill(' ');
  for (std::size_t i = 0; i < kNameWidth; ++i) {
    int c = peekChar(in);
    if (c < 0) {
      break;
    }
    field[i] = static_cast<char>(c);
    advanceChar(in);
  }
  finishLine(in);
  return field;
}

} // namespace torivect
