#pragma once
// The files a run writes, and how a run that fails ends. Each output file is written to a
// temporary name beside it and renamed to its own name only once every output is complete,
// so no output file is ever left half-written: a run that fails removes its temporary files.

#include <string>
#include <string_view>

namespace torivect::report {

struct OutputFile {
  std::string path;
  std::string temporaryPath;
  int fd = -1;
  std::string buffer; // written out in blocks
};

// Creates the temporary file beside `path`; a failure ends the run (status 2).
OutputFile& beginOutputFile(const std::string& path);
void writeOutput(OutputFile& file, std::string_view bytes);

// Writes out and closes every output file, then renames each to its own name. A failure
// ends the run.
void finishOutputFiles();

// Writes the text to standard output in full; a failure ends the run.
void writeStandardOutput(std::string_view text);

// Writes the one-line message and LF to standard error, removes the temporary files, and
// ends the process with status 2.
[[noreturn]] void failRun(std::string_view message);

// The message of a failed system call on a named file: "NAME: the system's text".
std::string systemMessage(std::string_view name, int error);

} // namespace torivect::report
