// Fuzz target for the free-form number reader.
//
// Input: one selector byte, then the bytes of a source. Three things are checked:
// 1. The whole source as the console input, read by a sequence of operations that the
//    selector chooses (readReal, readInteger, readRealRow, readName) until the input runs
//    out. Every run must end in the fatal stop (the input is finite) with a well-formed report
//    on channel 5 and one of the reader's problem texts, and the reader writes nothing to the
//    console.
// 2. The same run with small line limits: a block size of 1 to 8 bytes (from the selector)
//    must give exactly the same report; a maximum line length of kSmallLineLength must give
//    the same report when no line of the source is longer, and a reader's problem text in any
//    case.
// 3. A differential check of each of the first lines on its own: where the first value of the
//    line is a plain decimal (optional sign, digits with at most one point, optional exponent
//    with E, e, D, d or a bare sign), readReal must give exactly the bits of the C library's
//    strtof of the same number; where it is a plain integer, readInteger must give its value
//    or fail with the overflow text; 'inf', 'infinity' and 'nan' must give their kind with the
//    sign.
// 4. The whole source as the rows of a data file, by the batch run's rules and by the one-line
//    form: the one-line rows are the same rows (bit for bit, on the same lines) as far as
//    they go, and, unless the one-line form meets a row it does not take, the runs are the
//    same to their end (the same stop, or the same end of the rows).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "support/float_bits.h"
#include "textio/console.h"
#include "textio/line_input.h"
#include "textio/number_reader.h"
#include "textio/row_reader.h"

namespace torivect::fuzzing {
namespace {

constexpr std::size_t kLinesCompared = 8;
constexpr std::int64_t kSmallLineLength = 24;

std::set<std::string> readerProblemTexts() {
  std::set<std::string> texts = {"End of file", "Reading more data than the record size (RECL)"};
  for (int item = 1; item <= 4; ++item) {
    const std::string n = std::to_string(item);
    texts.insert("Bad real number in item " + n + " of list input");
    texts.insert("Bad integer for item " + n + " in list input");
    texts.insert("Integer overflow while reading item " + n);
    texts.insert("Zero repeat count in item " + n + " of list input");
    texts.insert("Repeat count overflow in item " + n + " of list input");
    texts.insert("Bad infinity in item " + n + " of list input");
    texts.insert("Bad not-a-number in item " + n + " of list input");
  }
  return texts;
}

const std::set<std::string>& problemTexts() {
  static const std::set<std::string> texts = readerProblemTexts();
  return texts;
}

std::string hex(std::uint32_t bits) {
  return "0x" + testing::hexBits(bits);
}

// The whole source through the console, operation after operation; returns the report.
std::string readWholeSource(std::uint8_t selector, const std::uint8_t* data, std::size_t size,
                            LineLimits limits) {
  MemoryConsole io(std::string(reinterpret_cast<const char*>(data), size), limits);
  RowValues row = {};
  std::int32_t n = 0;
  StepEnd end = runGuarded([&] {
    for (unsigned step = 0;; ++step) {
      switch ((selector >> (2 * (step % 4))) & 3u) {
      case 0:
        readReal({}, row[0]);
        break;
      case 1:
        readInteger({}, n);
        break;
      case 2:
        readRealRow(console().input, {}, row);
        break;
      default:
        (void)readName();
        break;
      }
    }
    return 0;
  });
  std::vector<std::string> report = checkedReport(io.err, end);
  require(end.exitStatus == 2, "the reader stops with status 2", io.err);
  require(reportedChannel(report) == 5, "console reads report channel 5", io.err);
  const std::string problem = problemText(report);
  require(problemTexts().count(problem) == 1, "not a problem text of the reader", problem);
  require(io.out.empty(), "the reader wrote to the console", io.out);
  return io.err;
}

// The length of the longest line of the source (a CR before its LF not counted).
std::int64_t longestLine(const std::uint8_t* data, std::size_t size) {
  std::int64_t longest = 0;
  std::int64_t length = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      const bool crBefore = i > 0 && data[i - 1] == '\r';
      longest = std::max(longest, crBefore ? length - 1 : length);
      length = 0;
    } else {
      ++length;
    }
  }
  return std::max(longest, length);
}

