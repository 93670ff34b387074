#pragma once
// The files a run writes, and how a run that fails ends.
//
// The output files of a run are replaced as one set. Each is written to a short temporary
// name in the directory of the file it replaces, and written to disk (fsync); only then is
// the summary written to standard output, and only then are the temporary files renamed to
// their own names, with the signals that end a run held back, and the directories written to
// disk. A failure before the renames leaves every old output as it was and no temporary file;
// a rename that fails part way names the outputs already replaced.
//
// A replacement keeps what the old file was: its permission bits, owner and group. Where the
// owner and group cannot both be kept, the group alone is tried; where the group cannot be
// kept either, the group and other permission bits are cleared. A name that is a symbolic link
// keeps its link: the file it points to is replaced, or created when the link dangles. A
// hard-linked output gets a new file under the name given; its other names keep the old one.
//
// An output that is no regular file (a device, a pipe, /dev/stdout on a terminal) or is the
// file standard output or standard error already writes to cannot be replaced by a rename:
// it is written directly, before the summary, and is no part of the set.
//
// On Windows the set is replaced the same way, with what that system offers: a replacement
// gets the permissions of a new file, a symbolic link is written through as the file itself,
// nothing holds an interrupt back during the renames, and a directory is not synced.

#include <cstdint>
#include <string>
#include <string_view>

namespace torivect::report {

struct OutputFile {
  std::string path;          // as the user named it: the name in messages
  std::string name;          // the name in `directory` that the temporary file replaces
  std::string temporaryName; // in `directory`; empty once renamed, and for a direct output
  int directory = -1;        // the directory that holds `name` (not for a direct output)
  bool direct = false;       // written in place, never renamed
  int fd = -1;
  std::string buffer;         // written out in blocks
  std::int64_t written = 0;   // bytes written to the file so far
  std::int64_t writeback = 0; // bytes whose writing to disk has been started
};

// Creates the temporary file of the output named `path`, or opens a direct output; a failure
// ends the run (status 2).
OutputFile& beginOutputFile(const std::string& path);
void writeOutput(OutputFile& file, std::string_view bytes);
// For a writer that appends to `file.buffer` itself, without a text of its own (the CSV's
// lines): writes the buffer out once it holds a block.
void appendedToBuffer(OutputFile& file);

// Writes out every output file (the temporary ones to disk), then the summary to standard
// output, then renames the temporary files to their own names. A failure ends the run.
void finishOutputFiles(std::string_view summary);

// Writes the text to standard output in full; a failure ends the run.
void writeStandardOutput(std::string_view text);

// Writes the one-line message and LF to standard error, removes the temporary files, and
// ends the process with status 2.
[[noreturn]] void failRun(std::string_view message);

// The message of a failed system call on a named file: "NAME: the system's text".
std::string systemMessage(std::string_view name, int error);

} // namespace torivect::report
