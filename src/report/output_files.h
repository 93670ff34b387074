#pragma once
// The files a run writes, and how a run that fails ends. Each output file is written to a
// temporary name beside it and renamed to its own name only once every output is complete,
// so no output file is ever left half-written: a run that fails removes its temporary files.
// A name that is a symbolic link keeps its link: the file it points to is the one replaced.
// An output that is no regular file (a device, a pipe, /dev/stdout on a terminal) or is the
// file standard output or standard error already writes to cannot be replaced by a rename:
// it is written directly.

#include <string>
#include <string_view>

namespace torivect::report {

struct OutputFile {
  std::string path;
  std::string temporaryPath; // empty once renamed, and for a direct output
  std::string finalPath;     // what the temporary file is renamed to
  bool direct = false;       // written in place, never renamed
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
