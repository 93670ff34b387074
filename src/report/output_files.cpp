#include "report/output_files.h"

#include "report/shown_text.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace torivect::report {
namespace {

constexpr std::size_t kOutputBlock = 1 << 16;

// A list, so that the references handed out stay valid as files are added.
std::list<OutputFile>& outputFiles() {
  static std::list<OutputFile> files;
  return files;
}

// Waits until the descriptor takes more bytes: an output inherited with O_NONBLOCK (a pipe
// or terminal shared with a program that set it) refuses a write it cannot take at once.
bool waitUntilWritable(int fd) {
  struct pollfd ready {};
  ready.fd = fd;
  ready.events = POLLOUT;
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!waitUntilWritable(fd)) {
          return false;
        }
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void flush(OutputFile& file) {
  if (!writeFully(file.fd, file.buffer)) {
    failRun(systemMessage(file.path, errno));
  }
  file.buffer.clear();
}

// The temporary files, for a run ended by a signal (an interrupt at the terminal): the
// handler may only unlink names it already holds, each relative to its directory's
// descriptor. A slot is set, under blocked signals, once its file exists and is the run's
// own, and cleared, under blocked signals, once the file has its own name.
constexpr std::size_t kMaxOutputFiles = 8;
struct PendingName {
  volatile int directory = -1;
  const char* volatile name = nullptr;
};
PendingName pendingNames[kMaxOutputFiles];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

extern "C" void removePendingAndEnd(int signal) {
  for (PendingName& pending : pendingNames) {
    const char* name = pending.name;
    if (name != nullptr) {
      ::unlinkat(pending.directory, name, 0);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A signal ignored when the run started (nohup, a shell's background job) stays ignored:
// the handler only ever replaces the default action.
void watchPendingNames() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  for (int signal : kEndingSignals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 ||
        ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)) {
      continue;
    }
    struct sigaction handler {};
    handler.sa_handler = removePendingAndEnd;
    handler.sa_mask = endingSignals();
    handler.sa_flags = SA_RESTART;
    ::sigaction(signal, &handler, nullptr);
  }
}

// The signals that end a run, held back while the pending names change or the outputs are
// renamed; the mask before is restored by `release`.
sigset_t holdEndingSignals() {
  sigset_t blocked = endingSignals();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &blocked, &before);
  return before;
}

void release(const sigset_t& before) {
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The mode a newly created file gets: 0666 less the umask.
mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The standard stream (1 or 2) that already writes to this file, or -1.
int standardStreamOf(const struct stat& target) {
  for (int fd : {1, 2}) {
    struct stat stream {};
    if (::fstat(fd, &stream) == 0 && stream.st_dev == target.st_dev &&
        stream.st_ino == target.st_ino) {
      return fd;
    }
  }
  return -1;
}

// Opens an output that is written in place: a duplicate of the standard stream that writes
// to it (so the two keep one file position), or the named device or pipe itself.
int openDirectOutput(const std::string& path, const struct stat& target) {
  const int stream = standardStreamOf(target);
  if (stream >= 0) {
    return ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
  }
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

// A path as its directory part and its last name ("." for a name without a slash).
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// A descriptor of the directory, relative to `at`. A directory that may be written but not
// listed still holds the output: its descriptor then only names files.
int openDirectory(int at, const std::string& path) {
  int fd = ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return fd;
}

// The target of the symbolic link `name` in the directory, or false with errno set.
bool readLink(int directory, const std::string& name, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(directory, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
      return false;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target = buffer.substr(0, static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where the output named `path` lives: the directory and name of the file a rename replaces,
// following symbolic links (a dangling one leads to the file to create). Sets `old` to the
// file found there; returns 0, or the error that keeps the output from being placed.
int locateOutput(const std::string& path, OutputFile& file, bool& exists, struct stat& old) {
  constexpr int kMaxLinks = 40; // as the system follows them
  if (path.empty()) {
    return ENOENT;
  }
  auto [directoryPath, name] = splitPath(path);
  int directory = openDirectory(AT_FDCWD, directoryPath);
  if (directory < 0) {
    return errno;
  }
  for (int links = 0;; ++links) {
    int error = 0;
    if (name.empty()) {
      error = EISDIR;
    } else if (::fstatat(directory, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) {
        exists = false;
        break;
      }
      error = errno;
    } else if (!S_ISLNK(old.st_mode)) {
      exists = true;
      break;
    } else if (links == kMaxLinks) {
      error = ELOOP;
    }
    std::string target;
    if (error == 0 && !readLink(directory, name, target)) {
      error = errno;
    }
    int next = -1;
    if (error == 0) {
      auto [targetDirectory, targetName] = splitPath(target);
      next = openDirectory(directory, targetDirectory);
      error = next < 0 ? errno : 0;
      name = targetName;
    }
    ::close(directory);
    if (error != 0) {
      return error;
    }
    directory = next;
  }
  file.directory = directory;
  file.name = name;
  return 0;
}

// A fresh name for a temporary file: 16 bytes, so that it fits beside a name of any legal
// length.
std::string temporaryName(unsigned attempt) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kRandomLetters = 6;
  unsigned char bytes[kRandomLetters] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    auto seed = static_cast<unsigned long>(::getpid()) * 2654435761UL +
                static_cast<unsigned long>(std::time(nullptr)) + attempt * 40503UL;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(seed);
      seed = seed * 6364136223846793005UL + 1442695040888963407UL;
      byte = static_cast<unsigned char>(byte ^ (seed >> 33));
    }
  }
  std::string name = ".torivect-";
  for (unsigned char byte : bytes) {
    name += kLetters[byte % (sizeof kLetters - 1)];
  }
  return name;
}

// Creates the temporary file of the output in its directory and hands its name to the
// signal handler; returns the descriptor, or -1 with errno set.
int createTemporary(OutputFile& file, std::size_t slot) {
  constexpr unsigned kAttempts = 100;
  sigset_t before = holdEndingSignals();
  int fd = -1;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    file.temporaryName = temporaryName(attempt);
    fd = ::openat(file.directory, file.temporaryName.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      break;
    }
  }
  const int error = errno;
  if (fd >= 0) {
    pendingNames[slot].directory = file.directory;
    pendingNames[slot].name = file.temporaryName.c_str();
  } else {
    file.temporaryName.clear();
  }
  release(before);
  errno = error;
  return fd;
}

// Gives the new file what the old one was: owner, group and permission bits. Where the
// owner cannot be kept the new file is the run's own (without a set-user-ID bit), and where
// the group cannot be kept either, only the owner may read it.
bool keepWhatTheFileWas(int fd, const struct stat& old) {
  auto mode = static_cast<mode_t>(old.st_mode & 07777);
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    mode &= static_cast<mode_t>(~S_ISUID);
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      mode &= static_cast<mode_t>(~(S_ISGID | S_IRWXG | S_IRWXO));
    }
  }
  return ::fchmod(fd, mode) == 0;
}

