// Starts a program under resource limits, for the tests that run the program with less
// address space or a smaller largest file than usual:
//   limited_start ADDRESS_SPACE FILE_SIZE PROGRAM [ARGUMENT...]
// A limit of 0 leaves that resource as it is. With a file-size limit SIGXFSZ is ignored, so
// that a write beyond the limit fails with EFBIG instead of ending the process. The limits
// are set here, after this program has started, so they hold for PROGRAM alone.

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool setLimit(int resource, const char* text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') {
    return false;
  }
  if (value == 0) {
    return true;
  }
  struct rlimit limit {
    static_cast<rlim_t>(value), static_cast<rlim_t>(value)
  };
  return ::setrlimit(resource, &limit) == 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    return 125;
  }
  if (std::strtoull(argv[2], nullptr, 10) > 0) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
  if (!setLimit(RLIMIT_AS, argv[1]) || !setLimit(RLIMIT_FSIZE, argv[2])) {
    return 126;
  }
  ::execv(argv[3], argv + 3);
  return 127;
}
