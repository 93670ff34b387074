#pragma once
// The one way the program ends after an input or output failure.
//
// The standard report goes to standard error (the channel handed by setStopReportChannel),
// each line ended by LF alone. For an input or
// output failure (exit status 2) it has three lines: the location line (the failing operation,
// what it served, the channel number and, for a data file, the file name in double quotes), a
// line saying that no call trace is available, and the error line "TORIVECT run-time error: "
// followed by the problem text; the open data file is written out and closed between the
// second and the third line (the clean-up handed by setStopCleanUp). When memory runs out
// (exit status 1) the data file is closed first and the report has four lines: location, trace,
// "Operating system error: " with the system's text for ENOMEM, and "Memory allocation failed".
//
// How a stop ends the run is a hook: the program leaves it at its default, which writes the
// standard report and ends the process. Another caller (a fuzz driver that unwinds to run
// again, a tool with messages of its own) installs its own handler; the stop hands it the
// cause, the problem and the location as data.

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
  // standard report does not show these): the 1-based line of the source (0: no line, as for
  // an output failure), the list item being read (0: none), and the text of that item as far
  // as it was read (may be empty).
  std::int64_t lineNumber = 0;
  int itemNumber = 0;
  std::string_view found;
};

enum class StopKind {
  IoFailure,  // exit status 2
  OutOfMemory // exit status 1
};

// Why the run stops, for a handler that acts on it: the problem text is for people.
enum class StopCause {
  EndOfFile,      // the input ended where a line or a value was due: "End of file"
  RecordLength,   // a line beyond the length limit: "Reading more data than the record size (RECL)"
  BadValue,       // a value the number reader refuses (malformed, overflow, repeat count)
  SystemError,    // the system refused a read, write, open, seek, cut or close: its own text
  ReadOnlyFile,   // a record for a file opened for reading only
  OutputOnScreen, // an output data file that is standard output or standard error
  OutOfMemory,    // "Memory allocation failed"
};

// One stop, as handed to the stop handler. The views stay valid until the handler ends the
// run; they do not survive it (a handler that unwinds must copy what it keeps).
struct StopEvent {
  StopKind kind = StopKind::IoFailure;
  StopCause cause = StopCause::SystemError;
  std::string_view problem; // the problem text; "Memory allocation failed" when out of memory
  IoLocation where;
  int exitStatus = 2;
};

// Ends the run. It must not return: it ends the process or leaves by an exception. (Should
// one return anyway, the process ends with the stop's exit status.) When out of memory it is
// called with no memory to spare: it should not allocate.
using StopHandler = void (*)(const StopEvent& stop);

// Installs the handler; nullptr restores the default (writeStopReport, then the process ends
// with the stop's exit status). Returns the handler that was installed before.
StopHandler setStopHandler(StopHandler handler);

// The channel the standard report is written to: the console hands its error channel (the
// process's standard error in the program) when it is attached. Until a channel is handed, the
// report goes nowhere.
void setStopReportChannel(const OutputChannel& channel);

// What the standard report runs at its place within the report: between its second and third
// line, or first when out of memory. The data files hand theirs (closeOpenDataFile in
// data_file.h, which writes out and closes the open data file); nullptr runs nothing. It must
// not report failures nor end the run.
using StopCleanUp = void (*)();
void setStopCleanUp(StopCleanUp cleanUp);

// The standard report of the stop on the report channel, running the clean-up at its place
// within the report. Builds the out-of-memory report without the heap.
void writeStopReport(const StopEvent& stop);

// The location line as the standard report writes it, without its LF.
std::string formatLocationLine(const IoLocation& where);

// An input or output failure: the exit-2 stop, with its cause and problem text.
[[noreturn]] void fatalIoStop(StopCause cause, std::string_view problem, const IoLocation& where);

// Memory for a line or buffer could not be obtained: the exit-1 variant of the stop.
[[noreturn]] void fatalMemoryStop(const IoLocation& where);

} // namespace torivect
