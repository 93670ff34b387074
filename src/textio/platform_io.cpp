/*
 * Gives the rest of the program one set of descriptor, file, directory and signal calls, written
 * once for Windows and once for POSIX. Failures mostly come back as false or -1 with errno set, so
 * callers can judge both systems alike. Files are told apart by identity, not by name. Directory
 * numbers are real descriptors on POSIX, but on Windows they index a table of paths that is shared
 * by the calls taking a directory. Standard descriptors must be reserved before other files are
 * opened, or a file could take the number of a closed one.
 */
#include "textio/platform_io.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <vector>
#include <windows.h>
#else
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>
#endif

namespace torivect {

#ifdef _WIN32

namespace {

// The C runtime's calls take an unsigned int count.
unsigned int clampCount(std::size_t size) {
  // A larger request is cut rather than refused, so 3,000,000,000 bytes become 2,147,483,647 and
  // the caller has to go on from the count returned.
  return size > INT_MAX ? static_cast<unsigned int>(INT_MAX) : static_cast<unsigned int>(size);
}

// The result is true throughout, so that the callers can chain it behind a successful stat with
// &&; when the stat fails, the facts stay untouched.
bool factsFrom(const struct _stat64& st, FileFacts& facts) {
  facts.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
  facts.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  facts.readOnly = (st.st_mode & _S_IWRITE) == 0;
  return true;
}

// The identity of an existing file: volume and file index, from a handle that asks for no
// access at all (so that it opens whatever another process holds).
bool fileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFile open a directory; sameDirectory depends on
  // it, since it compares directories through this handle.
  HANDLE h = ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  return ok;
}

bool identityOf(int fd, BY_HANDLE_FILE_INFORMATION& info) {
  intptr_t h = ::_get_osfhandle(fd);
  // -1 is an invalid descriptor and -2 a standard one without a stream behind it; neither has a
  // handle to ask.
  if (h == -1 || h == -2) {
    return false;
  }
  return ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(h), &info) != 0;
}

// A file index is unique only within its volume, so the serial number and both halves of the index
// must agree.
bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The paths the numbers of open directories stand for; an empty one is free.
std::vector<std::string>& directoryPaths() {
  // The table never shrinks, because a directory's number is its index here and has to stay valid
  // while others are closed.
  static std::vector<std::string> paths;
  return paths;
}

bool absolutePath(const std::string& path) {
  // A drive prefix counts even without a slash after it, as in "C:x", since a directory put in
  // front of it would not give a usable path.
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':');
}

// The name `name` in the open directory, as a path.
std::string joined(int directory, const std::string& name) {
  if (absolutePath(name) || directory < 0 ||
      static_cast<std::size_t>(directory) >= directoryPaths().size()) {
    return name;
  }
  // With "out" in slot 0, the name "a.txt" becomes "out/a.txt".
  return directoryPaths()[static_cast<std::size_t>(directory)] + "/" + name;
}

// Win32 calls leave their error in GetLastError, not errno. A sharing violation maps to EACCES, so
// refusedForPermission counts a file held by another process as refused.
int errnoOfLastError() {
  switch (::GetLastError()) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return ENOENT;
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
    return EACCES;
  case ERROR_ALREADY_EXISTS:
    return EEXIST;
  case ERROR_DISK_FULL:
    return ENOSPC;
  default:
    return EIO;
  }
}

} // namespace

// The C runtime marks a standard descriptor that came without a handle as open (its handle
// -2, "no console"), so a file opened later does not get its number; one found closed all
// the same is filled as on POSIX.
void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Cleared first, so that an EBADF left by an earlier call is not taken for this descriptor's.
    errno = 0;
    if (::_get_osfhandle(fd) != -1 || errno != EBADF) {
      continue;
    }
    // Opened against its usual direction: a read from 0, or a write to 1 or 2, then fails as on a
    // closed descriptor instead of quietly meeting the null device.
    int opened = ::_open("NUL", (fd == 0 ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (opened >= 0 && opened != fd) {
      (void)::_dup2(opened, fd);
      (void)::_close(opened);
    }
  }
}

// In text mode the runtime would translate line ends and take Ctrl-Z in the input as its end;
// binary mode passes the bytes unchanged.
void prepareStandardStreams() {
  (void)::_setmode(0, _O_BINARY);
  (void)::_setmode(1, _O_BINARY);
  (void)::_setmode(2, _O_BINARY);
}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size) {
  return ::_read(fd, buffer, clampCount(size));
}

