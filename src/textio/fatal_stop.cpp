#include "textio/fatal_stop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "textio/console.h"

namespace torivect {
namespace {

struct OpenFileRecord {
  void* file = nullptr;
  OpenFileCloser closer = nullptr;
};

OpenFileRecord openFile;

// Each report line goes to standard error at once, ended by LF alone. A console that refuses
// even this has nowhere left to report to.
void writeReportLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  (void)writeAll(console().error, line);
}

void closeOpenFile() {
  OpenFileRecord record = openFile;
  openFile = {};
  if (record.file != nullptr && record.closer != nullptr) {
    record.closer(record.file);
  }
}

[[noreturn]] void endProcess(int status) {
#ifdef TORIVECT_FUZZ_BUILD
  throw FatalStop{status};
#else
  std::_Exit(status);
#endif
}

} // namespace

std::string formatLocationLine(const IoLocation& where) {
  std::string line = "At ";
  line += where.operation;
  if (!where.detail.empty()) {
    line += " (";
    line += where.detail;
    line += ")";
  }
  line += " on channel ";
  line += std::to_string(where.channel);
  if (where.hasFileName) {
    line += ", file \"";
    line += where.fileName;
    line += "\"";
  }
  return line;
}

void fatalIoStop(std::string_view problem, const IoLocation& where) {
  // The problem text may point into state that closing the open file releases: copy it first.
  std::string problemText(problem);
  writeReportLine(formatLocationLine(where));
  writeReportLine("No call trace is available");
  closeOpenFile();
  writeReportLine("TORIVECT run-time error: " + problemText);
  endProcess(2);
}

void fatalMemoryStop(const IoLocation& where) {
  std::string description = std::strerror(ENOMEM);
  closeOpenFile();
  writeReportLine(formatLocationLine(where));
  writeReportLine("No call trace is available");
  writeReportLine("Operating system error: " + description);
  writeReportLine("Memory allocation failed");
  endProcess(1);
}

void registerOpenFile(void* file, OpenFileCloser closer) { openFile = {file, closer}; }

void unregisterOpenFile(void* file) {
  if (openFile.file == file) {
    openFile = {};
  }
}

} // namespace torivect
