#pragma once
// Data files of the batch run: one input file read row by row, one output file written record
// by record. Only one data file is open at a time.
//
// A file is named by a name field: its trailing blanks are removed and nothing else is
// changed, so the name is relative to the working directory and is never expanded. An
// existing file whose mode has no write permission bit is opened for reading only (judged from
// the mode, so that root behaves like any user); every other name is opened for reading and
// writing, a missing file being created empty (mode 0666 less the umask). An existing file
// that refuses reading and writing with EACCES or EROFS is opened for reading only. No lock is
// taken: other processes may use the file at the same time.
//
// Records are collected in a buffer and handed to the system in blocks. The first record of
// an opened file is written at once and a regular file is cut off right after it, so the file
// then holds exactly the new records. Every failure ends the program through fatalIoStop on
// channel 13 with the file name; a stop while a file is open writes it out and closes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "textio/line_input.h"
#include "textio/line_source.h"

namespace torivect {

inline constexpr std::size_t kOutputBufferSize = 8 * 1024;

enum class DataFileAccess { ReadWrite, ReadOnly };

// The system side of an open data file: the descriptor and the records not yet written. It
// lives on the heap so that its address, which the fatal stop holds while the file is open,
// stays put when the DataFile is moved.
struct DataFileHandle {
  int fd = -1;
  bool regularFile = false;                  // only a regular file has a length that can be cut
  std::unique_ptr<char[], FreeBlock> buffer; // from malloc: see FreeBlock
  std::size_t buffered = 0;

  DataFileHandle() = default;
  DataFileHandle(const DataFileHandle&) = delete;
  DataFileHandle& operator=(const DataFileHandle&) = delete;
  // A handle dropped while still open (only when a stop unwinds in the fuzz build) is
  // released quietly and no longer known to the fatal stop.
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

// Opens (or creates) the named file, positioned at its start, and registers it with the fatal
// stop. Precondition: no other data file is open.
DataFile openDataFile(const NameField& nameField);

// Appends the record text and CR LF. "Cannot write to file opened for READ" on a file opened
// for reading only.
void writeDataRecord(DataFile& file, std::string_view record);

// Writes out what is buffered and releases the file; the file is always kept.
void closeDataFile(DataFile& file);

// Whether both names denote one existing file (same device and inode), whatever the names.
bool sameExistingFile(const NameField& first, const NameField& second);

} // namespace torivect