std::ptrdiff_t writeSome(int fd, const char* bytes, std::size_t size) {
  return ::_write(fd, bytes, clampCount(size));
}

std::ptrdiff_t writeSomeUncut(int fd, const char* bytes, std::size_t size) {
  return writeSome(fd, bytes, size);
}

int openFileDescriptor(const std::string& name, FileOpening opening) {
  int flags = _O_BINARY | _O_NOINHERIT;
  switch (opening) {
  case FileOpening::ReadWriteCreate:
    flags |= _O_RDWR | _O_CREAT;
    break;
  case FileOpening::WriteOnly:
    flags |= _O_WRONLY;
    break;
  case FileOpening::ReadOnly:
  case FileOpening::ReadOnlyNoWait:
    flags |= _O_RDONLY;
    break;
  }
  // _SH_DENYNO leaves other processes free to open the file meanwhile; the permission bits matter
  // only when the call creates it.
  return ::_sopen(name.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
}

int closeFileDescriptor(int fd) {
  return ::_close(fd);
}

bool fileFactsByName(const std::string& name, FileFacts& facts) {
  struct _stat64 st {};
  return ::_stat64(name.c_str(), &st) == 0 && factsFrom(st, facts);
}

bool fileFactsByDescriptor(int fd, FileFacts& facts) {
  struct _stat64 st {};
  return ::_fstat64(fd, &st) == 0 && factsFrom(st, facts);
}

bool seekToStart(int fd) {
  return ::_lseeki64(fd, 0, SEEK_SET) == 0;
}

std::int64_t currentPosition(int fd) {
  return ::_lseeki64(fd, 0, SEEK_CUR);
}

bool truncateFile(int fd, std::int64_t length) {
  // _chsize_s returns its error code, which is copied to errno so that failure reads as it does on
  // POSIX.
  errno_t error = ::_chsize_s(fd, length);
  if (error != 0) {
    errno = error;
    return false;
  }
  return true;
}

// False also covers a file that cannot be opened or identified, so it does not prove that the two
// are different.
bool sameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!fileIdentity(first, a) || !fileIdentity(second, b)) {
    return false;
  }
  return sameIdentity(a, b);
}

bool sameOpenFile(int fd, int other) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!identityOf(fd, a) || !identityOf(other, b)) {
    return false;
  }
  return sameIdentity(a, b);
}

// Windows pipes make no such promise; the POSIX size keeps the writes alike.
std::size_t atomicPipeWriteSize() {
  return 4096;
}

bool refusedForPermission(int error) {
  return error == EACCES;
}

// The number returned is a slot of directoryPaths, not a runtime descriptor: it belongs to
// closeDirectory, not closeFileDescriptor.
int openDirectory(int at, const std::string& path) {
  const std::string full = at == kCurrentDirectory ? path : joined(at, path);
  FileFacts facts;
  if (!fileFactsByName(full, facts)) {
    return -1;
  }
  if (!facts.directory) {
    errno = ENOTDIR;
    return -1;
  }
  std::vector<std::string>& paths = directoryPaths();
  // A slot freed by closeDirectory is used again before the table grows, so a number kept after
  // closing may come to stand for another directory.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) {
      paths[i] = full;
      return static_cast<int>(i);
    }
  }
  paths.push_back(full);
  return static_cast<int>(paths.size() - 1);
}

void closeDirectory(int directory) {
  std::vector<std::string>& paths = directoryPaths();
  if (directory >= 0 && static_cast<std::size_t>(directory) < paths.size()) {
    paths[static_cast<std::size_t>(directory)].clear();
  }
}

bool sameDirectory(int directory, int other) {
  return sameFile(joined(directory, "."), joined(other, "."));
}

bool entryFacts(int directory, const std::string& name, FileFacts& facts, bool& link,
                FileKeeping& keeping) {
  link = false;
  keeping = FileKeeping{};
  return fileFactsByName(joined(directory, name), facts);
}

// EINVAL is also what POSIX readlink reports for a name that is not a symbolic link, which fits
// entryFacts reporting no links here.
bool readLinkAt(int, const std::string&, std::string&) {
  errno = EINVAL;
  return false;
}

