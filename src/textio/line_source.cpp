#include "textio/line_source.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "textio/platform_io.h"

namespace torivect {
namespace {

constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;

[[noreturn]] void failRecordLength(const LineSource& source) {
  fatalIoStop("Reading more data than the record size (RECL)", sourceLocation(source));
}

// Reads land at an address aligned to kReadAlignment: the kernel copies a block into a
// misaligned buffer several times slower (a 300 MB line took three times as long with the
// buffer 16 bytes past a page boundary). The few bytes not yet consumed (at most one, a CR
// whose follower is unknown) are moved to just before that address, into the head room.
constexpr std::size_t kReadAlignment = 64;
constexpr std::size_t kBufferCapacity = kInputBlockSize + 2 * kReadAlignment;

// The offset in the buffer of the first aligned address with at least one byte before it.
std::size_t alignedReadOffset(const LineSource& source) {
  auto address = reinterpret_cast<std::uintptr_t>(source.buffer.get());
  return kReadAlignment - address % kReadAlignment;
}

// Reads more bytes behind those not yet consumed. Returns false at the end of the input.
bool refill(LineSource& source) {
  if (source.channelExhausted) {
    return false;
  }
  std::size_t kept = source.end - source.begin;
  std::size_t readOffset = alignedReadOffset(source);
  std::size_t keptOffset = kept <= readOffset ? readOffset - kept : 0;
  if (source.begin != keptOffset) {
    if (kept > 0) {
      std::memmove(source.buffer.get() + keptOffset, source.buffer.get() + source.begin, kept);
    }
    source.begin = keptOffset;
    source.end = keptOffset + kept;
  }
  std::size_t room = kBufferCapacity - source.end;
  if (room > kInputBlockSize) {
    room = kInputBlockSize;
  }
  if (room == 0) {
    return true; // the caller only ever needs one byte behind the read position
  }
  ByteChannel& ch = source.channel;
  if (ch.fd < 0) {
    std::size_t left = ch.size - ch.offset;
    std::size_t n = left < room ? left : room;
    if (n == 0) {
      source.channelExhausted = true;
      return false;
    }
    std::memcpy(source.buffer.get() + source.end, ch.data + ch.offset, n);
    ch.offset += n;
    source.end += n;
    return true;
  }
  for (;;) {
    std::ptrdiff_t got = readSome(ch.fd, source.buffer.get() + source.end, room);
    if (got > 0) {
      source.end += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      source.channelExhausted = true;
      return false;
    }
    if (errno != EINTR) {
      fatalIoStop(std::strerror(errno), sourceLocation(source));
    }
  }
}

// Makes at least `count` unconsumed bytes available if the input holds them.
bool ensureBytes(LineSource& source, std::size_t count) {
  while (source.end - source.begin < count) {
    if (!refill(source)) {
      return false;
    }
  }
  return true;
}

// Ends the current line at the read position: consumes the LF (and the CR before it) if
// present, else records that the end of the input ended the line.
void consumeLineEnd(LineSource& source) {
  source.inLine = false;
  source.lineLength = 0;
  if (!ensureBytes(source, 1)) {
    source.lineEndedByEof = true;
    source.exhausted = true;
    return;
  }
  unsigned char c = source.buffer[source.begin];
  if (c == kCr) {
    source.begin += 2; // CR LF: peekChar only reports a line end here when the LF follows
  } else {
    source.begin += 1; // LF
  }
  source.lineEndedByEof = false;
}

// Opens the next line without the end-of-file check of beginLine: when no byte is left the
// source is exhausted.
bool startNextLine(LineSource& source) {
  if (source.exhausted || source.lineEndedByEof) {
    source.exhausted = true;
    return false;
  }
  if (!ensureBytes(source, 1)) {
    source.exhausted = true;
    return false;
  }
  source.inLine = true;
  source.lineLength = 0;
  source.lineNumber += 1;
  return true;
}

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

void openLineSource(LineSource& source, ByteChannel channel) {
  source.channel = channel;
  source.buffer.reset(static_cast<unsigned char*>(std::malloc(kBufferCapacity)));
  if (!source.buffer) {
    fatalMemoryStop(sourceLocation(source));
  }
  resetLineState(source);
}

void resetLineState(LineSource& source) {
  source.begin = 0;
  source.end = 0;
  source.channelExhausted = false;
  source.inLine = false;
  source.lineEndedByEof = false;
  source.exhausted = false;
  source.lineLength = 0;
  source.lineNumber = 0;
  beginFound(source, 0);
}

void closeLineSource(LineSource& source) {
  source.buffer.reset();
  source.begin = 0;
  source.end = 0;
}

IoLocation sourceLocation(const LineSource& source) {
  IoLocation where;
  where.operation = source.operation;
  where.detail = source.detail;
  where.channel = source.channelNumber;
  where.fileName = source.fileName;
  where.hasFileName = source.hasFileName;
  where.lineNumber = source.lineNumber;
  where.itemNumber = source.itemNumber;
  where.found = std::string_view(source.found, source.foundSize);
  return where;
}

void beginLine(LineSource& source) {
  if (!startNextLine(source)) {
    fatalIoStop("End of file", sourceLocation(source));
  }
}

int peekCharSlow(LineSource& source) {
  if (!source.inLine) {
    return kEndOfInput;
  }
  if (!ensureBytes(source, 1)) {
    return kEndOfInput; // the end of the input ends this line
  }
  unsigned char c = source.buffer[source.begin];
  if (c == kLf) {
    return kEndOfLine;
  }
  if (c == kCr && ensureBytes(source, 2) && source.buffer[source.begin + 1] == kLf) {
    return kEndOfLine;
  }
  if (source.lineLength >= kMaxLineLength) {
    failRecordLength(source);
  }
  return c;
}

void advanceCharSlow(LineSource& source) {
  int c = peekChar(source);
  if (c >= 0) {
    source.begin += 1;
    source.lineLength += 1;
    return;
  }
  if (c == kEndOfLine) {
    consumeLineEnd(source);
    startNextLine(source);
    return;
  }
  // kEndOfInput: the line (if any) was ended by the end of the input.
  if (source.inLine) {
    source.inLine = false;
    source.lineEndedByEof = true;
    source.exhausted = true;
  }
}

void finishLine(LineSource& source) {
  while (source.inLine) {
    if (!ensureBytes(source, 1)) {
      source.inLine = false;
      source.lineEndedByEof = true;
      source.exhausted = true;
      return;
    }
    const unsigned char* start = source.buffer.get() + source.begin;
    std::size_t avail = source.end - source.begin;
    const void* lf = std::memchr(start, kLf, avail);
    std::size_t run =
        lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) : avail;
    // A CR that ends the run is not counted yet: before an LF it belongs to the line end,
    // and at the end of the buffer its follower is still unknown.
    std::size_t counted = run;
    if (counted > 0 && start[counted - 1] == kCr) {
      counted -= 1;
    }
    if (static_cast<std::int64_t>(counted) > kMaxLineLength - source.lineLength) {
      source.begin += static_cast<std::size_t>(kMaxLineLength - source.lineLength);
      source.lineLength = kMaxLineLength;
      failRecordLength(source);
    }
    source.begin += counted;
    source.lineLength += static_cast<std::int64_t>(counted);
    if (lf) {
      consumeLineEnd(source); // LF, or CR LF
      return;
    }
    if (counted < run && peekChar(source) >= 0) {
      advanceChar(source); // the CR was an ordinary character after all
    }
  }
}

void skipLineBlanksSlow(LineSource& source) {
  while (source.inLine) {
    const unsigned char* buf = source.buffer.get();
    std::size_t i = skipWholeBlankWords(buf, source.begin, source.end);
    while (i < source.end) {
      unsigned char c = buf[i];
      if (c == ' ' || c == '\t' || (c == kCr && i + 1 < source.end && buf[i + 1] != kLf)) {
        ++i;
        continue;
      }
      break;
    }
    std::size_t skipped = i - source.begin;
    if (static_cast<std::int64_t>(skipped) > kMaxLineLength - source.lineLength) {
      source.begin += static_cast<std::size_t>(kMaxLineLength - source.lineLength);
      source.lineLength = kMaxLineLength;
      failRecordLength(source);
    }
    source.begin = i;
    source.lineLength += static_cast<std::int64_t>(skipped);
    bool undecided = i == source.end || (buf[i] == kCr && i + 1 == source.end);
    if (!undecided) {
      return; // at a character that is not blank, or at the line end
    }
    int c = peekChar(source); // reads on
    if (c != ' ' && c != '\t' && c != kCr) {
      return;
    }
    advanceChar(source);
  }
}

} // namespace torivect
