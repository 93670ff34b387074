#include "textio/line_source.h"

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "textio/platform_io.h"

namespace torivect {
namespace {

// Reads land at an address aligned to kReadAlignment: the kernel copies a block into a
// misaligned buffer several times slower (a 300 MB line took three times as long with the
// buffer 16 bytes past a page boundary). The few bytes not yet consumed (at most one, a CR
// whose follower is unknown) are moved to just before that address, into the head room.
constexpr std::size_t kReadAlignment = 64;

// Skips blanks eight at a time over [i, end) while whole words are blanks: a long run of
// blanks (a stuck key, a padded file) then costs a fraction of a byte-by-byte loop. Returns
// the position of the first word that is not all blanks, or of the last few bytes.
std::size_t skipWholeBlankWords(const unsigned char* buf, std::size_t i, std::size_t end) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  while (end - i >= 4 * kWord) {
    std::uint64_t w[4];
    std::memcpy(w, buf + i, sizeof w);
    if (((w[0] ^ kEightBlanks) | (w[1] ^ kEightBlanks) | (w[2] ^ kEightBlanks) |
         (w[3] ^ kEightBlanks)) != 0) {
      break;
    }
    i += 4 * kWord;
  }
  while (end - i >= kWord) {
    std::uint64_t w;
    std::memcpy(&w, buf + i, sizeof w);
    if (w != kEightBlanks) {
      break;
    }
    i += kWord;
  }
  return i;
}

} // namespace

void LineSource::name(int channelNumber, std::optional<std::string> fileName) {
  channelNumber_ = channelNumber;
  fileName_ = std::move(fileName);
}

void LineSource::open(ByteChannel channel, LineLimits limits) {
  assert(limits.maxLineLength >= 1 && limits.blockSize >= 1);
  limits_ = limits;
  supplier_ = nullptr;
  supplierContext_ = nullptr;
  capacity_ = limits.blockSize + 2 * kReadAlignment;
  buffer_.reset(static_cast<unsigned char*>(std::malloc(capacity_)));
  if (!buffer_) {
    fatalMemoryStop(location());
  }
  restart(channel);
}

void LineSource::restart(ByteChannel channel) {
  channel_ = channel;
  begin_ = 0;
  end_ = 0;
  channelEnded_ = false;
  state_ = LineState::BeforeLine;
  lineStart_ = 0;
  plainEnd_ = 0;
  lineNumber_ = 0;
  lineHeld_ = false;
  lastTextLine_ = 0;
  loneCrLine_ = 0;
  beginItem(0);
}

void LineSource::close() {
  buffer_.reset();
  begin_ = 0;
  end_ = 0;
}

void LineSource::beginRead(std::string_view operation, std::string_view detail) {
  operation_ = operation;
  detail_.assign(detail);
  beginItem(0);
}

IoLocation LineSource::location() const {
  IoLocation where;
  where.operation = operation_;
  where.detail = detail_;
  where.channel = channelNumber_;
  if (fileName_) {
    where.fileName = *fileName_;
    where.hasFileName = true;
  }
  where.lineNumber = lineNumber_;
  where.itemNumber = itemNumber_;
  where.found = std::string_view(found_, foundSize_);
  return where;
}

void LineSource::keepFound(std::size_t upTo) {
  if (foundFrom_ == kNotRecording) {
    return;
  }
  while (foundFrom_ < upTo && foundSize_ < kFoundKept) {
    found_[foundSize_] = static_cast<char>(buffer_[foundFrom_]);
    ++foundSize_;
    ++foundFrom_;
  }
  foundFrom_ = upTo;
}

void LineSource::fail(StopCause cause, std::string_view problem) {
  endItem();
  fatalIoStop(cause, problem, location());
}

void LineSource::failNothingFound(StopCause cause, std::string_view problem) {
  foundSize_ = 0;
  foundFrom_ = kNotRecording;
  fatalIoStop(cause, problem, location());
}

void LineSource::failInLine(StopCause cause, std::string_view problem) {
  finishLineAfterValue();
  // The problem text may be the reader's own; it stays put while the line is read on.
  fatalIoStop(cause, problem, location());
}

