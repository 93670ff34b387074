#include "textio/data_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "textio/console.h"
#include "textio/fatal_stop.h"
#include "textio/platform_io.h"

namespace torivect {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";

IoLocation fileLocation(const DataFile& file, std::string_view operation, std::string_view detail) {
  IoLocation where;
  where.operation = operation;
  where.detail = detail;
  where.channel = kDataFileChannel;
  where.fileName = *file.source.fileName();
  where.hasFileName = true;
  return where;
}

[[noreturn]] void failOpen(const DataFile& file, int error) {
  fatalIoStop(StopCause::SystemError, std::strerror(error), fileLocation(file, "openDataFile", {}));
}

DataFileSystem fileSystem{openFileDescriptor, fileFactsByName, sameFile};

// Hands the buffered bytes to the system, retrying short counts and EINTR, and counts the
// whole records it took. On a refusal the bytes not taken are dropped (the system will not
// take them later either), errno is kept for the report, and a regular file is marked to be
// cut back to its last whole record.
bool flushHandle(DataFileHandle& handle) {
  const char* bytes = handle.buffer.get();
  std::size_t taken = 0;
  bool written = true;
  while (taken < handle.buffered) {
    // A pipe takes a block whole or not at all; a file's block must not be cut by a kill.
    std::ptrdiff_t put = handle.regularFile
                             ? writeSomeUncut(handle.fd, bytes + taken, handle.buffered - taken)
                             : writeSome(handle.fd, bytes + taken, handle.buffered - taken);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      if (put == 0) {
        errno = EIO;
      }
      written = false;
      break;
    }
    taken += static_cast<std::size_t>(put);
  }
  const int error = errno;
  std::size_t lastEnd = 0; // just past the last record end (LF) among the bytes taken
  for (std::size_t i = 0; i < taken; ++i) {
    if (bytes[i] == '\n') {
      ++handle.recordsTaken;
      lastEnd = i + 1;
    }
  }
  if (handle.regularFile) {
    std::int64_t end = lastEnd > 0 ? handle.bufferOffset + static_cast<std::int64_t>(lastEnd)
                                   : handle.wholeRecordsEnd;
    if (written) {
      handle.wholeRecordsEnd = end;
      handle.bufferOffset += static_cast<std::int64_t>(handle.buffered);
    } else {
      handle.cutTo = end;
    }
  }
  handle.buffered = 0;
  errno = error;
  return written;
}

// After a refused or short write to a regular file: cuts the file back to the end of its last
// whole record, so that it never ends in a torn one. A failure of the cut adds nothing to the
// report of the write's own failure.
void cutBackTornRecord(DataFileHandle& handle) {
  if (handle.cutTo >= 0) {
    (void)truncateFile(handle.fd, handle.cutTo);
    handle.cutTo = -1;
  }
}

// The one owner of the open data file for the fatal stop (there is at most one open): set at
// opening, cleared at closing and when the handle is dropped.
DataFileHandle* openHandle = nullptr;

void own(DataFileHandle& handle) {
  openHandle = &handle;
  setStopCleanUp(closeOpenDataFile);
}

void disown(const DataFileHandle& handle) {
  if (openHandle == &handle) {
    openHandle = nullptr;
  }
}

std::string recordDetail(std::int64_t record) {
  return "record " + std::to_string(record);
}

// A write the system refused: the torn record is cut back, then the stop names the first
// record that did not reach the file.
[[noreturn]] void failRecordWrite(const DataFile& file, int error) {
  cutBackTornRecord(*file.handle);
  fatalIoStop(StopCause::SystemError, std::strerror(error),
              fileLocation(file, "writeDataRecord", recordDetail(file.handle->recordsTaken + 1)));
}

// A failure around the record being written that is not a refused write (a seek, a cut).
[[noreturn]] void failRecordStep(const DataFile& file, int error) {
  fatalIoStop(StopCause::SystemError, std::strerror(error),
              fileLocation(file, "writeDataRecord", recordDetail(file.recordsWritten + 1)));
}

