#pragma once
// Runs the built torivect executable as a user would: scripted standard input, captured
// standard output and standard error, exit status. The child starts with SIGPIPE at its
// default, so the program's own handling of a closed pipe is what is tested.
//
// The program is started with posix_spawn (CreateProcess on Windows), never by forking the
// test process: under qemu's user mode a forked guest never returns, and a guest cannot start
// a program of its own architecture, so a cross build names its emulator and the test starts
// "emulator torivect". Under Wine the test itself is a Windows program and starts the
// program directly.

#include <cstdint>
#include <string>
#include <vector>

#include "support/command_words.h"

namespace torivect::testing {

struct ProgramRun {
  std::string executable;             // the program to start; empty: the built torivect
  std::vector<std::string> arguments; // its arguments (torivect takes none)
  std::string input;                  // bytes on standard input (ignored when inputPath is set)
  std::string inputPath;              // a file (or directory) to open as standard input instead
  std::string outputPath;             // a file to open as standard output instead of a capture
  std::string errorPath;              // a file to open as standard error instead of a capture
  // Standard streams (0, 1, 2) the program is started without, closed (POSIX only); a closed
  // stream's capture stays empty.
  std::vector<int> closedStreams;
  bool closeOutputPipe = false; // standard output is a pipe whose reader has gone
  std::string workingDirectory; // empty: the test's own
  // Resource limits of the started process (0: none; POSIX only). Under an emulator they
  // hold for the emulator, whose own needs then count against them.
  std::uint64_t addressSpaceLimit = 0; // RLIMIT_AS
  std::uint64_t fileSizeLimit = 0;     // RLIMIT_FSIZE, with SIGXFSZ at its default
};

struct ProgramResult {
  std::string out;
  std::string err;
  int exitStatus = -1; // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if any
  long maxRssKb = 0;   // peak resident memory of the child
};

// With TORIVECT_RECORD_INPUTS set to a directory, every scripted standard input is also
// written there (one file per distinct input): the seed corpus of the program fuzz target.
// Runs the built torivect, or the program named in run.executable, and waits for its end.
ProgramResult runTorivect(const ProgramRun& run);
ProgramResult runTorivect(const std::string& input);

#ifndef _WIN32
// Starts run's program (its executable, arguments and working directory) with all three
// standard streams on /dev/null and returns its process id without waiting, for a test that
// signals it while it runs.
int startProgram(const ProgramRun& run);
// The same with the given descriptors as its standard input, output and error (the caller
// keeps and closes its own copies), SIGPIPE at its default.
int startProgramOn(const ProgramRun& run, int in, int out, int err);
#endif

// Whether the tests run under an emulator (the cross builds' qemu), and whether the test
// process can fork a copy of itself (not on Windows, and not as a qemu guest).
bool underEmulator();
bool canForkTestProcess();

// The shell command that starts the program (through the emulator, if any), for tests that
// have another program start it. POSIX only.
std::string programShellCommand();

// Standard error as lines (LF-separated, without the LF).
std::vector<std::string> errorLines(const ProgramResult& result);

// A fresh, empty directory under the system's temporary directory, removed by the caller
// with removeTree (tests leave nothing behind on success).
std::string makeTempDirectory();
void removeTree(const std::string& path);

// A fresh temporary directory for one test, removed with all it holds when it goes.
struct TempDirectory {
  TempDirectory() : path(makeTempDirectory()) {}
  ~TempDirectory() { removeTree(path); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// A fresh temporary directory as the working directory, so that the names a test opens stay
// short and relative, as a user types them. Leaving goes back to the directory the test
// started in and removes the temporary one. Entering throws std::runtime_error on failure.
struct ScratchWorkingDirectory {
  std::string dir;
  std::string saved;
};
ScratchWorkingDirectory enterScratchDirectory();
// False if the old working directory could not be entered again.
bool leaveScratchDirectory(const ScratchWorkingDirectory& scratch);
std::string readFile(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> directoryEntries(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// File system steps of the tests that differ between POSIX and Windows.
void makeDirectory(const std::string& path, bool writable = true); // mode 0755 or 0555
void makeReadOnly(const std::string& path); // mode 0444; the read-only attribute on Windows
bool pathExists(const std::string& path);   // a symbolic link itself counts

// The C runtime's descriptions where Windows names a failure differently: opening a
// directory as a data file is refused for lack of access, and a path through a file is a
// path that is not found.
#ifdef _WIN32
inline constexpr const char* kDirectoryOpenProblem = "Permission denied";
inline constexpr const char* kPathThroughFileProblem = "No such file or directory";
#else
inline constexpr const char* kDirectoryOpenProblem = "Is a directory";
inline constexpr const char* kPathThroughFileProblem = "Not a directory";
#endif

} // namespace torivect::testing
