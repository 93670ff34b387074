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
#include <cstdlib>
#include <memory>
#include <string>

#include "textio/channels.h"
#include "textio/fatal_stop.h"

namespace torivect {

inline constexpr std::int64_t kMaxLineLength = 1'000'000'000;
inline constexpr std::size_t kInputBlockSize = 256 * 1024;
// Bytes of an item's text kept for a failure's location; a longer item is cut there.
inline constexpr std::size_t kFoundKept = 64;

// What the character stream yields besides bytes 0..255.
inline constexpr int kEndOfLine = -1;  // after the last character of a line ended by LF
inline constexpr int kEndOfInput = -2; // after a line ended by the end of the input, or no line

// Block buffers come from malloc, not from operator new: a failed operator new goes to the
// process's new-handler, which cannot name the source, while a null from malloc lets the
// owner report the failure with its own location.
struct FreeBlock {
  void operator()(void* block) const noexcept { std::free(block); }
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
  std::unique_ptr<unsigned char[], FreeBlock> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool channelExhausted = false; // the channel reported the end of the input

  // Line state.
  bool inLine = false;         // a line has been started and its end not yet consumed
  bool lineEndedByEof = false; // the current/last line was ended by the end of the input
  bool exhausted = false;      // no further line can be read
  std::int64_t lineLength = 0; // characters of the current line consumed so far
  std::int64_t lineNumber = 0; // 1-based number of the current (or last) line; 0 before any

  // The list item being read and its text as far as it was read (the first kFoundKept bytes),
  // for callers that give messages of their own. Item 0: no list item (a choice, a name).
  int itemNumber = 0;
  char found[kFoundKept] = {};
  std::size_t foundSize = 0;
};

// Starts the text of a new item: nothing found yet.
inline void beginFound(LineSource& source, int itemNumber) {
  source.itemNumber = itemNumber;
  source.foundSize = 0;
}
// Adds a character (0..255) of the item being read to its found text.
inline void noteFound(LineSource& source, int c) {
  if (source.foundSize < kFoundKept && c >= 0) {
    source.found[source.foundSize] = static_cast<char>(c);
    ++source.foundSize;
  }
}

// Prepares a source over a channel (allocates the block buffer).
void openLineSource(LineSource& source, ByteChannel channel);
// Forgets the buffered bytes and the line state, as at opening; the channel's own read
// position is left to the caller.
void resetLineState(LineSource& source);
// Releases the buffer; the channel itself is not closed here.
void closeLineSource(LineSource& source);

IoLocation sourceLocation(const LineSource& source);

// Starts the next line: "End of file" when the last line was ended by the end of the input or
// no byte is left. Precondition: not inside a line.
void beginLine(LineSource& source);

// The slow paths of peekChar and advanceChar: the line end, a CR, a refill of the buffer, the
// length limit. The number reader calls the two for every character, so the common case (an
// ordinary character already in the buffer) is decided inline.
int peekCharSlow(LineSource& source);
void advanceCharSlow(LineSource& source);

// Whether the character at the read position is an ordinary character of the line that can be
// taken without looking further: in the buffer, not LF or CR, within the length limit.
inline bool plainCharAtReadPosition(const LineSource& source) {
  if (!source.inLine || source.begin >= source.end || source.lineLength >= kMaxLineLength) {
    return false;
  }
  unsigned char c = source.buffer[source.begin];
  return c != 10 && c != 13;
}

// The character at the read position: 0..255, kEndOfLine or kEndOfInput. Not consumed.
inline int peekChar(LineSource& source) {
  if (plainCharAtReadPosition(source)) {
    return source.buffer[source.begin];
  }
  return peekCharSlow(source);
}
// Consumes the character at the read position. Consuming kEndOfLine moves to the next line
// when there is one (later peeks then yield its characters, or kEndOfLine for an empty line);
// when there is none the source yields kEndOfInput from then on. Consuming kEndOfInput does
// nothing.
inline void advanceChar(LineSource& source) {
  if (plainCharAtReadPosition(source)) {
    source.begin += 1;
    source.lineLength += 1;
    return;
  }
  advanceCharSlow(source);
}
// Direct access for a reader that scans ahead in the buffer: the bytes at the read position
// that are already in the buffer and lie within the length limit (they may hold the line end
// and further lines; none of them is consumed), and consuming count of them, which must all be
// ordinary characters of the current line (no LF, no CR).
inline const unsigned char* bufferedBytes(const LineSource& source) {
  return source.buffer.get() + source.begin;
}
inline std::size_t bufferedLineBytes(const LineSource& source) {
  if (!source.inLine) {
    return 0;
  }
  std::size_t inBuffer = source.end - source.begin;
  auto withinLimit = static_cast<std::size_t>(kMaxLineLength - source.lineLength);
  return inBuffer < withinLimit ? inBuffer : withinLimit;
}
inline void consumePlainChars(LineSource& source, std::size_t count) {
  source.begin += count;
  source.lineLength += static_cast<std::int64_t>(count);
}

// Discards the rest of the current line, up to and including its end. The next beginLine
// starts on the following line.
void finishLine(LineSource& source);

// Skips blanks, tabs and CRs of the current line quickly; stops at any other character or at
// the line's end (does not cross it). The two common cases are decided inline: a character
// that is plainly no blank (the start of a number), and a single blank or tab between two
// numbers.
void skipLineBlanksSlow(LineSource& source);
inline void skipLineBlanks(LineSource& source) {
  if (plainCharAtReadPosition(source)) {
    unsigned char c = source.buffer[source.begin];
    if (c != ' ' && c != '\t') {
      return;
    }
    if (source.begin + 1 < source.end) {
      unsigned char next = source.buffer[source.begin + 1];
      if (next != ' ' && next != '\t' && next != 10 && next != 13) {
        source.begin += 1;
        source.lineLength += 1;
        return;
      }
    }
  }
  skipLineBlanksSlow(source);
}

} // namespace torivect
