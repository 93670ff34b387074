#pragma once
// Data files of the batch run: one input file read row by row, one output file written record
// by record. Only one data file is open at a time.
//
// A file is named by a name field: its trailing blanks are removed and nothing else is
// changed, so the name is relative to the working directory and is never expanded. The open
// knows its use (input or output):
// - An existing file marked read-only (POSIX: its mode has no write permission bit, judged
//   from the mode, so that root behaves like any user) is opened for reading only.
// - An existing input that is not a regular file (a FIFO, a device) is opened for reading
//   only, so that a FIFO reaches its end when its writer closes it.
// - An existing FIFO output is opened for writing only: the open waits for a reader, as a
//   shell's redirection does, and the records reach it.
// - Every other name is opened for reading and writing, a missing file being created empty
//   (mode 0666 less the umask), for either use.
// An existing file that refuses reading and writing for lack of permission (POSIX: EACCES,
// EROFS, EPERM for an immutable or append-only attribute, ETXTBSY for a running program) is
// opened for reading only. No lock is taken: other processes may use the file at the same time.
//
// Records are collected in a buffer and handed to the system in blocks of whole records: at
// most kOutputBufferSize bytes a write to a regular file (585 records of 14 bytes, 8190
// bytes), at most PIPE_BUF bytes to anything else (292 records, 4088 bytes, to a pipe or
// FIFO, where a write of that size is atomic), so that a process killed between two writes
// leaves whole records only. (A record longer than a block is written in pieces.) The first
// record of an opened file is written at once and a regular file is cut off right after it,
// so the file then holds exactly the new records. Every failure ends the program through
// fatalIoStop on channel 13 with the file name; a stop while a file is open writes it out and
// closes it. A regular output file whose write failed or was cut short is first cut back to
// the end of its last whole record (to 0 bytes when not even the first one got through), so
// it never ends in a torn record; a refused write names the first record that did not reach
// the file (for a pipe or device: the records in the bytes it took, plus one).
//
// An output that is the same regular file as the process's standard output or standard
// error is refused at opening, before any record: the screens or the report would be written
// into the records.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/line_input.h"
#include "textio/line_source.h"
#include "textio/platform_io.h"

namespace torivect {

inline constexpr std::size_t kOutputBufferSize = 8 * 1024;

enum class DataFileAccess { ReadWrite, ReadOnly };

enum class DataFileUse { Input, Output };

// How data-file names reach the file system. The program leaves these at their defaults, the
// platform's functions, which take the name as given, relative to the working directory. A
// caller that must keep every file inside one directory (a fuzz driver) installs its own.
// Each fails as its default does: -1 or false with errno set.
struct DataFileSystem {
  int (*open)(const std::string& name, FileOpening opening) = nullptr;
  bool (*factsByName)(const std::string& name, FileFacts& facts) = nullptr;
  bool (*sameFile)(const std::string& first, const std::string& second) = nullptr;
};

// Installs the functions; a null member restores that default.
void setDataFileSystem(const DataFileSystem& fileSystem);

// The system side of an open data file: the descriptor and the records not yet written. It
// lives on the heap so that its address, which the open-file owner holds for the fatal stop
// while the file is open, stays put when the DataFile is moved.
struct DataFileHandle {
  int fd = -1;
  bool regularFile = false;                  // only a regular file has a length that can be cut
  std::unique_ptr<char[], FreeBlock> buffer; // from malloc: see FreeBlock
  std::size_t buffered = 0;
  std::size_t blockSize = kOutputBufferSize; // the most bytes of whole records one write hands over
  std::int64_t recordsTaken = 0;             // whole records the system has taken
  // Regular output files: the file offset of the buffer's first byte, and the offset just past
  // the last whole record the system has taken. After a refused or short write, cutTo is where
  // the file is to be cut back (-1: no cut pending).
  std::int64_t bufferOffset = 0;
  std::int64_t wholeRecordsEnd = 0;
  std::int64_t cutTo = -1;

  DataFileHandle() = default;
  DataFileHandle(const DataFileHandle&) = delete;
  DataFileHandle& operator=(const DataFileHandle&) = delete;
  // A handle dropped while still open (only when a stop handler unwinds) is
  // released quietly and no longer known to the open-file owner.
  ~DataFileHandle();
};

struct DataFile {
  // The line state for reading; channel 13, named by the file name. Its channel reads the
  // handle's descriptor.
  LineSource source;
  DataFileAccess access = DataFileAccess::ReadWrite;
  std::unique_ptr<DataFileHandle> handle;
  bool firstRecordPending = true; // set at opening, cleared by the first record
  std::int64_t recordsWritten = 0;
};

// The file name of a name field: the field without its trailing blanks.
std::string_view dataFileName(const NameField& field);

// Opens (or creates) the named file for the given use, positioned at its start, and hands it
// to the open-file owner, whose clean-up the fatal stop runs. Precondition: no other data file
// is open.
DataFile openDataFile(const NameField& nameField, DataFileUse use);

// Appends the record text and CR LF. "Cannot write to file opened for READ" on a file opened
// for reading only. The record text holds no LF (a record's end is found by its LF when a
// write is cut short).
void writeDataRecord(DataFile& file, std::string_view record);

// Writes out what is buffered and releases the file; the file is always kept.
void closeDataFile(DataFile& file);

// Writes out and closes the open data file, if one is open, without any report (a failure at
// this point adds none; a record torn by a failed write is cut back first). The fatal stop's
// clean-up; also for handlers that write a report of their own.
void closeOpenDataFile();

// Whether both names denote one existing file (same device and inode), whatever the names.
bool sameExistingFile(const NameField& first, const NameField& second);

} // namespace torivect
