#include "textio/platform_io.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <csignal>
#include <poll.h>
#include <unistd.h>
#endif

namespace torivect {

#ifdef _WIN32

namespace {

// The C runtime's calls take an unsigned int count.
unsigned int clampCount(std::size_t size) {
  return size > INT_MAX ? static_cast<unsigned int>(INT_MAX) : static_cast<unsigned int>(size);
}

bool factsFrom(const struct _stat64& st, FileFacts& facts) {
  facts.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
  facts.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  facts.readOnly = (st.st_mode & _S_IWRITE) == 0;
  return true;
}

// The identity of an existing file: volume and file index, from a handle that asks for no
// access at all (so that it opens whatever another process holds).
bool fileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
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
  if (h == -1 || h == -2) {
    return false;
  }
  return ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(h), &info) != 0;
}

} // namespace

// The C runtime marks a standard descriptor that came without a handle as open (its handle
// -2, "no console"), so a file opened later does not get its number; one found closed all
// the same is filled as on POSIX.
void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    errno = 0;
    if (::_get_osfhandle(fd) != -1 || errno != EBADF) {
      continue;
    }
    int opened = ::_open("NUL", (fd == 0 ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (opened >= 0 && opened != fd) {
      (void)::_dup2(opened, fd);
      (void)::_close(opened);
    }
  }
}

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
  errno_t error = ::_chsize_s(fd, length);
  if (error != 0) {
    errno = error;
    return false;
  }
  return true;
}

bool sameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!fileIdentity(first, a) || !fileIdentity(second, b)) {
    return false;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool sameOpenFile(int fd, int other) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!identityOf(fd, a) || !identityOf(other, b)) {
    return false;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Windows pipes make no such promise; the POSIX size keeps the writes alike.
std::size_t atomicPipeWriteSize() {
  return 4096;
}

bool refusedForPermission(int error) {
  return error == EACCES;
}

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

} // namespace

void reserveStandardDescriptors() {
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
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

std::ptrdiff_t readSome(int fd, void* buffer, std::size_t size) {
  for (;;) {
    std::ptrdiff_t got = ::read(fd, buffer, size);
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

std::ptrdiff_t writeSomeUncut(int fd, const char* bytes, std::size_t size) {
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  const bool masked = ::sigprocmask(SIG_BLOCK, &held, &before) == 0;
  std::ptrdiff_t put = writeSome(fd, bytes, size);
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
    flags |= O_RDONLY | O_NONBLOCK;
    break;
  }
  int fd = -1;
  do {
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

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
  return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY;
}

#endif

} // namespace torivect
