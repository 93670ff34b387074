#pragma once
// An input channel read line by line and character by character: the console input and an
// open data file. Lines are streamed through a block buffer, never held whole, so a line of
// any length (up to the source's maximum line length) costs only the buffer.
//
// Line rules: a line is the bytes up to the next LF; a CR directly before that LF is dropped
// with it; a CR anywhere else is an ordinary character. Bytes that the end of the input leaves
// without an LF form a last line, delivered normally; the next line read then fails with
// "End of file". A line of more than the maximum line length (counted after the CR before the
// LF is dropped) fails with "Reading more data than the record size (RECL)".
//
// The source also knows what is being read from it, so that every failure, its own or its
// reader's, names the read operation, what it serves, the channel, the line and the list item
// with the text found so far.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/character_classes.h"
#include "textio/fatal_stop.h"

namespace torivect {

// The program's limits: the longest line, and the bytes asked of the channel per read.
inline constexpr std::int64_t kMaxLineLength = 1'000'000'000;
inline constexpr std::size_t kInputBlockSize = 256 * 1024;

struct LineLimits {
  std::int64_t maxLineLength = kMaxLineLength; // at least 1
  std::size_t blockSize = kInputBlockSize;     // at least 1
};

// Bytes handed to a source on demand, for a caller that decides what to answer only once the
// program asks (a page that answers each prompt from its form): puts at most `room` bytes at
// `into` and returns their count, 0 for the end of the input.
using ByteSupplier = std::size_t (*)(void* context, unsigned char* into, std::size_t room);

// Bytes of an item's text kept for a failure's location; a longer item is cut there.
inline constexpr std::size_t kFoundKept = 64;

// Block buffers come from malloc, not from operator new: a failed operator new goes to the
// process's new-handler, which cannot name the source, while a null from malloc lets the
// owner report the failure with its own location.
struct FreeBlock {
  void operator()(void* block) const noexcept { std::free(block); }
};

class LineSource {
public:
  // How failures name this source: the channel number and, for a data file, the file name.
  // May be called before open, so that a failure to open names the file too.
  void name(int channelNumber, std::optional<std::string> fileName);
  // Prepares the source over a channel (allocates the block buffer) with empty line state.
  void open(ByteChannel channel, LineLimits limits = {});
  // Starts afresh over a channel, as at opening, keeping the buffer.
  void restart(ByteChannel channel);
  // Releases the buffer; the channel itself is not closed here.
  void close();
  // From now on the bytes come from the supplier instead of the channel's memory block, for a
  // channel without a descriptor. open forgets the supplier.
  void supplyFrom(ByteSupplier supplier, void* context) {
    supplier_ = supplier;
    supplierContext_ = context;
  }

  const std::optional<std::string>& fileName() const { return fileName_; }
  // The 1-based number of the current (or last) line; 0 before the first.
  std::int64_t lineNumber() const { return lineNumber_; }

  // A read operation names itself and what it serves (may be empty), for its failures. The
  // operation's name must outlive the read; the detail is copied.
  void beginRead(std::string_view operation, std::string_view detail);
  // Starts list item itemNumber (0: no list item) at the read position: what is consumed from
  // here on is the item's text found, kept for a failure's location.
  void beginItem(int itemNumber) {
    itemNumber_ = itemNumber;
    foundSize_ = 0;
    foundFrom_ = begin_;
  }
  // Ends the text of the item being read: what is consumed after it is not part of it.
  void endItem() {
    keepFound(begin_);
    foundFrom_ = kNotRecording;
  }
  IoLocation location() const;

  // Starts the next line: "End of file" when the last line was ended by the end of the input
  // or no byte is left. Precondition: not inside a line, or inside the line that skipToText
  // stopped in, which is then the line begun (its characters before the read position count
  // toward its length).
  void beginLine();

