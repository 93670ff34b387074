#include "report/cohort_input.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "report/output_files.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/line_source.h"
#include "textio/row_reader.h"

namespace torivect::report {
namespace {

constexpr std::size_t kScanBlock = 1 << 18;

// The file being read, for the messages of a failed read.
struct FileInRead {
  std::string path;
  std::int64_t lastTextLine = 0;
};
FileInRead current;

// Where the text of a file ends: the number of its lines and the last line that holds
// anything but blanks, tabs and CRs. Rows are read while such a line follows, so the rows are
// streamed and a file may end in blank lines.
struct TextExtent {
  std::int64_t lines = 0;
  std::int64_t lastTextLine = 0;
};

void scanBytes(TextExtent& extent, std::int64_t& lineFeeds, bool& openLine,
               const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char c = bytes[i];
    if (c == '\n') {
      ++lineFeeds;
      openLine = false;
    } else {
      openLine = true;
      if (c != ' ' && c != '\t' && c != '\r') {
        extent.lastTextLine = lineFeeds + 1;
      }
    }
  }
  extent.lines = lineFeeds + (openLine ? 1 : 0);
}

[[noreturn]] void failFile(const std::string& path, int error) {
  failRun(systemMessage(path, error));
}

// The found text on one line of a message: at most kFoundShown characters, a control
// character shown as '?'.
std::string shownFound(std::string_view found) {
  std::string text;
  for (std::size_t i = 0; i < found.size() && i < kFoundShown; ++i) {
    auto c = static_cast<unsigned char>(found[i]);
    text += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  }
  return text;
}

void readFailureMessage(const StopEvent& stop) {
  if (stop.kind == StopKind::OutOfMemory) {
    failRun("torivect-report: out of memory");
  }
  const IoLocation& where = stop.where;
  std::string file = where.hasFileName ? std::string(where.fileName) : current.path;
  if (stop.problem == "End of file" && where.itemNumber >= 2) {
    failRun(file + ":" + std::to_string(current.lastTextLine) + ": the last row has only " +
            std::to_string(where.itemNumber - 1) + " of 4 numbers");
  }
  std::string message = file;
  if (where.lineNumber > 0) {
    message += ":" + std::to_string(where.lineNumber);
  }
  message += ": " + std::string(stop.problem);
  if (!where.found.empty()) {
    message += ": found \"" + shownFound(where.found) + "\"";
  }
  failRun(message);
}

void readRows(DataFile& file, const TextExtent& extent, bool skipHeader, const RowHandler& handle) {
  LineSource& source = file.source;
  if (skipHeader && extent.lines > 0) {
    source.beginLine();
    source.finishLine();
  }
  RowReader rows = startRows(file);
  while (source.lineNumber() < extent.lastTextLine) {
    const RowValues values = readRow(rows);
    handle(current.path, rows.rowsRead, makeCohortRow(values[0], values[1], values[2], values[3]));
  }
}

} // namespace

void installReadFailureMessages() {
  setStopHandler(readFailureMessage);
}

void readCohortFile(const std::string& path, bool skipHeader, const RowHandler& handle) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failFile(path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    failFile(path, errno);
  }
  current.path = path;
  TextExtent extent;
  std::int64_t lineFeeds = 0;
  bool openLine = false;
  std::vector<unsigned char> block(kScanBlock);
  // A regular file is scanned for the end of its text first and then read from its start; any
  // other kind (a pipe, a terminal) can be read only once, so it is held in memory.
  std::vector<unsigned char> held;
  for (off_t offset = 0;;) {
    ssize_t got = S_ISREG(info.st_mode) ? ::pread(fd, block.data(), block.size(), offset)
                                        : ::read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      failFile(path, errno);
    }
    if (got == 0) {
      break;
    }
    const auto size = static_cast<std::size_t>(got);
    scanBytes(extent, lineFeeds, openLine, block.data(), size);
    if (!S_ISREG(info.st_mode)) {
      held.insert(held.end(), block.begin(), block.begin() + got);
    }
    offset += got;
  }
  current.lastTextLine = extent.lastTextLine;

  // The shared row reader reads from a data file's line source; this one is opened here, for
  // reading only, and is not registered with the stop (nothing is buffered for writing).
  DataFile file;
  file.access = DataFileAccess::ReadOnly;
  LineSource& source = file.source;
  source.name(kDataFileChannel, path);
  ByteChannel channel;
  if (S_ISREG(info.st_mode)) {
    channel.fd = fd;
  } else {
    channel.data = held.data();
    channel.size = held.size();
  }
  source.open(channel);
  readRows(file, extent, skipHeader, handle);
  source.close();
  ::close(fd);
}

} // namespace torivect::report