int createNewFileAt(int directory, const std::string& name) {
  return ::_sopen(joined(directory, name).c_str(),
                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE);
}

bool keepWhatTheFileWas(int, const FileKeeping&) {
  return true;
}

bool giveCreationMode(int) {
  return true;
}

bool renameAt(int directory, const std::string& from, const std::string& to) {
  if (::MoveFileExA(joined(directory, from).c_str(), joined(directory, to).c_str(),
                    MOVEFILE_REPLACE_EXISTING) != 0) {
    return true;
  }
  errno = errnoOfLastError();
  return false;
}

// Windows runs a signal handler on a thread of its own, where building the name is allowed.
void removeFileAt(int directory, const char* name) {
  (void)::DeleteFileA(joined(directory, name).c_str());
}

bool syncFile(int fd) {
  return ::_commit(fd) == 0;
}

void startWriteback(int, std::int64_t, std::int64_t) {}

int syncDirectory(int) {
  return 0;
}

bool namesOpenFile(const std::string& name, int fd) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!fileIdentity(name, a) || !identityOf(fd, b)) {
    return false;
  }
  return sameIdentity(a, b);
}

int duplicateDescriptor(int fd) {
  return ::_dup(fd);
}

// False tells the caller that the buffer was not filled, so it has to get its bytes another way.
bool randomBytes(unsigned char*, std::size_t) {
  return false;
}

unsigned long processNumber() {
  return static_cast<unsigned long>(::GetCurrentProcessId());
}

// Windows has no hang-up signal; a signal found ignored stays so.
void onEndingSignals(void (*handler)(int)) {
  for (int signal : {SIGINT, SIGTERM}) {
    if (std::signal(signal, handler) == SIG_IGN) {
      (void)std::signal(signal, SIG_IGN);
    }
  }
}

void endBySignal(int signal) {
  (void)std::signal(signal, SIG_DFL);
  (void)std::raise(signal);
}

// Windows has no signal mask: nothing to hold.
void holdEndingSignals() {}

void releaseEndingSignals() {}

#else

namespace {

bool factsFrom(const struct stat& st, FileFacts& facts) {
  facts.directory = S_ISDIR(st.st_mode);
  facts.regular = S_ISREG(st.st_mode);
  facts.fifo = S_ISFIFO(st.st_mode);
  // Judged from the mode, so that root, who may write anyway, behaves like any user.
  facts.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return true;
}

// Waits until fd is ready for the given event after EAGAIN. False with errno when poll
// itself fails; a ready descriptor, or one in error or hung up, is true: the next call then
// reports what is there (the data, the end, or the failure).
bool waitUntilReady(int fd, short event) {
  struct pollfd p {};
  p.fd = fd;
  p.events = event;
  for (;;) {
    // There is no time limit, so the wait lasts as long as the other side is silent; a signal that
    // interrupts it only starts it again.
    int rc = ::poll(&p, 1, -1);
    if (rc > 0) {
      return true;
    }
    if (rc < 0 && errno != EINTR) {
      return false;
    }
  }
}

bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

// The mask before the outermost hold of the ending signals.
int holdDepth = 0;
// Whether the outermost hold really changed the mask; if it failed, maskBeforeHold holds nothing
// worth restoring.
bool heldMask = false;
sigset_t maskBeforeHold;

} // namespace

void reserveStandardDescriptors() {
  // As the loop goes upwards, each closed number is filled before the next is looked at. The null
  // device is opened the wrong way round, so that using the descriptor still fails.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free number is taken, and every lower one is open by now: this is fd.
    int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      (void)::dup2(opened, fd);
      (void)::close(opened);
    }
  }
}

void prepareStandardStreams() {
  // With both signals ignored, a write to a closed pipe fails with EPIPE and one past the file
  // size limit with EFBIG, instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size) {
  for (;;) {
    std::ptrdiff_t got = ::read(fd, buffer, size);
    // A descriptor in non-blocking mode thus behaves like a blocking one. Other errors, EINTR
    // among them, go back to the caller.
    if (got >= 0 || !wouldBlock(errno) || !waitUntilReady(fd, POLLIN)) {
      return got;
    }
  }
}

std::ptrdiff_t writeSome(int fd, const char* bytes, std::size_t size) {
  for (;;) {
    std::ptrdiff_t put = ::write(fd, bytes, size);
    if (put >= 0 || !wouldBlock(errno) || !waitUntilReady(fd, POLLOUT)) {
      return put;
    }
  }
}