  // Whether text follows: passes over the lines that hold only blanks, tabs and CRs, and
  // stops inside the next line that holds anything else, at its first such character, which
  // the next beginLine takes as the line begun; false when the input ends first. Each line
  // passed over is held to the length limit. So a reader that reads rows while text follows
  // tells the end of its input from a row cut short. Precondition: not inside a line.
  bool skipToText();
  // Passes over the next line, whatever it holds (a header line); false when the input has
  // ended. Precondition: not inside a line.
  bool skipLine();

  // The latest line on which a skip of blanks (skipLineBlanks, skipToText) stopped at a
  // character that is no white space, that is, the last line in which a reader found text;
  // 0 before that.
  std::int64_t lastTextLine() const { return lastTextLine_; }
  // The latest line in which a CR was met that is not directly before an LF (one that ends
  // no line and is read as a blank or an ordinary character); 0 before that. A line's CRs are
  // all met once the line has been read to its end.
  std::int64_t loneCrLine() const { return loneCrLine_; }

  // The character at the read position: 0..255, kEndOfLine or kEndOfInput. Not consumed.
  int peek() {
    if (plainCharAtReadPosition()) {
      return buffer_[begin_];
    }
    return peekSlow();
  }
  // Consumes the character at the read position. Consuming kEndOfLine moves to the next line
  // when there is one (later peeks then yield its characters, or kEndOfLine for an empty
  // line); when there is none the source yields kEndOfInput from then on. Consuming
  // kEndOfInput does nothing.
  void advance() {
    if (plainCharAtReadPosition()) {
      begin_ += 1;
      return;
    }
    advanceSlow();
  }

  // Consumes the characters of class cls at the read position while take(c) accepts them
  // (returns true), and returns the first character not taken as peek gives it. The class
  // holds no LF or CR, so the run stays within the current line. A run inside the buffer is
  // taken in one pass (a number's digits); one that reaches the end of the buffer or the
  // length limit goes on through peek.
  template <typename Take> int takeWhile(CharacterClass cls, Take take) {
    for (;;) {
      if (begin_ < plainEnd_) {
        const unsigned char* const bytes = buffer_.get() + begin_;
        const std::size_t available = plainEnd_ - begin_;
        std::size_t i = 0;
        while (i < available && byteIs(bytes[i], cls) && take(static_cast<int>(bytes[i]))) {
          ++i;
        }
        begin_ += i;
        if (i < available) {
          const unsigned char next = bytes[i];
          return byteIs(next, kLineEndByte) ? peek() : next;
        }
      }
      const int c = peek(); // reads on, or the line's end, or the record-length stop
      if (!charIs(c, cls) || !take(c)) {
        return c;
      }
      advance();
    }
  }

  // Skips blanks and tabs (and CRs that end no line) of the current line; stops at any other
  // character or at the line's end (does not cross it), and returns what peek then gives. A
  // character it stops at is text, and its line the last line with text. The two common cases
  // are decided inline: a character that is plainly no blank (the start of a number), and a
  // single blank or tab between two numbers.
  int skipLineBlanks() {
    if (plainCharAtReadPosition()) {
      const unsigned char c = buffer_[begin_];
      if (!byteIs(c, kBlank)) {
        lastTextLine_ = lineNumber_;
        return c;
      }
      if (begin_ + 1 < plainEnd_) {
        const unsigned char next = buffer_[begin_ + 1];
        if (!byteIs(next, kBlank) && !byteIs(next, kLineEndByte)) {
          begin_ += 1;
          lastTextLine_ = lineNumber_;
          return next;
        }
      }
    }
    skipLineBlanksSlow();
    const int c = peek();
    if (c >= 0) {
      lastTextLine_ = lineNumber_;
    }
    return c;
  }

  // Discards the rest of the current line, up to and including its end. The next beginLine
  // starts on the following line. The common case, the LF at the read position, is inline.
  void finishLine() {
    if (state_ == LineState::InLine && begin_ < end_ && buffer_[begin_] == kLf) {
      begin_ += 1;
      state_ = LineState::BeforeLine;
      plainEnd_ = 0;
      return;
    }
    finishLineSlow();
  }