// Writes a directory's entries to disk. A directory that cannot be synced by its nature (a
// file system without it, a directory that may not be read) is no failure.
int syncDirectory(int directory) {
  int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return errno == EACCES ? 0 : errno;
  }
  int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  ::close(fd);
  return error;
}

} // namespace

std::string systemMessage(std::string_view name, int error) {
  return shownName(name) + ": " + std::strerror(error);
}

OutputFile& beginOutputFile(const std::string& path) {
  const std::size_t slot = outputFiles().size();
  if (slot >= kMaxOutputFiles) {
    failRun(shownName(path) + ": too many output files");
  }
  watchPendingNames();
  outputFiles().emplace_back();
  OutputFile& added = outputFiles().back();
  added.path = path;
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 &&
      (!S_ISREG(target.st_mode) || standardStreamOf(target) >= 0)) {
    added.direct = true;
    added.fd = openDirectOutput(path, target);
    if (added.fd < 0) {
      failRun(systemMessage(path, errno));
    }
    return added;
  }
  bool exists = false;
  struct stat old {};
  if (int error = locateOutput(path, added, exists, old); error != 0) {
    failRun(systemMessage(path, error));
  }
  added.fd = createTemporary(added, slot);
  if (added.fd < 0) {
    failRun(systemMessage(path, errno));
  }
  if (exists ? !keepWhatTheFileWas(added.fd, old) : ::fchmod(added.fd, creationMode()) != 0) {
    failRun(systemMessage(path, errno));
  }
  return added;
}

void writeOutput(OutputFile& file, std::string_view bytes) {
  file.buffer += bytes;
  if (file.buffer.size() >= kOutputBlock) {
    flush(file);
  }
}

void finishOutputFiles(std::string_view summary) {
  for (OutputFile& file : outputFiles()) {
    flush(file);
    if (!file.direct && ::fsync(file.fd) != 0) {
      failRun(systemMessage(file.path, errno));
    }
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) {
      failRun(systemMessage(file.path, errno));
    }
  }
  writeStandardOutput(summary);

  // From the first rename to the last, a signal waits: the outputs change as one set.
  sigset_t before = holdEndingSignals();
  std::string replaced;
  std::size_t slot = 0;
  for (OutputFile& file : outputFiles()) {
    PendingName& pending = pendingNames[slot++];
    if (file.direct) {
      continue;
    }
    if (::renameat(file.directory, file.temporaryName.c_str(), file.directory, file.name.c_str()) !=
        0) {
      std::string message = systemMessage(file.path, errno);
      if (!replaced.empty()) {
        message += "; already replaced: " + replaced;
      }
      failRun(message);
    }
    pending.name = nullptr;
    file.temporaryName.clear();
    replaced += (replaced.empty() ? "" : ", ") + shownName(file.path);
  }
  std::vector<struct stat> synced;
  for (OutputFile& file : outputFiles()) {
    if (file.direct) {
      continue;
    }
    struct stat directory {};
    bool seen = false;
    if (::fstat(file.directory, &directory) == 0) {
      for (const struct stat& done : synced) {
        seen |= done.st_dev == directory.st_dev && done.st_ino == directory.st_ino;
      }
      synced.push_back(directory);
    }
    if (int error = seen ? 0 : syncDirectory(file.directory); error != 0) {
      failRun(systemMessage(file.path, error) +
              " (replaced, but its directory may not be on disk yet)");
    }
  }
  release(before);
}

void writeStandardOutput(std::string_view text) {
  if (!writeFully(1, text)) {
    failRun(systemMessage("standard output", errno));
  }
}

void failRun(std::string_view message) {
  std::string line(message);
  line += '\n';
  (void)writeFully(2, line);
  for (OutputFile& file : outputFiles()) {
    if (file.fd >= 0) {
      ::close(file.fd);
      file.fd = -1;
    }
    if (!file.temporaryName.empty()) {
      ::unlinkat(file.directory, file.temporaryName.c_str(), 0);
    }
  }
  std::_Exit(2);
}

} // namespace torivect::report
