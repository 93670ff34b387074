#pragma once
// The channels the program reads and writes, and the numbers its reports give them: the
// console input (5) and output (6), and the one data file open at a time (13); and the whole
// write to an output channel.

#include <cstddef>
#include <string>
#include <string_view>

namespace torivect {

inline constexpr int kConsoleInputChannel = 5;
inline constexpr int kConsoleOutputChannel = 6;
inline constexpr int kDataFileChannel = 13;

// Where input bytes come from: a file descriptor, or (tests, fuzzing) a block of memory.
struct ByteChannel {
  int fd = -1;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0; // read position within data
};

// Where output goes: a file descriptor, or (tests, fuzzing) a string that collects it.
struct OutputChannel {
  int fd = -1;
  std::string* sink = nullptr;
};

// Writes bytes to an output channel in full (retrying short counts and EINTR). Returns false
// with errno set when the channel refuses them. A channel attached to nothing (no descriptor,
// no string) takes them and drops them.
bool writeAll(const OutputChannel& channel, std::string_view bytes);

} // namespace torivect