  // Stops on a problem found inside the current line, once the line has been read to its end:
  // a line too long fails with the record-length text whatever else is wrong on it. The text
  // found runs from the item's start to the next terminator (blank, tab, CR, comma, slash or
  // the line's end): the whole malformed value, whichever of its characters does not fit.
  [[noreturn]] void failInLine(StopCause cause, std::string_view problem);
  // What failInLine does before it stops: takes the item's text on to the next terminator
  // (the whole value as written, kept for the location) and reads the line to its end, for a
  // reader that reports a problem of its own.
  void finishLineAfterValue();
  // Stops at once with this problem; the text found is what the item has consumed.
  [[noreturn]] void fail(StopCause cause, std::string_view problem);
  // Stops at once with this problem, for an item that has found nothing (the end of the input
  // where a value should begin).
  [[noreturn]] void failNothingFound(StopCause cause, std::string_view problem);

private:
  enum class LineState {
    BeforeLine, // between lines: the next beginLine starts one if a byte is left
    InLine,     // a line is started and its end not yet consumed
    Ended,      // the input has ended: no further line
  };

  // Whether the character at the read position is an ordinary character of the line that can
  // be taken without looking further: inside a line, in the buffer, within the length limit
  // (all three are plainEnd_), and not LF or CR.
  bool plainCharAtReadPosition() const {
    return begin_ < plainEnd_ && !byteIs(buffer_[begin_], kLineEndByte);
  }
  // Characters of the current line consumed so far.
  std::int64_t lineLength() const { return static_cast<std::int64_t>(begin_) - lineStart_; }
  // Sets plainEnd_ after a change of the line state, the buffer or the line's start.
  void updatePlainEnd();

  int peekSlow();
  void finishLineSlow();
  void advanceSlow();
  void skipLineBlanksSlow();
  bool refill();
  bool ensureBytes(std::size_t count);
  void consumeLineEnd();
  bool startNextLine();
  void endByInput();
  // Takes count ordinary characters of the line, or fails with the record-length text when
  // they would carry it beyond the limit.
  void takeLineChars(std::size_t count);
  [[noreturn]] void failRecordLength();
  // Moves the item's text consumed since foundFrom_ into found_ (as far as it has room).
  void keepFound(std::size_t upTo);
  static constexpr std::size_t kNotRecording = static_cast<std::size_t>(-1);

  // Naming, for failures.
  int channelNumber_ = kConsoleInputChannel;
  std::optional<std::string> fileName_;
  std::string_view operation_ = "read";
  std::string detail_;
  int itemNumber_ = 0;
  // The item's text: found_ holds its first foundSize_ bytes, and the bytes of the buffer from
  // foundFrom_ to the read position follow them (kNotRecording: none).
  char found_[kFoundKept] = {};
  std::size_t foundSize_ = 0;
  std::size_t foundFrom_ = kNotRecording;

  // The channel and the block buffer: bytes [begin_, end_) are read and not yet consumed.
  ByteChannel channel_;
  ByteSupplier supplier_ = nullptr;
  void* supplierContext_ = nullptr;
  LineLimits limits_;
  std::size_t capacity_ = 0;
  std::unique_ptr<unsigned char[], FreeBlock> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool channelEnded_ = false; // the channel reported the end of the input: it is not read again

  // Line state. The current line's length is the read position less lineStart_ (the buffer
  // offset where the line began, moved with the bytes, so it may lie before the buffer).
  // plainEnd_ is where the characters that can be taken without looking further end: the end
  // of the buffer or the length limit, whichever comes first; 0 outside a line.
  LineState state_ = LineState::BeforeLine;
  std::int64_t lineStart_ = 0;
  std::size_t plainEnd_ = 0;
  std::int64_t lineNumber_ = 0;
  bool lineHeld_ = false; // skipToText stopped inside the current line: beginLine takes it
  std::int64_t lastTextLine_ = 0;
  std::int64_t loneCrLine_ = 0;
};

} // namespace torivect
