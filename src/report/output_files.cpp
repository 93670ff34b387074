#include "report/output_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <sys/stat.h>
#include <unistd.h>

namespace torivect::report {
namespace {

constexpr std::size_t kOutputBlock = 1 << 16;

// A list, so that the references handed out stay valid as files are added.
std::list<OutputFile>& outputFiles() {
  static std::list<OutputFile> files;
  return files;
}

bool writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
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

// The temporary names, for a run ended by a signal (an interrupt at the terminal): the handler
// may only unlink names it already holds. Set before the name can exist on disk, cleared
// (under blocked signals) once the file has its own name.
constexpr std::size_t kMaxOutputFiles = 8;
const char* volatile pendingNames[kMaxOutputFiles] = {};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingAndEnd(int signal) {
  for (const char* volatile& name : pendingNames) {
    if (name != nullptr) {
      ::unlink(name);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void watchPendingNames() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  for (int signal : kEndingSignals) {
    std::signal(signal, removePendingAndEnd);
  }
}

void setPendingName(std::size_t slot, const char* name) {
  sigset_t blocked;
  sigset_t before;
  sigemptyset(&blocked);
  for (int signal : kEndingSignals) {
    sigaddset(&blocked, signal);
  }
  ::sigprocmask(SIG_BLOCK, &blocked, &before);
  pendingNames[slot] = name;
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

} // namespace

std::string systemMessage(std::string_view name, int error) {
  return std::string(name) + ": " + std::strerror(error);
}

OutputFile& beginOutputFile(const std::string& path) {
  const std::size_t slot = outputFiles().size();
  if (slot >= kMaxOutputFiles) {
    failRun(path + ": too many output files");
  }
  watchPendingNames();
  outputFiles().emplace_back();
  OutputFile& added = outputFiles().back();
  added.path = path;
  added.finalPath = path;
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    if (!S_ISREG(target.st_mode) || standardStreamOf(target) >= 0) {
      added.direct = true;
      added.fd = openDirectOutput(path, target);
      if (added.fd < 0) {
        failRun(systemMessage(path, errno));
      }
      return added;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* real = ::realpath(path.c_str(), nullptr)) {
        added.finalPath = real;
        std::free(real);
      }
    }
  }
  added.temporaryPath = added.finalPath + ".tmp-XXXXXX";
  setPendingName(slot, added.temporaryPath.c_str());
  int fd = ::mkstemp(added.temporaryPath.data());
  if (fd < 0) {
    added.temporaryPath.clear();
    failRun(systemMessage(path, errno));
  }
  added.fd = fd;
  if (::fchmod(fd, creationMode()) != 0) {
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

void finishOutputFiles() {
  for (OutputFile& file : outputFiles()) {
    flush(file);
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) {
      failRun(systemMessage(file.path, errno));
    }
  }
  std::size_t slot = 0;
  for (OutputFile& file : outputFiles()) {
    if (file.direct) {
      ++slot;
      continue;
    }
    if (::rename(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) {
      failRun(systemMessage(file.path, errno));
    }
    setPendingName(slot++, nullptr);
    file.temporaryPath.clear();
  }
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
    if (!file.temporaryPath.empty()) {
      ::unlink(file.temporaryPath.c_str());
    }
  }
  std::_Exit(2);
}

} // namespace torivect::report
