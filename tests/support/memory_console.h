#pragma once
// The program's channels over memory: a line source over given bytes, and the console with
// scripted input and captured output and error report, for tests of single reads and writes.

#include <string>
#include <string_view>
#include <utility>

#include "textio/console.h"
#include "textio/data_file.h"
#include "textio/line_source.h"

namespace torivect::testing {

// A line source over a copy of the given bytes, with the program's limits or smaller ones.
struct MemorySource {
  explicit MemorySource(std::string text, LineLimits limits = {}) : bytes(std::move(text)) {
    source.open(
        ByteChannel{-1, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0},
        limits);
  }
  ~MemorySource() { source.close(); }
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;
  std::string bytes;
  LineSource source;
};

// An input data file over the given bytes, which are not copied and must outlive it: the
// batch run's input file "rows" as the row reader sees it, read in blocks of the given limits.
// The caller closes file.source.
inline void openMemoryRows(DataFile& file, std::string_view bytes, LineLimits limits = {}) {
  file.access = DataFileAccess::ReadOnly;
  file.source.name(kDataFileChannel, std::string("rows"));
  file.source.open(
      ByteChannel{-1, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0},
      limits);
}

// The console attached to memory: input bytes, captured output and error report.
struct MemoryConsole {
  explicit MemoryConsole(std::string bytes, LineLimits limits = {}) : input(std::move(bytes)) {
    attachConsole(
        ByteChannel{-1, reinterpret_cast<const unsigned char*>(input.data()), input.size(), 0},
        OutputChannel{-1, &out}, OutputChannel{-1, &err}, limits);
  }
  ~MemoryConsole() { detachConsole(); }
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;
  std::string input;
  std::string out;
  std::string err;
};

} // namespace torivect::testing
