/*
 * Builds each console line whole in a string, line end included, and hands it to putLine, which
 * makes one writeAll call and, if that fails, ends the run with the line's text in the location.
 */
#include "textio/line_output.h"

#include <cerrno>
#include <cstring>

#include "textio/console.h"
#include "textio/fatal_stop.h"
#include "textio/number_fields.h"

namespace torivect {
namespace {

void putLine(std::string_view what, const std::string& line) {
  if (!writeAll(console().output, line)) {
    // Taken first, since the string work below could change errno.
    std::string description = std::strerror(errno);
    std::string detail = "line \"";
    // The line must end in kLineEnd, which is cut off to keep the report on one line.
    detail += line.substr(0, line.size() - kLineEnd.size());
    detail += "\"";
    IoLocation where;
    where.operation = what;
    where.detail = detail;
    where.channel = kConsoleOutputChannel;
    fatalIoStop(StopCause::SystemError, description, where);
  }
}

} // namespace

void writeTextLine(std::string_view text) {
  std::string line;
  // One leading blank plus the two bytes of kLineEnd.
  line.reserve(text.size() + 3);
  line += ' ';
  line += text;
  line += kLineEnd;
  putLine("writeTextLine", line);
}

void writeBlankLines(int count) {
  static const std::string blank = std::string("  ") + std::string(kLineEnd);
  // A zero or negative count writes nothing.
  for (int i = 0; i < count; ++i) {
    putLine("writeBlankLines", blank);
  }
}

void writeResultLine(std::initializer_list<ResultPiece> pieces) {
  std::string line;
  for (const ResultPiece& piece : pieces) {
    switch (piece.kind) {
    case ResultPiece::Kind::Text:
      line += piece.text;
      break;
    case ResultPiece::Kind::Fixed:
      line += formatFixed(piece.fixedValue);
      break;
    case ResultPiece::Kind::Integer:
      line += formatInteger(piece.integerValue, 3);
      break;
    }
  }
  line += kLineEnd;
  putLine("writeResultLine", line);
}

} // namespace torivect