[[noreturn]] void failClose(const DataFile& file, int error) {
  cutBackTornRecord(*file.handle);
  fatalIoStop(StopCause::SystemError, std::strerror(error),
              fileLocation(file, "closeDataFile", {}));
}

// Appends one record (its text and line end) to the output buffer. A buffer that has no room
// left within a block for the whole record is written out first, so that each write hands
// over whole records; only a record longer than a block is split.
void appendRecord(DataFile& file, std::string_view text) {
  DataFileHandle& handle = *file.handle;
  if (!handle.buffer) {
    handle.buffer.reset(static_cast<char*>(std::malloc(kOutputBufferSize)));
    if (!handle.buffer) {
      fatalMemoryStop(fileLocation(file, "writeDataRecord", {}));
    }
  }
  const std::size_t recordSize = text.size() + kRecordEnd.size();
  if (handle.buffered > 0 && handle.buffered + recordSize > handle.blockSize &&
      !flushHandle(handle)) {
    failRecordWrite(file, errno);
  }
  for (std::string_view bytes : {text, kRecordEnd}) {
    while (!bytes.empty()) {
      std::size_t room = handle.blockSize - handle.buffered;
      std::size_t n = bytes.size() < room ? bytes.size() : room;
      std::memcpy(handle.buffer.get() + handle.buffered, bytes.data(), n);
      handle.buffered += n;
      bytes.remove_prefix(n);
      if (handle.buffered == handle.blockSize && !flushHandle(handle)) {
        failRecordWrite(file, errno);
      }
    }
  }
}

} // namespace

DataFileHandle::~DataFileHandle() {
  disown(*this);
  if (fd >= 0) {
    (void)closeFileDescriptor(fd);
  }
}