// Checks 1 and 2: the program's limits, then small blocks, then a small maximum line length.
void readWholeSourceAtLimits(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
  const std::string report = readWholeSource(selector, data, size, LineLimits{});
  const std::size_t blockSize = 1 + (selector & 7u);
  const std::string inSmallBlocks =
      readWholeSource(selector, data, size, LineLimits{kMaxLineLength, blockSize});
  require(inSmallBlocks == report, "the block size changed the report",
          "blocks of " + std::to_string(blockSize) + ":\n" + inSmallBlocks + "\nas read:\n" +
              report);
  const std::string shortLines =
      readWholeSource(selector, data, size, LineLimits{kSmallLineLength, blockSize});
  if (longestLine(data, size) <= kSmallLineLength) {
    require(shortLines == report, "a limit no line reaches changed the report",
            shortLines + "\nwith the program's limit:\n" + report);
  }
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isSign(char c) {
  return c == '+' || c == '-';
}

// The first value of a line: after leading blanks, tabs and CRs, up to the next terminator.
std::string_view firstToken(std::string_view line) {
  std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    return {};
  }
  std::size_t stop = line.find_first_of(" \t\r,/", start);
  return line.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
}

// A plain decimal in the C library's spelling ("e" before the exponent), or empty.
std::string plainDecimal(std::string_view token) {
  std::string text;
  std::size_t i = 0;
  if (i < token.size() && isSign(token[i])) {
    text += token[i++];
  }
  bool point = false;
  std::size_t digits = 0;
  for (; i < token.size(); ++i) {
    if (isDigit(token[i])) {
      ++digits;
    } else if (token[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text += token[i];
  }
  if (digits == 0) {
    return {};
  }
  if (i == token.size()) {
    return text;
  }
  char e = token[i];
  if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
    ++i;
  } else if (!isSign(e)) {
    return {};
  }
  text += 'e';
  if (i < token.size() && isSign(token[i])) {
    text += token[i++];
  }
  std::size_t exponentDigits = 0;
  for (; i < token.size() && isDigit(token[i]); ++i, ++exponentDigits) {
    text += token[i];
  }
  if (exponentDigits == 0 || i != token.size()) {
    return {};
  }
  return text;
}

bool isPlainInteger(std::string_view token) {
  std::size_t i = !token.empty() && isSign(token[0]) ? 1 : 0;
  if (i == token.size()) {
    return false;
  }
  for (; i < token.size(); ++i) {
    if (!isDigit(token[i])) {
      return false;
    }
  }
  return true;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

// One read operation on a source holding just this line (its line end included). The stop
// reports through the console that compareLines attaches to memory.
struct LineRead {
  MemoryConsole& console;
  StepEnd end;
};

template <typename Read>
LineRead readLine(MemoryConsole& console, std::string_view line, Read read) {
  console.out.clear();
  console.err.clear();
  LineRead result{console, {}};
  LineSource source;
  source.name(kDataFileChannel, "line");
  source.open(ByteChannel{-1, reinterpret_cast<const unsigned char*>(line.data()), line.size(), 0});
  result.end = runGuarded([&] {
    read(source);
    return 0;
  });
  source.close();
  return result;
}

void compareReal(MemoryConsole& console, std::string_view line, std::string_view token) {
  const std::string decimal = plainDecimal(token);
  const std::string lower = lowerCase(token);
  const bool exceptional = lower == "inf" || lower == "+inf" || lower == "-inf" ||
                           lower == "infinity" || lower == "+infinity" || lower == "-infinity" ||
                           lower == "nan" || lower == "+nan" || lower == "-nan";
  if (decimal.empty() && !exceptional) {
    return;
  }
  const float sentinel = 12345.678f;
  float value = sentinel;
  LineRead r = readLine(console, line, [&](LineSource& source) { readReal(source, {}, value); });
  require(!r.end.stopped, "a plain number was refused", std::string(token) + "\n" + r.console.err);
  const std::uint32_t got = testing::bits(value);
  if (exceptional) {
    const bool negative = token[0] == '-';
    require(std::signbit(value) == negative, "sign of an exceptional form", std::string(token));
    require(lower.find("inf") != std::string::npos ? std::isinf(value) : std::isnan(value),
            "kind of an exceptional form", std::string(token) + " -> " + hex(got));
    return;
  }
  errno = 0;
  const float want = std::strtof(decimal.c_str(), nullptr);
  const std::uint32_t wanted = testing::bits(want);
  if (got != wanted) {
    fail("readReal differs from strtof",
         std::string(token) + ": readReal " + hex(got) + ", strtof " + hex(wanted));
  }
}

void compareInteger(MemoryConsole& console, std::string_view line, std::string_view token) {
  if (!isPlainInteger(token)) {
    return;
  }
  const bool negative = token[0] == '-';
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (char c : token) {
    if (isDigit(c)) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483647) {
        overflow = true;
        magnitude = 2147483648; // saturate; the value no longer matters
      }
    }
  }
  std::int32_t value = 77;
  LineRead r = readLine(console, line, [&](LineSource& source) { readInteger(source, {}, value); });
  if (overflow) {
    std::vector<std::string> report = checkedReport(r.console.err, r.end);
    require(problemText(report) == "Integer overflow while reading item 1",
            "an integer above 2147483647 is an overflow", std::string(token));
    return;
  }
  require(!r.end.stopped, "a plain integer was refused", std::string(token) + "\n" + r.console.err);
  const std::int64_t want = negative ? -magnitude : magnitude;
  require(value == want, "readInteger value", std::string(token) + " -> " + std::to_string(value));
}