void LineSource::finishLineAfterValue() {
  // The text found is the value as written: it runs on past the character that does not fit
  // to the next terminator, so a message shows "12x4" or a header's "mag0", not "12x" or "m".
  // A terminator that ends a malformed value (the blank after "-" at an integer prompt) is
  // no part of it.
  // The characters before a terminator or a line-end byte are taken in one pass over the
  // buffer, so a line of a billion NULs costs one quick pass; the buffer's end, the length
  // limit and the line-end bytes are left to peek.
  for (;;) {
    const unsigned char* const buf = buffer_.get();
    std::size_t i = begin_;
    while (i < plainEnd_ && !byteIs(buf[i], kTerminator) && !byteIs(buf[i], kLineEndByte)) {
      ++i;
    }
    begin_ = i;
    if (charIs(peek(), kTerminator)) {
      break;
    }
    advance();
  }
  keepFound(begin_);
  foundFrom_ = kNotRecording;
  finishLine();
}

void LineSource::failRecordLength() {
  fail(StopCause::RecordLength, "Reading more data than the record size (RECL)");
}

// Reads more bytes behind those not yet consumed. Returns false at the end of the input.
bool LineSource::refill() {
  if (channelEnded_) {
    return false;
  }
  const std::size_t kept = end_ - begin_;
  assert(kept <= 1); // callers ask for at most two bytes, so at most one is left over
  keepFound(begin_); // the consumed bytes are about to go
  const auto address = reinterpret_cast<std::uintptr_t>(buffer_.get());
  const std::size_t readOffset = kReadAlignment - address % kReadAlignment;
  const std::size_t keptOffset = readOffset - kept;
  if (begin_ != keptOffset) {
    if (kept > 0) {
      std::memmove(buffer_.get() + keptOffset, buffer_.get() + begin_, kept);
    }
    lineStart_ += static_cast<std::int64_t>(keptOffset) - static_cast<std::int64_t>(begin_);
    begin_ = keptOffset;
    end_ = keptOffset + kept;
    if (foundFrom_ != kNotRecording) {
      foundFrom_ = begin_;
    }
    updatePlainEnd();
  }
  // end_ is at most kReadAlignment here, so a whole block fits behind it.
  unsigned char* const into = buffer_.get() + end_;
  const std::size_t room = limits_.blockSize;
  if (channel_.fd < 0) {
    const std::size_t left = channel_.size - channel_.offset;
    const std::size_t n = supplier_ != nullptr ? supplier_(supplierContext_, into, room)
                          : left < room        ? left
                                               : room;
    if (n == 0) {
      channelEnded_ = true;
      return false;
    }
    if (supplier_ == nullptr) {
      std::memcpy(into, channel_.data + channel_.offset, n);
      channel_.offset += n;
    }
    end_ += n;
    updatePlainEnd();
    return true;
  }
  for (;;) {
    const std::ptrdiff_t got = readSome(channel_.fd, into, room);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      updatePlainEnd();
      return true;
    }
    if (got == 0) {
      channelEnded_ = true;
      return false;
    }
    if (errno != EINTR) {
      fail(StopCause::SystemError, std::strerror(errno));
    }
  }
}

// Makes at least `count` unconsumed bytes available if the input holds them.
bool LineSource::ensureBytes(std::size_t count) {
  while (end_ - begin_ < count) {
    if (!refill()) {
      return false;
    }
  }
  return true;
}

// Ends the current line at its LF or CR LF, which the caller has seen at the read position.
void LineSource::consumeLineEnd() {
  assert(end_ > begin_ && (buffer_[begin_] == kLf || end_ - begin_ >= 2));
  begin_ += buffer_[begin_] == kCr ? 2u : 1u;
  state_ = LineState::BeforeLine;
  updatePlainEnd();
}

void LineSource::updatePlainEnd() {
  if (state_ != LineState::InLine) {
    plainEnd_ = 0;
    return;
  }
  // The limit lies at or beyond the read position: a line never grows past it.
  const auto limit = static_cast<std::size_t>(lineStart_ + limits_.maxLineLength);
  plainEnd_ = end_ < limit ? end_ : limit;
}

// Opens the next line without the end-of-file stop of beginLine: when no byte is left the
// input has ended.
bool LineSource::startNextLine() {
  if (state_ == LineState::Ended) {
    return false;
  }
  if (!ensureBytes(1)) {
    endByInput();
    return false;
  }
  state_ = LineState::InLine;
  lineStart_ = static_cast<std::int64_t>(begin_);
  lineNumber_ += 1;
  updatePlainEnd();
  return true;
}

