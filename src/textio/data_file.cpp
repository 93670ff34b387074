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
  where.fileName = file.source.fileName;
  where.hasFileName = true;
  return where;
}

[[noreturn]] void failOpen(const DataFile& file, int error) {
  fatalIoStop(std::strerror(error), fileLocation(file, "openDataFile", {}));
}

// Hands the buffered bytes to the system. On a refusal the bytes not taken are dropped (the
// system will not take them later either) and errno is kept for the report.
bool flushHandle(DataFileHandle& handle) {
  std::string_view bytes(handle.buffer.get(), handle.buffered);
  handle.buffered = 0;
  return writeAll(OutputChannel{handle.fd, nullptr}, bytes);
}

// The fatal stop's closer: writes out and releases quietly.
void closeQuietly(void* opaque) {
  auto* handle = static_cast<DataFileHandle*>(opaque);
  if (handle->fd < 0) {
    return;
  }
  (void)flushHandle(*handle);
  (void)closeFileDescriptor(handle->fd);
  handle->fd = -1;
}

// The record being written, for the location of a failed write.
std::string recordDetail(const DataFile& file) {
  return "record " + std::to_string(file.recordsWritten + 1);
}

[[noreturn]] void failRecordWrite(const DataFile& file, int error) {
  fatalIoStop(std::strerror(error), fileLocation(file, "writeDataRecord", recordDetail(file)));
}

[[noreturn]] void failClose(const DataFile& file, int error) {
  fatalIoStop(std::strerror(error), fileLocation(file, "closeDataFile", {}));
}

// Appends bytes to the output buffer, writing it out whenever it is full.
void appendBytes(DataFile& file, std::string_view bytes) {
  DataFileHandle& handle = *file.handle;
  if (!handle.buffer) {
    handle.buffer.reset(static_cast<char*>(std::malloc(kOutputBufferSize)));
    if (!handle.buffer) {
      fatalMemoryStop(fileLocation(file, "writeDataRecord", {}));
    }
  }
  while (!bytes.empty()) {
    std::size_t room = kOutputBufferSize - handle.buffered;
    std::size_t n = bytes.size() < room ? bytes.size() : room;
    std::memcpy(handle.buffer.get() + handle.buffered, bytes.data(), n);
    handle.buffered += n;
    bytes.remove_prefix(n);
    if (handle.buffered == kOutputBufferSize && !flushHandle(handle)) {
      failRecordWrite(file, errno);
    }
  }
}

} // namespace

DataFileHandle::~DataFileHandle() {
  unregisterOpenFile(this);
  if (fd >= 0) {
    (void)closeFileDescriptor(fd);
  }
}

std::string_view dataFileName(const NameField& field) {
  std::string_view name = nameFieldText(field);
  std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

DataFile openDataFile(const NameField& nameField) {
  DataFile file;
  file.source.channelNumber = kDataFileChannel;
  file.source.fileName = std::string(dataFileName(nameField));
  file.source.hasFileName = true;
  file.source.operation = "openDataFile";
  const std::string& name = file.source.fileName;

  if (name.find('\0') != std::string::npos) {
    failOpen(file, EINVAL); // the system could only be handed a shorter, different name
  }
#ifdef TORIVECT_FUZZ_BUILD
  // Fuzzing runs in a scratch working directory; names may not leave it.
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    failOpen(file, EACCES);
  }
#endif

  FileFacts before;
  bool exists = fileFactsByName(name, before);
  file.access = exists && before.readOnly ? DataFileAccess::ReadOnly : DataFileAccess::ReadWrite;
  int fd = -1;
  if (file.access == DataFileAccess::ReadWrite) {
    fd = openFileDescriptor(name, FileOpening::ReadWriteCreate);
    if (fd < 0 && exists && refusedForPermission(errno)) {
      file.access = DataFileAccess::ReadOnly;
    }
  }
  if (file.access == DataFileAccess::ReadOnly) {
    fd = openFileDescriptor(name, FileOpening::ReadOnly);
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

  file.handle.reset(new (std::nothrow) DataFileHandle);
  if (!file.handle) {
    (void)closeFileDescriptor(fd);
    fatalMemoryStop(fileLocation(file, "openDataFile", {}));
  }
  file.handle->fd = fd;
  file.handle->regularFile = opened.regular;
  registerOpenFile(file.handle.get(), closeQuietly);
  openLineSource(file.source, ByteChannel{fd, nullptr, 0, 0});
  file.firstRecordPending = true;
  file.recordsWritten = 0;
  return file;
}

void writeDataRecord(DataFile& file, std::string_view record) {
  if (file.access == DataFileAccess::ReadOnly) {
    fatalIoStop("Cannot write to file opened for READ",
                fileLocation(file, "writeDataRecord", recordDetail(file)));
  }
  DataFileHandle& handle = *file.handle;
  if (file.firstRecordPending && handle.regularFile && !seekToStart(handle.fd)) {
    failRecordWrite(file, errno); // the first record goes to the start
  }
  appendBytes(file, record);
  appendBytes(file, kRecordEnd);
  if (file.firstRecordPending) {
    // The old content beyond the first record goes now, so that the file holds only what
    // this run writes, however long it was.
    if (!flushHandle(handle)) {
      failRecordWrite(file, errno);
    }
    if (handle.regularFile) {
      std::int64_t end = currentPosition(handle.fd);
      if (end < 0 || !truncateFile(handle.fd, end)) {
        failRecordWrite(file, errno);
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
  unregisterOpenFile(&handle);
  int fd = handle.fd;
  handle.fd = -1;
  closeLineSource(file.source);
  // The descriptor is released even when close reports a failure (also after EINTR).
  if (closeFileDescriptor(fd) != 0 && errno != EINTR) {
    failClose(file, errno);
  }
}

bool sameExistingFile(const NameField& first, const NameField& second) {
  return sameFile(std::string(dataFileName(first)), std::string(dataFileName(second)));
}

} // namespace torivect
