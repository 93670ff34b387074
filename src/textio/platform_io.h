#pragma once
// The operating system's side of the program's I/O, in one place: byte reads and writes on
// descriptors, opening, inspecting, positioning and cutting data files, and the process's
// standard streams. POSIX systems and Windows (MinGW-w64) are served; every other source
// file is the same on both.
//
// Failures come back as -1 (or false) with errno set, so that the caller reports
// std::strerror(errno), the C runtime's own description, through the fatal stop.

#include <cstddef>
#include <cstdint>
#include <string>

namespace torivect {

// Puts /dev/null (NUL on Windows) on each of the descriptors 0, 1 and 2 that the process was
// started without, opened the wrong way round (0 for writing only, 1 and 2 for reading only),
// so that no file the program opens later takes a standard stream's number, and a read or
// write there still fails with "Bad file descriptor" as on the closed descriptor. Call it
// before anything else is opened.
void reserveStandardDescriptors();

// Makes the standard streams byte streams: no line-end translation (Windows opens them in
// text mode, which would turn every LF into CR LF and take CRs out of the input), and a
// closed output pipe or a file-size limit comes back as a failed write ("Broken pipe", "File
// too large") rather than a signal that ends the process without the report (POSIX).
void prepareStandardStreams();

// One read or write call: the count moved (0: end of the input), or -1 with errno. A
// descriptor in non-blocking mode (a standard stream inherited so) that has nothing to read
// or no room to write is waited for (poll) rather than reported as EAGAIN.
std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size);
std::ptrdiff_t writeSome(int fd, const char* bytes, std::size_t size);

// One write to a regular file that an interrupt, termination or hang-up signal does not cut
// short: those signals are held back for the call and take effect right after it (POSIX; a
// signal that ends the process could otherwise leave a block written in part). Only for
// regular files, whose writes never wait for another process. Otherwise as writeSome.
std::ptrdiff_t writeSomeUncut(int fd, const char* bytes, std::size_t size);

enum class FileOpening {
  ReadWriteCreate,
  ReadOnly,
  WriteOnly,     // a FIFO output: waits for its reader
  ReadOnlyNoWait // never read: a FIFO does not wait for a writer
};

// Opens a file in binary mode, shared with other processes and without a lock, not handed
// to child processes; ReadWriteCreate creates a missing file empty. Returns the descriptor.
int openFileDescriptor(const std::string& name, FileOpening opening);
int closeFileDescriptor(int fd);

struct FileFacts {
  bool directory = false;
  bool regular = false;  // a regular file: it has a length that can be cut
  bool fifo = false;     // a named pipe (POSIX)
  bool readOnly = false; // no write permission bit (POSIX) or the read-only attribute
};

// Facts about an existing file by name or by open descriptor; false with errno when the
// file is not there or cannot be looked up.
bool fileFactsByName(const std::string& name, FileFacts& facts);
bool fileFactsByDescriptor(int fd, FileFacts& facts);

// Moves to the start of the file; the current position; cuts the file off at a length.
bool seekToStart(int fd);
std::int64_t currentPosition(int fd);
bool truncateFile(int fd, std::int64_t length);

// Whether two open descriptors refer to one file (device and inode, or volume serial number
// and file index); false when either cannot be looked up.
bool sameOpenFile(int fd, int other);

// The most bytes one write to a pipe moves atomically (PIPE_BUF): a write of at most this
// many either goes in whole or not at all, also when a signal ends the writer.
std::size_t atomicPipeWriteSize();

// Whether both names denote one existing file, however they are spelt (device and inode, or
// volume serial number and file index).
bool sameFile(const std::string& first, const std::string& second);

// Whether errno says that an existing file refused reading and writing for lack of
// permission, a read-only file system, an immutable or append-only attribute or a running
// program (so that reading only is the thing to try).
bool refusedForPermission(int error);

} // namespace torivect
