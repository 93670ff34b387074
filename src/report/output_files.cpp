#include "report/output_files.h"

#include "report/shown_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <utility>
#include <vector>

#include "textio/channels.h"
#include "textio/platform_io.h"

namespace torivect::report {
namespace {

constexpr std::size_t kOutputBlock = 1 << 16;

// The output files of the run, in the order begun, with what the signal handler needs of
// each: a run ended by a signal (an interrupt at the terminal) may only remove names it
// already holds, each relative to its directory. A pending name is set, under held signals,
// once its file exists and is the run's own, and cleared, under held signals, once the file
// has its own name. A fixed array, so that the references handed out stay valid as files
// are added and the handler never sees one move.
constexpr std::size_t kMaxOutputFiles = 64;
struct PendingOutput {
  OutputFile file;
  volatile int directory = -1;
  const char* volatile name = nullptr;
};
PendingOutput pendingOutputs[kMaxOutputFiles];
std::size_t outputCount = 0;

// The outputs begun so far.
std::span<PendingOutput> outputs() {
  return std::span<PendingOutput>(pendingOutputs, outputCount);
}

// A replaced file's bytes are started to disk every so many: the sync before the renames then
// waits for the last of them only, not for the whole of a CSV of a gigabyte.
constexpr std::int64_t kWritebackStep = std::int64_t{8} << 20;

void writeOut(OutputFile& file, std::string_view bytes) {
  if (!writeAll(OutputChannel{file.fd, nullptr}, bytes)) {
    failRun(systemMessage(file.path, errno));
  }
  file.written += static_cast<std::int64_t>(bytes.size());
  if (!file.direct && file.written - file.writeback >= kWritebackStep) {
    startWriteback(file.fd, file.writeback, file.written - file.writeback);
    file.writeback = file.written;
  }
}

void flush(OutputFile& file) {
  writeOut(file, file.buffer);
  file.buffer.clear();
}

extern "C" void removePendingAndEnd(int signal) {
  for (PendingOutput& pending : pendingOutputs) {
    const char* name = pending.name;
    if (name != nullptr) {
      removeFileAt(pending.directory, name);
    }
  }
  endBySignal(signal);
}

void watchPendingNames() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    onEndingSignals(removePendingAndEnd);
  }
}

// The standard stream (1 or 2) that already writes to this file, or -1.
int standardStreamOf(const std::string& path) {
  for (int fd : {1, 2}) {
    if (namesOpenFile(path, fd)) {
      return fd;
    }
  }
  return -1;
}

// Opens an output that is written in place: a duplicate of the standard stream that writes
// to it (so the two keep one file position), or the named device or pipe itself.
int openDirectOutput(const std::string& path) {
  const int stream = standardStreamOf(path);
  if (stream >= 0) {
    return duplicateDescriptor(stream);
  }
  return openFileDescriptor(path, FileOpening::WriteOnly);
}

