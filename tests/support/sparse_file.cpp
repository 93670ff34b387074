/*
 * Writes a file in two pieces at explicit offsets, head at 0 and tail at tailOffset, and throws
 * std::runtime_error when it cannot be created or fully written. An existing file is truncated
 * first, so no old bytes show up in the gap.
 */
#include "support/sparse_file.h"

#include <fcntl.h>
#include <stdexcept>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace torivect::testing {

void writeSparseFile(const std::string& path, const std::string& head, std::int64_t tailOffset,
                     const std::string& tail) {
#ifdef _WIN32
  // No sparse files here: the gap is written as zeros.
  int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    throw std::runtime_error("cannot create " + path);
  }
  // A seek that lands elsewhere or a short write counts as failure.
  auto put = [fd](const std::string& bytes, std::int64_t offset) {
    return ::_lseeki64(fd, offset, SEEK_SET) == offset &&
           ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
               static_cast<int>(bytes.size());
  };
  bool ok = put(head, 0) && put(tail, tailOffset);
  ::_close(fd);
#else
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    throw std::runtime_error("cannot create " + path);
  }
  // pwrite takes its own offset, so the bytes between head and tail are never written and stay a
  // hole.
  bool ok = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
            ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(tailOffset)) ==
                static_cast<ssize_t>(tail.size());
  ::close(fd);
#endif
  // Checked only after the descriptor is closed, so the throw does not leak it.
  if (!ok) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace torivect::testing
