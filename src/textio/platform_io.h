#pragma once
// The operating system's side of the program's I/O, in one place: byte reads and writes on
// descriptors, opening, inspecting, positioning and cutting data files, replacing files by
// rename, the process's standard streams and the signals that end it. POSIX systems and
// Windows (MinGW-w64) are served; every other source file is the same on both.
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

// ---- Replacing files by rename, for outputs that change as one set.
//
// Files are created, renamed and removed by their names in a directory that is held open,
// so that a path that changes meanwhile cannot move them elsewhere. On POSIX the directory
// is a descriptor (openat and its kin). Windows has no descriptors of directories: there the
// number stands for the directory's path, kept here until closeDirectory, and a symbolic
// link is never reported (its target is opened as the file itself).

// The current directory, as the `at` of openDirectory.
inline constexpr int kCurrentDirectory = -100;

// Opens the directory `path`, relative to the directory `at`. A directory that may be written
// but not listed is opened all the same (POSIX: its descriptor then only names files).
// Returns the directory, or -1 with errno.
int openDirectory(int at, const std::string& path);
void closeDirectory(int directory);

// Whether two open directories are one, however they were reached.
bool sameDirectory(int directory, int other);

// What a file keeps when a new one replaces it: the permission bits, owner and group (POSIX).
struct FileKeeping {
  std::uint32_t mode = 0; // the permission bits with set-user-ID, set-group-ID and sticky
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// Facts about the entry `name` in the directory, a symbolic link not followed: `link` then
// tells so. False with errno when there is no such entry or it cannot be looked up.
bool entryFacts(int directory, const std::string& name, FileFacts& facts, bool& link,
                FileKeeping& keeping);

// The target of the symbolic link `name` in the directory, or false with errno.
bool readLinkAt(int directory, const std::string& name, std::string& target);

// Creates the file `name` in the directory for writing, failing with EEXIST when it is there
// already; only its owner may read it. Returns the descriptor, or -1 with errno.
int createNewFileAt(int directory, const std::string& name);

// Gives the new file what the old one kept. Where the owner cannot be kept the new file is
// the run's own (without a set-user-ID bit), and where the group cannot be kept either, only
// the owner may read it (POSIX; nothing to do on Windows).
bool keepWhatTheFileWas(int fd, const FileKeeping& old);

// Gives a file created by createNewFileAt the permissions a newly created file gets (POSIX:
// 0666 less the umask).
bool giveCreationMode(int fd);

// Renames `from` to `to` in the directory, replacing a file named `to`.
bool renameAt(int directory, const std::string& from, const std::string& to);

// Removes the file `name` in the directory; may be called from a signal handler (POSIX).
void removeFileAt(int directory, const char* name);

// Writes the file's bytes to disk (fsync).
bool syncFile(int fd);
// Starts writing the bytes [offset, offset + length) of the file to disk without waiting for
// them, where the system offers it (Linux): a later syncFile has that much less to wait for.
// Elsewhere nothing; a failure is left to syncFile to find.
void startWriteback(int fd, std::int64_t offset, std::int64_t length);

// Writes a directory's entries to disk: 0, or the error. A directory that cannot be synced
// by its nature (a file system without it, a directory that may not be read, Windows) is no
// failure.
int syncDirectory(int directory);

// Whether the open descriptor writes to the file named `name`.
bool namesOpenFile(const std::string& name, int fd);

// A second descriptor of the same open file, numbered 3 or above and not handed to child
// processes; -1 with errno.
int duplicateDescriptor(int fd);

// Fills the buffer with random bytes from the system; false where it has none at hand.
bool randomBytes(unsigned char* bytes, std::size_t size);

// A number of this process, to mix into names when randomBytes has none.
unsigned long processNumber();

// ---- The signals that end a run: interrupt, termination and hang-up.

// Calls the handler on each of them, unless the process was started with it ignored (nohup,
// a shell's background job): the handler only ever replaces the default action. The handler
// runs with the others held back, and ends with endBySignal.
void onEndingSignals(void (*handler)(int));

// For the end of the handler: the signal's default action is restored and the signal raised
// again, so that it ends the process as if no handler had been installed once the handler
// returns.
void endBySignal(int signal);

// Holds the ending signals back (POSIX) until the matching release; they then take effect.
// Holds nest: only the outermost release lets them through.
void holdEndingSignals();
void releaseEndingSignals();

} // namespace torivect
