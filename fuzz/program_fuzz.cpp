// Fuzz target for the whole program, from its entry to its end, in-process.
//
// Input: the bytes before the first NUL byte are the standard input; the bytes after it are
// the content of the data file "in". Every input runs in a fresh temporary directory (the
// working directory of the run) that holds:
//   in   the data-file bytes
//   ro   the same bytes, mode 0444 (read-only: opened for reading only, never written)
//   out  an old output file of 40 bytes
//   dir  an empty directory
// The driver opens data files through its own file-system functions: an absolute name or one
// with a ".." component is refused (EACCES) before the system sees it, so a run cannot reach
// outside that directory whatever names it types (CI runs as root). The directory holds no
// symbolic link and the program makes none. The directory is removed after the run.
//
// Checked after every run: a normal end is exit status 0 with nothing on standard error and
// the exit screen last on standard output; a stop is exit status 2 (1 for memory) with a
// well-formed report on channel 5 or 13; the console output is printable ASCII in CR LF
// lines; "ro" is unchanged and "dir" still a directory; no file descriptor is left open.
// Every 8th input is run a second time, in a new scratch directory: console output, report,
// exit status and the files left behind must be the same (nothing carries over from one run
// to the next).

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "menu/main_menu.h"
#include "support/exit_screen.h"
#include "textio/data_file.h"

namespace torivect::fuzzing {
namespace {

int originalDirectory = -1;
std::string temporaryBase = "/tmp";

// Whether a name, taken relative to the working directory, stays inside it.
bool staysInside(std::string_view name) {
  if (!name.empty() && name.front() == '/') {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::size_t end = slash == std::string_view::npos ? name.size() : slash;
    if (name.substr(start, end - start) == "..") {
      return false;
    }
    start = end + 1;
  }
  return true;
}

int confinedOpen(const std::string& name, FileOpening opening) {
  if (!staysInside(name)) {
    errno = EACCES;
    return -1;
  }
  return openFileDescriptor(name, opening);
}

bool confinedFacts(const std::string& name, FileFacts& facts) {
  if (!staysInside(name)) {
    errno = EACCES;
    return false;
  }
  return fileFactsByName(name, facts);
}

bool confinedSameFile(const std::string& first, const std::string& second) {
  return staysInside(first) && staysInside(second) && sameFile(first, second);
}

void writeWholeFile(const char* name, std::string_view bytes, mode_t mode) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "cannot create a file in the scratch directory", name);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    require(n > 0, "cannot write a file in the scratch directory", name);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  require(::chmod(name, mode) == 0, "chmod", name);
}

std::string readWholeFile(const char* name) {
  std::string bytes;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return "<missing>";
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

// The lowest free descriptor number: unchanged by a run that leaves nothing open.
int lowestFreeDescriptor() {
  int fd = ::dup(0);
  if (fd >= 0) {
    ::close(fd);
  }
  return fd;
}

struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    std::string pattern = temporaryBase + "/torivect-fuzz-XXXXXX";
    require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp", pattern);
    path = pattern;
    require(::chdir(path.c_str()) == 0, "chdir into the scratch directory", path);
  }
  ~ScratchDirectory() {
    require(::fchdir(originalDirectory) == 0, "chdir back");
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

// The names and contents of the entries of the working directory, sorted by name.
std::string directorySnapshot() {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(".")) {
    while (const dirent* entry = ::readdir(dir)) {
      names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string snapshot;
  for (const std::string& name : names) {
    struct stat st {};
    ::lstat(name.c_str(), &st);
    snapshot += name + (S_ISDIR(st.st_mode) ? "/" : "=" + readWholeFile(name.c_str())) + '\0';
  }
  return snapshot;
}

// What one run leaves: its console output, its end and the files of its directory.
struct RunRecord {
  std::string out;
  std::string err;
  StepEnd end;
  std::string files;
};

RunRecord runOnce(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t nul = all.find('\0');
  std::string_view input = all.substr(0, nul);
  std::string_view fileBytes =
      nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

  ScratchDirectory scratch;
  writeWholeFile("in", fileBytes, 0644);
  writeWholeFile("ro", fileBytes, 0444);
  writeWholeFile("out", "an old output file of forty bytes .....\n", 0644);
  require(::mkdir("dir", 0755) == 0, "mkdir");
  const int freeBefore = lowestFreeDescriptor();

  RunRecord record;
  StepEnd& end = record.end;
  {
    MemoryConsole io{std::string(input)};
    end = runGuarded([] { return runProgram(); });
    record.out = std::move(io.out);
    record.err = std::move(io.err);
  }

  const std::string& out = record.out;
  const std::string& err = record.err;
  checkConsoleText(out);
  const std::string& screen = testing::exitScreen();
  const bool endsWithExitScreen =
      out.size() >= screen.size() &&
      out.compare(out.size() - screen.size(), screen.size(), screen) == 0;
  if (!end.stopped) {
    require(end.exitStatus == 0, "a normal end returns 0");
    require(err.empty(), "standard error after a normal end", err);
    require(endsWithExitScreen, "a normal end ends with the exit screen");
  } else {
    std::vector<std::string> report = checkedReport(err, end);
    int channel = reportedChannel(report);
    require(channel == 5 || channel == 13, "a run in memory fails on channel 5 or 13", err);
    if (channel == 13) {
      require(report[0].find(", file \"") != std::string::npos, "the file is named", err);
    }
  }
  require(readWholeFile("ro") == fileBytes, "the read-only file was changed");
  struct stat dir {};
  require(::stat("dir", &dir) == 0 && S_ISDIR(dir.st_mode), "the directory is gone");
  require(lowestFreeDescriptor() == freeBefore, "a file descriptor was left open");
  record.files = directorySnapshot();
  return record;
}

bool sameRun(const RunRecord& a, const RunRecord& b) {
  return a.out == b.out && a.err == b.err && a.end.stopped == b.end.stopped &&
         a.end.exitStatus == b.end.exitStatus && a.files == b.files;
}

} // namespace
} // namespace torivect::fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace torivect::fuzzing;
  originalDirectory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  require(originalDirectory >= 0, "cannot open the working directory");
  if (const char* base = std::getenv("TMPDIR"); base != nullptr && *base != '\0') {
    temporaryBase = base;
  }
  // Read once, before any run: the exit screen as the session transcripts record it.
  require(!torivect::testing::exitScreen().empty(),
          "the exit screen of the transcripts cannot be read");
  ::umask(022);
  torivect::setDataFileSystem({confinedOpen, confinedFacts, confinedSameFile});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torivect::fuzzing;
  static unsigned long count = 0;
  RunRecord first = runOnce(data, size);
  if (++count % 8 == 0) {
    RunRecord second = runOnce(data, size);
    require(sameRun(first, second), "a second run of the same input differs",
            first.err + "----\n" + second.err);
  }
  return 0;
}
