#pragma once
// An input channel read line by line and character by character: the console input and an
// open data file. Lines are streamed through a block buffer, never held whole, so a line of
// any length (up to kMaxLineLength characters) costs only the buffer.
//
// Line rules: a line is the bytes up to the next LF; a CR directly before that LF is dropped
// with it; a CR anywhere else is an ordinary character. Bytes that the end of the input leaves
// without an LF form a last line, delivered normally; the next line read then fails with
// "End of file". A line of more than kMaxLineLength characters (counted after the CR before
// the LF is dropped) fails with "Reading more data than the record size (RECL)".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "textio/fatal_stop.h"

namespace torivect {

inline constexpr std::int64_t kMaxLineLength = 1'000'000'000;
inline constexpr std::size_t kInputBlockSize = 256 * 1024;

// What the character stream yields besides bytes 0..255.
inline constexpr int kEndOfLine = -1;  // after the last character of a line ended by LF
inline constexpr int kEndOfInput = -2; // after a line ended by the end of the input, or no line

// Where the bytes come from: a file descriptor, or (tests, fuzzing) a block of memory.
struct ByteChannel {
  int fd = -1;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0; // read position within data
};

struct LineSource {
  ByteChannel channel;

  // How failures name this source: channel number and, for a data file, the file name.
  int channelNumber = kConsoleInputChannel;
  std::string fileName;
  bool hasFileName = false;
  // Set by each read operation before it reads: its name and what it serves.
  std::string_view operation = "read";
  std::string detail;

  // Block buffer: bytes [begin, end) are read from the channel and not yet consumed.
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool channelExhausted = false; // the channel reported the end of the input

  // Line state.
  bool inLine = false;         // a line has been started and its end not yet consumed
  bool lineEndedByEof = false; // the current/last line was ended by the end of the input
  bool exhausted = false;      // no further line can be read
  std::int64_t lineLength = 0; // characters of the current line consumed so far
};

// Prepares a source over a channel (allocates the block buffer).
void openLineSource(LineSource& source, ByteChannel channel);
// Releases the buffer; the channel itself is not closed here.
void closeLineSource(LineSource& source);

IoLocation sourceLocation(const LineSource& source);

// Starts the next line: "End of file" when the last line was ended by the end of the input or
// no byte is left. Precondition: not inside a line.
void beginLine(LineSource& source);

// The character at the read position: 0..255, kEndOfLine or kEndOfInput. Not consumed.
int peekChar(LineSource& source);
// Consumes the character at the read position. Consuming kEndOfLine moves to the next line
// when there is one (later peeks then yield its characters, or kEndOfLine for an empty line);
// when there is none the source yields kEndOfInput from then on. Consuming kEndOfInput does
// nothing.
void advanceChar(LineSource& source);
// Discards the rest of the current line, up to and including its end. The next beginLine
// starts on the following line.
void finishLine(LineSource& source);

// Skips blanks, tabs and CRs of the current line quickly; stops at any other character or at
// the line's end (does not cross it).
void skipLineBlanks(LineSource& source);

} // namespace torivect
