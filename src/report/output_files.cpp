#include "report/output_files.h"

#include <cerrno>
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

// The mode a newly created file gets: 0666 less the umask.
mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

std::string systemMessage(std::string_view name, int error) {
  return std::string(name) + ": " + std::strerror(error);
}

OutputFile& beginOutputFile(const std::string& path) {
  OutputFile file;
  file.path = path;
  std::string pattern = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    failRun(systemMessage(path, errno));
  }
  file.fd = fd;
  file.temporaryPath = pattern;
  outputFiles().push_back(std::move(file));
  OutputFile& added = outputFiles().back();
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
  for (OutputFile& file : outputFiles()) {
    if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) {
      failRun(systemMessage(file.path, errno));
    }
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