void LineSource::takeLineChars(std::size_t count) {
  const std::int64_t room = limits_.maxLineLength - lineLength();
  if (static_cast<std::int64_t>(count) > room) {
    begin_ += static_cast<std::size_t>(room); // the characters up to the limit are read
    failRecordLength();
  }
  begin_ += count;
}

// The end of the input ends the current line, and with it the input.
void LineSource::endByInput() {
  state_ = LineState::Ended;
  plainEnd_ = 0;
}

void LineSource::beginLine() {
  const bool held = lineHeld_ && state_ == LineState::InLine;
  lineHeld_ = false;
  if (held) {
    return;
  }
  assert(state_ != LineState::InLine);
  if (!startNextLine()) {
    fail(StopCause::EndOfFile, "End of file");
  }
}

bool LineSource::skipToText() {
  if (lineHeld_ && state_ == LineState::InLine) {
    return true;
  }
  assert(state_ != LineState::InLine);
  // No item is being read: a failure here (a blank line over the length limit, a failed
  // read) shows no text found.
  itemNumber_ = 0;
  foundSize_ = 0;
  foundFrom_ = kNotRecording;
  while (startNextLine()) {
    if (skipLineBlanks() >= 0) {
      lineHeld_ = true;
      return true;
    }
    finishLine(); // the line's end, or the end of the input that ends it
  }
  return false;
}

bool LineSource::skipLine() {
  assert(state_ != LineState::InLine);
  lineHeld_ = false;
  if (!startNextLine()) {
    return false;
  }
  finishLine();
  return true;
}

int LineSource::peekSlow() {
  if (state_ != LineState::InLine || !ensureBytes(1)) {
    return kEndOfInput; // no line, or the end of the input ends this one
  }
  const unsigned char c = buffer_[begin_];
  if (c == kLf) {
    return kEndOfLine;
  }
  if (c == kCr) {
    if (ensureBytes(2) && buffer_[begin_ + 1] == kLf) {
      return kEndOfLine;
    }
    loneCrLine_ = lineNumber_;
  }
  if (lineLength() >= limits_.maxLineLength) {
    failRecordLength();
  }
  return c;
}

void LineSource::advanceSlow() {
  const int c = peek();
  if (c >= 0) {
    begin_ += 1;
  } else if (c == kEndOfLine) {
    consumeLineEnd();
    startNextLine();
  } else if (state_ == LineState::InLine) {
    endByInput();
  }
}

void LineSource::finishLineSlow() {
  while (state_ == LineState::InLine) {
    if (!ensureBytes(1)) {
      endByInput();
      return;
    }
    const unsigned char* start = buffer_.get() + begin_;
    const std::size_t avail = end_ - begin_;
    const void* lf = std::memchr(start, kLf, avail);
    const std::size_t run =
        lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) : avail;
    // A CR that ends the run is not counted yet: before an LF it belongs to the line end,
    // and at the end of the buffer its follower is still unknown.
    std::size_t counted = run;
    if (counted > 0 && start[counted - 1] == kCr) {
      counted -= 1;
    }
    if (std::memchr(start, kCr, counted) != nullptr) {
      loneCrLine_ = lineNumber_; // followed by another character of the line
    }
    takeLineChars(counted);
    if (lf) {
      consumeLineEnd(); // LF, or CR LF
      return;
    }
    if (counted < run && peek() >= 0) {
      advance(); // the CR was an ordinary character after all
    }
  }
}

void LineSource::skipLineBlanksSlow() {
  while (state_ == LineState::InLine) {
    const unsigned char* buf = buffer_.get();
    std::size_t i = skipWholeBlankWords(buf, begin_, end_);
    while (i < end_) {
      const unsigned char c = buf[i];
      if (byteIs(c, kBlank)) {
        ++i;
        continue;
      }
      if (c == kCr && i + 1 < end_ && buf[i + 1] != kLf) {
        loneCrLine_ = lineNumber_;
        ++i;
        continue;
      }
      break;
    }
    takeLineChars(i - begin_);
    const bool undecided = i == end_ || (buf[i] == kCr && i + 1 == end_);
    if (!undecided) {
      return; // at a character that is not blank, or at the line end
    }
    const int c = peek(); // reads on
    if (c < 0 || !byteIs(static_cast<unsigned char>(c), kWhiteSpace)) {
      return; // the line's end, or a character that is no blank
    }
    advance();
  }
}

} // namespace torivect
