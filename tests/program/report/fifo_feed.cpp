#include "program/report/fifo_feed.h"

#ifndef _WIN32 // FIFOs and SIGPIPE: the tests that use them skip on Windows

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace torivect::testing {
namespace {

// The header, then `rows` copies of the line.
void feedRows(const std::string& path, const std::string& header, const std::string& line,
              int rows) {
  const int fd = openFifoForWriting(path);
  if (fd < 0) {
    return;
  }
  std::string block;
  constexpr int kRowsPerWrite = 1000;
  for (int i = 0; i < kRowsPerWrite; ++i) {
    block += line;
  }
  bool ok = writeWhole(fd, header);
  for (int written = 0; ok && written < rows; written += kRowsPerWrite) {
    ok = writeWhole(fd, block);
  }
  ::close(fd);
}

} // namespace

// Opens the FIFO for writing once a reader has it open; -1 when none comes within a minute.
int openFifoForWriting(const std::string& path) {
  int fd = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // ENXIO: no reader yet
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  return fd;
}

bool writeWhole(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// Runs the tool on a FIFO in a fresh directory, within the memory budget, while a thread
// feeds the FIFO.
template <typename Feed>
ProgramResult runReportOnFifo(std::vector<std::string> arguments, Feed feed) {
  TempDirectory dir;
  const std::string fifo = dir.file("rows.fifo");
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo " << fifo << " failed";
    return {};
  }
  const auto oldPipe = std::signal(SIGPIPE, SIG_IGN); // a reader that fails ends the feed
  std::thread feeder(feed, fifo);
  ReportRun run;
  run.arguments = std::move(arguments);
  run.arguments.push_back("rows.fifo");
  run.workingDirectory = dir.path;
  run.addressSpaceLimit = kMemoryBudget;
  ProgramResult result = runReport(run);
  feeder.join();
  std::signal(SIGPIPE, oldPipe);
  return result;
}

} // namespace

ProgramResult runReportOnAMillionRows(std::vector<std::string> arguments, const std::string& header,
                                      const std::string& line) {
  constexpr int kRows = 1'000'000;
  return runReportOnFifo(std::move(arguments), [&header, &line](const std::string& fifo) {
    feedRows(fifo, header, line, kRows);
  });
}

ProgramResult runReportOnRows(std::vector<std::string> arguments, int rows,
                              const std::function<std::string(int)>& row) {
  return runReportOnFifo(std::move(arguments), [rows, &row](const std::string& fifo) {
    const int fd = openFifoForWriting(fifo);
    if (fd < 0) {
      return;
    }
    constexpr int kRowsPerWrite = 1000;
    std::string block;
    bool ok = true;
    for (int i = 0; ok && i < rows; ++i) {
      block += row(i);
      if ((i + 1) % kRowsPerWrite == 0 || i + 1 == rows) {
        ok = writeWhole(fd, block);
        block.clear();
      }
    }
    ::close(fd);
  });
}

} // namespace torivect::testing

#endif