// Check 3: each of the first lines on its own.
void compareLines(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  MemoryConsole io("");
  for (std::size_t count = 0; count < kLinesCompared && !all.empty(); ++count) {
    std::size_t lf = all.find('\n');
    std::string_view line = all.substr(0, lf == std::string_view::npos ? all.size() : lf + 1);
    all.remove_prefix(line.size());
    std::string_view content = line;
    if (!content.empty() && content.back() == '\n') {
      content.remove_suffix(1);
      if (!content.empty() && content.back() == '\r') {
        content.remove_suffix(1);
      }
    }
    std::string_view token = firstToken(content);
    if (token.empty()) {
      continue;
    }
    compareReal(io, line, token);
    compareInteger(io, line, token);
  }
}

// The rows of the source as a data file, read by the form in blocks of the given size: one
// line per row, the bits of its values, its last line and whether a value was left there;
// then the stop's report, if it stopped. `broke` tells whether the form met a row it does not
// take (the rows end there).
std::string rowsByForm(const std::uint8_t* data, std::size_t size, RowForm form,
                       std::size_t blockSize, bool& broke) {
  MemoryConsole io("");
  DataFile file;
  testing::openMemoryRows(file, std::string_view(reinterpret_cast<const char*>(data), size),
                          LineLimits{kMaxLineLength, blockSize});
  std::string shown;
  broke = false;
  const StepEnd end = runGuarded([&] {
    RowReader reader = startRows(file);
    RowValues values{};
    while (file.source.skipToText()) {
      const RowOutcome row = readRowChecked(reader, form, values);
      if (row.broken != RowBreak::None) {
        broke = true;
        return 0;
      }
      for (float value : values) {
        shown += hex(testing::bits(value)) + " ";
      }
      shown += "@" + std::to_string(file.source.lineNumber()) + (row.valueLeft ? " +\n" : "\n");
    }
    return 0;
  });
  file.source.close();
  if (end.stopped) {
    shown += "stop:\n" + io.err;
  }
  return shown;
}

// Check 4.
void compareRowForms(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
  const std::size_t blockSize = 1 + ((selector >> 3) & 7u);
  bool freeFormBroke = false;
  bool oneLineBroke = false;
  const std::string freeForm = rowsByForm(data, size, RowForm::FreeForm, blockSize, freeFormBroke);
  const std::string oneLine = rowsByForm(data, size, RowForm::OneLine, blockSize, oneLineBroke);
  require(!freeFormBroke, "the batch run's rules broke a row", freeForm);
  if (oneLineBroke) {
    require(freeForm.compare(0, oneLine.size(), oneLine) == 0,
            "the one-line rows before a break differ from the batch run's",
            "one-line:\n" + oneLine + "\nfree-form:\n" + freeForm);
  } else {
    require(oneLine == freeForm, "a source of one-line rows reads differently by the two forms",
            "one-line:\n" + oneLine + "\nfree-form:\n" + freeForm);
  }
}

} // namespace
} // namespace torivect::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  torivect::fuzzing::readWholeSourceAtLimits(data[0], data + 1, size - 1);
  torivect::fuzzing::compareLines(data + 1, size - 1);
  torivect::fuzzing::compareRowForms(data[0], data + 1, size - 1);
  return 0;
}