// Blocks the ending signals for the length of the write, so that none of them can interrupt it
// partway; one that arrives meanwhile is delivered once the old mask is back. Inside
// holdEndingSignals the old mask already blocks them, so the hold goes on.
std::ptrdiff_t writeSomeUncut(int fd, const char* bytes, std::size_t size) {
  const sigset_t held = endingSignals();
  sigset_t before;
  const bool masked = ::sigprocmask(SIG_BLOCK, &held, &before) == 0;
  std::ptrdiff_t put = writeSome(fd, bytes, size);
  // Saved because restoring the mask, or a handler that runs at that moment, may change errno
  // before the caller reads it.
  const int error = errno;
  if (masked) {
    (void)::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  errno = error;
  return put;
}

int openFileDescriptor(const std::string& name, FileOpening opening) {
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (opening) {
  case FileOpening::ReadWriteCreate:
    flags |= O_RDWR | O_CREAT;
    break;
  case FileOpening::WriteOnly:
    flags |= O_WRONLY;
    break;
  case FileOpening::ReadOnly:
    flags |= O_RDONLY;
    break;
  case FileOpening::ReadOnlyNoWait:
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. The flag stays
    // on the descriptor, and readSome makes up for it by polling.
    flags |= O_RDONLY | O_NONBLOCK;
    break;
  }
  int fd = -1;
  do {
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Not repeated after EINTR: on Linux the number is already free by then, and a second close could
// hit a file opened since.
int closeFileDescriptor(int fd) {
  return ::close(fd);
}

bool fileFactsByName(const std::string& name, FileFacts& facts) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && factsFrom(st, facts);
}

bool fileFactsByDescriptor(int fd, FileFacts& facts) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && factsFrom(st, facts);
}

bool seekToStart(int fd) {
  return ::lseek(fd, 0, SEEK_SET) == 0;
}

std::int64_t currentPosition(int fd) {
  return ::lseek(fd, 0, SEEK_CUR);
}

bool truncateFile(int fd, std::int64_t length) {
  int rc = -1;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool sameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) {
    return false;
  }
  // An inode number is unique only within its device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameOpenFile(int fd, int other) {
  struct stat a {};
  struct stat b {};
  if (::fstat(fd, &a) != 0 || ::fstat(other, &b) != 0) {
    return false;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::size_t atomicPipeWriteSize() {
  return PIPE_BUF;
}

bool refusedForPermission(int error) {
  // Besides missing rights this takes in a read-only file system and, with ETXTBSY, a program file
  // that is being run.
  return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY;
}

int openDirectory(int at, const std::string& path) {
  int fd = ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A directory that may be searched but not read still opens with O_PATH; such a descriptor
    // serves the *at calls but cannot be synced itself.
    fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return fd;
}

void closeDirectory(int directory) {
  (void)::close(directory);
}

bool sameDirectory(int directory, int other) {
  return sameOpenFile(directory, other);
}

bool entryFacts(int directory, const std::string& name, FileFacts& facts, bool& link,
                FileKeeping& keeping) {
  struct stat st {};
  // Links are not followed, so for a symbolic link the facts and the mode are those of the link,
  // not of its target.
  if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  link = S_ISLNK(st.st_mode);
  // The mask drops the file type and keeps the permissions with the set-ID and sticky bits:
  // 0100644 becomes 0644.
  keeping.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  keeping.owner = static_cast<std::uint32_t>(st.st_uid);
  keeping.group = static_cast<std::uint32_t>(st.st_gid);
  return factsFrom(st, facts);
}

bool readLinkAt(int directory, const std::string& name, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(directory, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
      return false;
    }
    // readlinkat cuts a long target without saying so, hence a full buffer may be a cut one. A
    // target of exactly 256 bytes fills the first buffer and is read again with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target = buffer.substr(0, static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int createNewFileAt(int directory, const std::string& name) {
  // O_EXCL refuses an existing name, even a dangling link. The file is private to its owner until
  // keepWhatTheFileWas or giveCreationMode sets its final mode.
  return ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// Rights are given up along with any ownership that cannot be kept, so the new file never grants
// more than the old one did. With mode 04755, losing only the owner leaves 0755, and losing the
// group too leaves 0700.
bool keepWhatTheFileWas(int fd, const FileKeeping& old) {
  auto mode = static_cast<mode_t>(old.mode);
  if (::fchown(fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group)) != 0) {
    mode &= static_cast<mode_t>(~S_ISUID);
    // The owner -1 means unchanged, so this second try asks for the group alone, which an ordinary
    // user may set to a group of their own.
    if (::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(old.group)) != 0) {
      mode &= static_cast<mode_t>(~(S_ISGID | S_IRWXG | S_IRWXO));
    }
  }
  // The mode comes last because fchown may clear the set-ID bits.
  return ::fchmod(fd, mode) == 0;
}

bool giveCreationMode(int fd) {
  // The umask can be read only by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644, the mode a plainly created file would have had.
  return ::fchmod(fd, static_cast<mode_t>(0666 & ~mask)) == 0;
}

bool renameAt(int directory, const std::string& from, const std::string& to) {
  return ::renameat(directory, from.c_str(), directory, to.c_str()) == 0;
}

void removeFileAt(int directory, const char* name) {
  (void)::unlinkat(directory, name, 0);
}

bool syncFile(int fd) {
  return ::fsync(fd) == 0;
}

// Only a hint to start writing early: its result is dropped and it promises nothing about the data
// being on disk, which takes syncFile.
void startWriteback(int fd, std::int64_t offset, std::int64_t length) {
#ifdef __linux__
  (void)::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)length;
#endif
}

