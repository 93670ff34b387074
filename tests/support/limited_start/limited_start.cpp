// Starts a program under resource limits, for the tests that run the program with less
// address space or a smaller largest file than usual:
//   limited_start ADDRESS_SPACE FILE_SIZE PROGRAM [ARGUMENT...]
// A limit of 0 leaves that resource as it is. SIGXFSZ is put back to its default, so that a
// write beyond the file-size limit fails with EFBIG only because PROGRAM itself ignores the
// signal. The limits are set here, after this program has started, so they hold for PROGRAM
// alone.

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
  std::signal(SIGXFSZ, SIG_DFL);
  if (!setLimit(RLIMIT_AS, argv[1]) || !setLimit(RLIMIT_FSIZE, argv[2])) {
    return 126;
  }
  ::execv(argv[3], argv + 3);
  return 127;
}
