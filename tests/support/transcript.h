#pragma once
// Whole sessions as files, so a person can read each screen: for a session <name> in the
// transcripts folder,
//   <name>.in      the bytes typed on standard input,
//   <name>.out     the standard output expected, byte for byte (CR LF line ends),
//   <name>.err     the standard error report expected, compared line by line (empty: none),
//   <name>.status  the exit status expected, as decimal text,
//   <name>.dir/    optional: files put into the run's working directory before it starts,
//   <name>.after/  optional: the files the working directory must hold afterwards, byte for
//                  byte; without it the directory must be left as .dir/ had it (or empty).
// The files are kept byte for byte in git (no line-end conversion).

#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"

namespace torivect::testing {

struct Transcript {
  std::string name;
  std::string input;
  std::string out;
  std::string err;
  int exitStatus = 0;
  std::vector<std::string> faults; // what is wrong with the session's files themselves
};

// The names of all sessions in the folder (one per .in file), sorted.
std::vector<std::string> transcriptNames();

// Reads one session's files; a missing or malformed file is one of its faults, which
// checkTranscript reports with the rest.
Transcript loadTranscript(std::string_view name);

// The expected standard output of a session, for tests that run the same screens with other
// files or other answers that change nothing on the screen. A session that is not there
// gives "(no transcript NAME)", which no run writes.
std::string transcriptOutput(std::string_view name);

// Runs the session in a fresh working directory and returns what differs, one line per
// difference (empty: the run matches every file of the session).
std::vector<std::string> checkTranscript(const Transcript& transcript);

// Where the first difference of two texts lies: its line number and both lines, for a message
// that can be read without diffing whole screens.
std::string firstDifference(std::string_view expected, std::string_view actual);

} // namespace torivect::testing
