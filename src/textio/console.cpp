#include "textio/console.h"

#include <cerrno>

#include "textio/platform_io.h"

namespace torivect {

Console& console() {
  static Console instance;
  return instance;
}

void attachConsole(ByteChannel input, OutputChannel output, OutputChannel error,
                   LineLimits inputLimits) {
  Console& c = console();
  c.output = output;
  c.error = error;
  c.input.name(kConsoleInputChannel, std::nullopt);
  c.input.beginRead("read", {});
  c.input.open(input, inputLimits);
}

void detachConsole() {
  console().input.close();
}

std::string answerDetail(std::string_view prompt) {
  std::size_t first = prompt.find_first_not_of(' ');
  prompt = first == std::string_view::npos ? std::string_view() : prompt.substr(first);
  std::string detail;
  if (!prompt.empty()) {
    detail = "answer to \"";
    detail += prompt;
    detail += "\"";
  }
  return detail;
}

bool writeAll(const OutputChannel& channel, std::string_view bytes) {
  if (channel.sink != nullptr) {
    channel.sink->append(bytes);
    return true;
  }
  if (channel.fd < 0) {
    return true; // a channel attached to nothing swallows its output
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
      errno = EIO;
      return false;
    }
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  return true;
}

} // namespace torivect