std::string_view dataFileName(const NameField& field) {
  std::string_view name = nameFieldText(field);
  std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

void setDataFileSystem(const DataFileSystem& replacement) {
  fileSystem.open = replacement.open != nullptr ? replacement.open : openFileDescriptor;
  fileSystem.factsByName =
      replacement.factsByName != nullptr ? replacement.factsByName : fileFactsByName;
  fileSystem.sameFile = replacement.sameFile != nullptr ? replacement.sameFile : sameFile;
}

DataFile openDataFile(const NameField& nameField, DataFileUse use) {
  DataFile file;
  file.source.name(kDataFileChannel, std::string(dataFileName(nameField)));
  file.source.beginRead("openDataFile", {});
  const std::string& name = *file.source.fileName();

  if (name.find('\0') != std::string::npos) {
    failOpen(file, EINVAL); // the system could only be handed a shorter, different name
  }

  FileFacts before;
  bool exists = fileSystem.factsByName(name, before);
  file.access = exists && before.readOnly ? DataFileAccess::ReadOnly : DataFileAccess::ReadWrite;
  if (use == DataFileUse::Input && exists && !before.regular) {
    file.access = DataFileAccess::ReadOnly; // a FIFO's end comes when its writer closes it
  }
  const bool fifoOutput = use == DataFileUse::Output && exists && before.fifo;
  int fd = -1;
  if (file.access == DataFileAccess::ReadWrite) {
    // A FIFO output's other end belongs to its reader: wait for one, as a shell would.
    fd = fileSystem.open(name, fifoOutput ? FileOpening::WriteOnly : FileOpening::ReadWriteCreate);
    if (fd < 0 && exists && refusedForPermission(errno)) {
      file.access = DataFileAccess::ReadOnly;
    }
  }
  if (file.access == DataFileAccess::ReadOnly) {
    // An output opened for reading only is never read: a FIFO there must not wait for a writer.
    fd = fileSystem.open(name, fifoOutput ? FileOpening::ReadOnlyNoWait : FileOpening::ReadOnly);
  }
  if (fd < 0) {
    failOpen(file, errno);
  }
  FileFacts opened;
  if (!fileFactsByDescriptor(fd, opened) || opened.directory) {
    // A directory opened for reading only: the same refusal reading and writing would give.
    int error = opened.directory ? EISDIR : errno;
    (void)closeFileDescriptor(fd);
    failOpen(file, error);
  }
  // The console's output and error are the process's standard output and error in the
  // program (a test's capture strings have no descriptor).
  const int screen = console().output.sink == nullptr ? console().output.fd : -1;
  const int report = console().error.sink == nullptr ? console().error.fd : -1;
  if (use == DataFileUse::Output && opened.regular &&
      ((screen >= 0 && sameOpenFile(fd, screen)) || (report >= 0 && sameOpenFile(fd, report)))) {
    (void)closeFileDescriptor(fd);
    fatalIoStop(StopCause::OutputOnScreen, "Output file is standard output or standard error",
                fileLocation(file, "openDataFile", {}));
  }

  file.handle.reset(new (std::nothrow) DataFileHandle);
  if (!file.handle) {
    (void)closeFileDescriptor(fd);
    fatalMemoryStop(fileLocation(file, "openDataFile", {}));
  }
  file.handle->fd = fd;
  file.handle->regularFile = opened.regular;
  file.handle->blockSize = opened.regular ? kOutputBufferSize : atomicPipeWriteSize();
  file.handle->recordsTaken = 0;
  file.handle->bufferOffset = 0;
  file.handle->wholeRecordsEnd = 0;
  file.handle->cutTo = -1;
  own(*file.handle);
  file.source.open(ByteChannel{fd, nullptr, 0, 0});
  file.firstRecordPending = true;
  file.recordsWritten = 0;
  return file;
}

void writeDataRecord(DataFile& file, std::string_view record) {
  if (file.access == DataFileAccess::ReadOnly) {
    fatalIoStop(StopCause::ReadOnlyFile, "Cannot write to file opened for READ",
                fileLocation(file, "writeDataRecord", recordDetail(file.recordsWritten + 1)));
  }
  DataFileHandle& handle = *file.handle;
  if (file.firstRecordPending && handle.regularFile && !seekToStart(handle.fd)) {
    failRecordStep(file, errno); // the first record goes to the start
  }
  appendRecord(file, record);
  if (file.firstRecordPending) {
    // The old content beyond the first record goes now, so that the file holds only what
    // this run writes, however long it was.
    if (!flushHandle(handle)) {
      failRecordWrite(file, errno);
    }
    if (handle.regularFile) {
      std::int64_t end = currentPosition(handle.fd);
      if (end < 0 || !truncateFile(handle.fd, end)) {
        failRecordStep(file, errno);
      }
    }
    file.firstRecordPending = false;
  }
  ++file.recordsWritten;
}

void closeDataFile(DataFile& file) {
  DataFileHandle& handle = *file.handle;
  if (handle.buffered > 0 && !flushHandle(handle)) {
    failClose(file, errno);
  }
  disown(handle);
  int fd = handle.fd;
  handle.fd = -1;
  file.source.close();
  // The descriptor is released even when close reports a failure (also after EINTR).
  if (closeFileDescriptor(fd) != 0 && errno != EINTR) {
    failClose(file, errno);
  }
}

void closeOpenDataFile() {
  DataFileHandle* handle = openHandle;
  openHandle = nullptr;
  if (handle == nullptr || handle->fd < 0) {
    return;
  }
  if (handle->buffered > 0 && !flushHandle(*handle)) {
    cutBackTornRecord(*handle);
  }
  (void)closeFileDescriptor(handle->fd);
  handle->fd = -1;
}

bool sameExistingFile(const NameField& first, const NameField& second) {
  return fileSystem.sameFile(std::string(dataFileName(first)), std::string(dataFileName(second)));
}

} // namespace torivect
