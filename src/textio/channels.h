#pragma once
// The channels the program reads and writes, and the numbers its reports give them: the
// console input (5) and output (6), and the one data file open at a time (13).

#include <cstddef>
#include <string>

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

} // namespace torivect
