/*
 * Delivers a block whole: to the string if there is one, even beside a descriptor, else by
 * repeated partial writes.
 */
#include "textio/channels.h"

#include <cerrno>

#include "textio/platform_io.h"

namespace torivect {

bool writeAll(const OutputChannel& channel, std::string_view bytes) {
  if (channel.sink != nullptr) {
    channel.sink->append(bytes);
    return true;
  }
  if (channel.fd < 0) {
    return true;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    std::ptrdiff_t put = writeSome(channel.fd, p, left);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (put == 0) {
      // A zero count is no failure with an errno of its own, so one is set.
      errno = EIO;
      return false;
    }
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  return true;
}

} // namespace torivect
