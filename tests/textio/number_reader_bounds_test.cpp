// The number reader's memory does not grow with the length of a line: 50 MB of blanks, and
// a 50 MB number, come through a pipe while the reader's peak memory stays near its block
// buffer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "number_reading_support.h"
#include "textio/number_reader.h"

namespace torivect {
namespace {

constexpr std::size_t kLineBytes = 50u * 1024u * 1024u;
constexpr std::size_t kHalf = kLineBytes / 2;
constexpr long kAllowedGrowthKb = 8 * 1024; // far below one copy of the line

long peakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes `count` bytes made by `byteAt`, then `tail`, into a pipe from a child process, and
// returns the reading end.
template <typename ByteAt> int pipeFromChild(std::size_t count, ByteAt byteAt, std::string tail) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    char chunk[65536];
    std::size_t done = 0;
    while (done < count) {
      std::size_t n = 0;
      while (n < sizeof chunk && done + n < count) {
        chunk[n] = byteAt(done + n);
        ++n;
      }
      if (::write(fds[1], chunk, n) != static_cast<ssize_t>(n)) {
        ::_exit(1);
      }
      done += n;
    }
    if (::write(fds[1], tail.data(), tail.size()) != static_cast<ssize_t>(tail.size())) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  return fds[0];
}

float readFromPipe(int fd) {
  LineSource source;
  source.open(ByteChannel{fd, nullptr, 0, 0});
  float value = 0.0f;
  readReal(source, {}, value);
  source.close();
  ::close(fd);
  int status = 0;
  ::wait(&status);
  return value;
}

// The exponent that brings "0.<half - 2 zeros>15" to 1.5.
std::string exponentTail(std::size_t half) {
  std::string tail = "e";
  tail += std::to_string(half - 1);
  tail += '\n';
  return tail;
}

TEST(NumberReaderBounds, LongBlankRunAndLongNumberStayInTheBuffer) {
  const long before = peakResidentKb();

  const int blanks = pipeFromChild(
      kLineBytes, [](std::size_t i) { return i % 3 == 0 ? '\t' : ' '; }, "12.5\n");
  ASSERT_GE(blanks, 0);
  EXPECT_EQ(readFromPipe(blanks), 12.5f);

  // "0.000...00015000...000e<n>": the leading zeros after the point, then the trailing ones.
  const int digits = pipeFromChild(
      kLineBytes,
      [](std::size_t i) {
        if (i == 1) {
          return '.';
        }
        if (i == kHalf) {
          return '1';
        }
        if (i == kHalf + 1) {
          return '5';
        }
        return '0';
      },
      exponentTail(kHalf));
  ASSERT_GE(digits, 0);
  EXPECT_EQ(readFromPipe(digits), 1.5f);

  EXPECT_LT(peakResidentKb() - before, kAllowedGrowthKb);
}

} // namespace
} // namespace torivect
