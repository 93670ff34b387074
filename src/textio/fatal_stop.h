#pragma once
// The one way the program ends after an input or output failure.
//
// Report on standard error, three lines each ended by LF alone:
//   the location line (the failing operation, what it served, the channel number and, for a
//   data file, the file name in double quotes), a line saying that no call trace is
//   available, and the error line "TORIVECT run-time error: " followed by the problem text.
// Between the second and the third line every open data file is written out and closed.
// Exit status 2 (1 for the out-of-memory variant).
//
// In the fuzz build (TORIVECT_FUZZ_BUILD) the stop throws FatalStop after writing the report,
// so a driver can run the program again in the same process; the shipped program ends.

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/channels.h"

namespace torivect {

struct IoLocation {
  std::string_view operation; // the program's operation, e.g. "readReal"
  std::string_view detail;    // what it served, e.g. the prompt answered; may be empty
  int channel = kConsoleInputChannel;
  std::string_view fileName; // data files only (channel 13)
  bool hasFileName = false;
  // Where in the input the failure was found, for callers that give their own messages (the
  // three-line report does not show these): the 1-based line of the source (0: no line, as for
  // an output failure), the list item being read (0: none), and the text of that item as far
  // as it was read (may be empty).
  std::int64_t lineNumber = 0;
  int itemNumber = 0;
  std::string_view found;
};

#ifdef TORIVECT_FUZZ_BUILD
struct FatalStop {
  int exitStatus;
};
#endif

// The location line as it is written, without its LF.
std::string formatLocationLine(const IoLocation& where);

[[noreturn]] void fatalIoStop(std::string_view problem, const IoLocation& where);

// Memory for a line or buffer could not be obtained: the exit-1 variant of the report.
[[noreturn]] void fatalMemoryStop(const IoLocation& where);

// The open data file is registered so that a stop can write it out and close it. The hook
// must not report failures (a failure at that point adds no second report).
using OpenFileCloser = void (*)(void* file);
void registerOpenFile(void* file, OpenFileCloser closer);
void unregisterOpenFile(void* file);

} // namespace torivect
