#include "support/sparse_file.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace torivect::testing {

void writeSparseFile(const std::string& path, const std::string& head, std::int64_t tailOffset,
                     const std::string& tail) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    throw std::runtime_error("cannot create " + path);
  }
  bool ok = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
            ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(tailOffset)) ==
                static_cast<ssize_t>(tail.size());
  ::close(fd);
  if (!ok) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace torivect::testing