// Unlike syncFile it returns an error number, with 0 for success.
int syncDirectory(int directory) {
  // Opened anew for reading, because the descriptor from openDirectory may be an O_PATH one, on
  // which fsync fails.
  int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return errno == EACCES ? 0 : errno;
  }
  // EINVAL and EROFS mean that the file system does not sync directories or cannot be written, and
  // count as success. errno is looked at only after fsync has failed.
  int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  ::close(fd);
  return error;
}

bool namesOpenFile(const std::string& name, int fd) {
  struct stat a {};
  struct stat b {};
  if (::stat(name.c_str(), &a) != 0 || ::fstat(fd, &b) != 0) {
    return false;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int duplicateDescriptor(int fd) {
  // The copy gets the lowest free number from 3 up, so it cannot land on a standard descriptor,
  // and it is closed on exec.
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

bool randomBytes(unsigned char* bytes, std::size_t size) {
#if defined(__EMSCRIPTEN__)
  // Emscripten's C library has no getrandom; its getentropy takes the host's random source
  // (node's crypto, a browser's), at most 256 bytes at a time.
  return size <= 256 && ::getentropy(bytes, size) == 0;
#else
  // GRND_NONBLOCK fails rather than waits while the system's random source is not ready; a short
  // result counts as failure too.
  return ::getrandom(bytes, size, GRND_NONBLOCK) == static_cast<ssize_t>(size);
#endif
}

unsigned long processNumber() {
  return static_cast<unsigned long>(::getpid());
}

void onEndingSignals(void (*handler)(int)) {
  for (int signal : kEndingSignals) {
    struct sigaction before {};
    // A signal found ignored, as under nohup, stays ignored. The SA_SIGINFO test comes first
    // because sa_handler is meaningful only without that flag.
    if (::sigaction(signal, nullptr, &before) != 0 ||
        ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    // While the handler runs for one ending signal the others are blocked, so it is not entered a
    // second time on top of itself.
    action.sa_mask = endingSignals();
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

// The default action is restored first, so that the process ends by the signal and its parent sees
// that. Within a handler set by onEndingSignals the signal is still blocked, so it takes effect
// when the handler returns.
void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void holdEndingSignals() {
  // Holds nest: two holds and two releases take the depth through 1, 2, 1, 0, and only the first
  // saves the mask, since a later one would save the blocked state.
  if (holdDepth++ == 0) {
    const sigset_t held = endingSignals();
    maskBeforeHold = {};
    heldMask = ::sigprocmask(SIG_BLOCK, &held, &maskBeforeHold) == 0;
  }
}

void releaseEndingSignals() {
  // A release without a hold does nothing. The last one restores the mask, and an ending signal
  // that came in meanwhile is delivered then.
  if (holdDepth > 0 && --holdDepth == 0 && heldMask) {
    (void)::sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
  }
}

#endif

} // namespace torivect
