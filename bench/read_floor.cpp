// The floor for streaming one long line from standard input: a plain read of 64 KiB blocks and
// a memchr for the line feeds, counting lines like wc -l. Prints the count.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main() {
  static char buffer[64 * 1024];
  unsigned long long lines = 0;
  for (;;) {
    ssize_t got = ::read(0, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      std::perror("read");
      return 1;
    }
    if (got == 0) {
      break;
    }
    const char* p = buffer;
    const char* end = buffer + got;
    while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(lf) + 1;
    }
  }
  std::printf("%llu\n", lines);
  return 0;
}