// A path as its directory part and its last name ("." for a name without a slash).
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Where the output named `path` lives: the directory and name of the file a rename replaces,
// following symbolic links (a dangling one leads to the file to create). Sets `old` to what
// the file found there keeps; returns 0, or the error that keeps the output from being
// placed.
int locateOutput(const std::string& path, OutputFile& file, bool& exists, FileKeeping& old) {
  constexpr int kMaxLinks = 40; // as the system follows them
  if (path.empty()) {
    return ENOENT;
  }
  auto [directoryPath, name] = splitPath(path);
  int directory = openDirectory(kCurrentDirectory, directoryPath);
  if (directory < 0) {
    return errno;
  }
  for (int links = 0;; ++links) {
    int error = 0;
    FileFacts facts;
    bool link = false;
    if (name.empty()) {
      error = EISDIR;
    } else if (!entryFacts(directory, name, facts, link, old)) {
      if (errno == ENOENT) {
        exists = false;
        break;
      }
      error = errno;
    } else if (!link) {
      exists = true;
      break;
    } else if (links == kMaxLinks) {
      error = ELOOP;
    }
    std::string target;
    if (error == 0 && !readLinkAt(directory, name, target)) {
      error = errno;
    }
    int next = -1;
    if (error == 0) {
      auto [targetDirectory, targetName] = splitPath(target);
      next = openDirectory(directory, targetDirectory);
      error = next < 0 ? errno : 0;
      name = targetName;
    }
    closeDirectory(directory);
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
  if (!randomBytes(bytes, sizeof bytes)) {
    std::uint64_t seed = std::uint64_t{processNumber()} * 2654435761U +
                         static_cast<std::uint64_t>(std::time(nullptr)) + attempt * 40503ULL;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(seed);
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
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
int createTemporary(PendingOutput& pending) {
  constexpr unsigned kAttempts = 100;
  OutputFile& file = pending.file;
  holdEndingSignals();
  int fd = -1;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    file.temporaryName = temporaryName(attempt);
    fd = createNewFileAt(file.directory, file.temporaryName);
    if (fd >= 0 || errno != EEXIST) {
      break;
    }
  }
  const int error = errno;
  if (fd >= 0) {
    pending.directory = file.directory;
    pending.name = file.temporaryName.c_str();
  } else {
    file.temporaryName.clear();
  }
  releaseEndingSignals();
  errno = error;
  return fd;
}

} // namespace

std::string systemMessage(std::string_view name, int error) {
  return shownName(name) + ": " + std::strerror(error);
}

OutputFile& beginOutputFile(const std::string& path) {
  if (outputCount >= kMaxOutputFiles) {
    failRun(shownName(path) + ": too many output files");
  }
  watchPendingNames();
  PendingOutput& pending = pendingOutputs[outputCount++];
  OutputFile& added = pending.file;
  added.path = path;
  FileFacts target;
  if (fileFactsByName(path, target) && (!target.regular || standardStreamOf(path) >= 0)) {
    added.direct = true;
    added.fd = openDirectOutput(path);
    if (added.fd < 0) {
      failRun(systemMessage(path, errno));
    }
    return added;
  }
  bool exists = false;
  FileKeeping old;
  if (int error = locateOutput(path, added, exists, old); error != 0) {
    failRun(systemMessage(path, error));
  }
  added.fd = createTemporary(pending);
  if (added.fd < 0) {
    failRun(systemMessage(path, errno));
  }
  if (exists ? !keepWhatTheFileWas(added.fd, old) : !giveCreationMode(added.fd)) {
    failRun(systemMessage(path, errno));
  }
  return added;
}

void writeOutput(OutputFile& file, std::string_view bytes) {
  if (bytes.size() < kOutputBlock) {
    file.buffer += bytes;
    if (file.buffer.size() >= kOutputBlock) {
      flush(file);
    }
    return;
  }
  // A whole plot or page is written as it is: copied into the buffer, it would leave the
  // buffer that large for the rest of the run.
  flush(file);
  writeOut(file, bytes);
}

void appendedToBuffer(OutputFile& file) {
  if (file.buffer.size() >= kOutputBlock) {
    flush(file);
  }
}

void finishOutputFiles(std::string_view summary) {
  for (PendingOutput& pending : outputs()) {
    OutputFile& file = pending.file;
    flush(file);
    if (!file.direct && !syncFile(file.fd)) {
      failRun(systemMessage(file.path, errno));
    }
    int fd = file.fd;
    file.fd = -1;
    if (closeFileDescriptor(fd) != 0) {
      failRun(systemMessage(file.path, errno));
    }
  }
  writeStandardOutput(summary);

  // From the first rename to the last, a signal waits: the outputs change as one set.
  holdEndingSignals();
  std::string replaced;
  for (PendingOutput& pending : outputs()) {
    OutputFile& file = pending.file;
    if (file.direct) {
      continue;
    }
    if (!renameAt(file.directory, file.temporaryName, file.name)) {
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
  std::vector<int> synced;
  for (PendingOutput& pending : outputs()) {
    const OutputFile& file = pending.file;
    if (file.direct) {
      continue;
    }
    bool seen = false;
    for (int done : synced) {
      seen |= sameDirectory(done, file.directory);
    }
    synced.push_back(file.directory);
    if (int error = seen ? 0 : syncDirectory(file.directory); error != 0) {
      failRun(systemMessage(file.path, error) +
              " (replaced, but its directory may not be on disk yet)");
    }
  }
  releaseEndingSignals();
}

void writeStandardOutput(std::string_view text) {
  if (!writeAll(OutputChannel{1, nullptr}, text)) {
    failRun(systemMessage("standard output", errno));
  }
}

void failRun(std::string_view message) {
  std::string line(message);
  line += '\n';
  (void)writeAll(OutputChannel{2, nullptr}, line);
  for (PendingOutput& pending : outputs()) {
    OutputFile& file = pending.file;
    if (file.fd >= 0) {
      (void)closeFileDescriptor(file.fd);
      file.fd = -1;
    }
    if (!file.temporaryName.empty()) {
      removeFileAt(file.directory, file.temporaryName.c_str());
    }
  }
  std::_Exit(2);
}

} // namespace torivect::report
