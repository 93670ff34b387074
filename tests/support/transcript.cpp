/*
 * Loads recorded sessions from the transcripts folder, replays them and describes the differences
 * as text. loadTranscript gathers the expected bytes and notes broken session files as faults;
 * checkTranscript starts from those faults, runs the program in a temporary directory and appends
 * what differs in output, error report, exit status and files left behind. Differences are
 * collected rather than ending the check at the first one, so one run shows them together.
 */
#include "support/transcript.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace torivect::testing {
namespace {

namespace fs = std::filesystem;

fs::path folder() {
  return fs::path(TORIVECT_TRANSCRIPTS_DIR);
}

// Every regular file below root, by its path relative to root, with its bytes.
std::vector<std::pair<std::string, std::string>> treeFiles(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // A root that is not there counts as an empty tree, which is how a session with neither .dir nor
  // .after demands an empty directory.
  if (!fs::exists(root, ec)) {
    return files;
  }
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Directories themselves are not listed, so an extra empty directory makes no difference to
      // the comparison.
      files.emplace_back(fs::relative(entry.path(), root).string(),
                         readFile(entry.path().string()));
    } else if (!entry.is_directory()) {
      files.emplace_back(fs::relative(entry.path(), root).string(), "(not a regular file)");
    }
  }
  // Directory iteration has no specified order; sorting lets two trees be compared as vectors.
  std::sort(files.begin(), files.end());
  return files;
}

// A text in double quotes with its control characters, quotes and backslashes escaped, for
// messages that show where two texts differ.
std::string shownQuoted(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    switch (c) {
    case '\r':
      q += "\\r";
      break;
    case '\n':
      q += "\\n";
      break;
    case '\t':
      q += "\\t";
      break;
    case '"':
    case '\\':
      q += '\\';
      q += c;
      break;
    default:
      // Without the cast, bytes from 0x80 up would be negative where char is signed and be escaped
      // as control characters; with it they pass through unchanged.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        q += hex;
      } else {
        q += c;
      }
    }
  }
  return q + "\"";
}

// The line from begin up to and including its LF, or to the end of the text. begin may equal the
// size (an empty result) but not exceed it, or substr throws.
std::string lineAt(std::string_view text, std::size_t begin) {
  std::size_t end = text.find('\n', begin);
  return std::string(text.substr(begin, end == std::string_view::npos ? end : end - begin + 1));
}

} // namespace

std::vector<std::string> transcriptNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) {
    if (entry.path().extension() == ".in") {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

Transcript loadTranscript(std::string_view name) {
  Transcript t;
  t.name = name;
  const fs::path base = folder() / t.name;
  // The ending is appended to the name rather than set as an extension, so a dot inside a session
  // name survives.
  for (const char* ending : {".in", ".out", ".err", ".status"}) {
    std::error_code ec;
    if (!fs::is_regular_file(base.string() + ending, ec)) {
      t.faults.push_back("transcript " + t.name + " has no " + ending + " file");
    }
  }
  t.input = readFile(base.string() + ".in");
  t.out = readFile(base.string() + ".out");
  t.err = readFile(base.string() + ".err");
  const std::string status = readFile(base.string() + ".status");
  std::from_chars(status.data(), status.data() + status.size(), t.exitStatus);
  // Writing the number back and comparing catches what from_chars lets through: "2" without LF,
  // "02" or "2 x" all differ from "2\n". An unparsable text leaves exitStatus at 0 and differs
  // too.
  if (status != std::to_string(t.exitStatus) + "\n") {
    t.faults.push_back("transcript " + t.name + ": the .status file is not one number and LF");
  }
  return t;
}

std::string transcriptOutput(std::string_view name) {
  const std::string path = (folder() / std::string(name)).string() + ".out";
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return "(no transcript " + std::string(name) + ")"; // no output is this text
  }
  return readFile(path);
}

std::string firstDifference(std::string_view expected, std::string_view actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
    ++at;
  }
  const std::size_t lineBegin = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;
  const std::size_t lineNumber =
      1 + static_cast<std::size_t>(std::count(
              expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(lineBegin), '\n'));
  return "line " + std::to_string(lineNumber) + ": expected " +
         shownQuoted(lineAt(expected, lineBegin)) + ", got " +
         shownQuoted(lineAt(actual, lineBegin));
}

std::vector<std::string> checkTranscript(const Transcript& t) {
  std::vector<std::string> faults = t.faults;
  const fs::path base = folder() / t.name;
  const std::string dir = makeTempDirectory();
  std::error_code ec;
  if (fs::is_directory(base.string() + ".dir", ec)) {
    fs::copy(base.string() + ".dir", dir, fs::copy_options::recursive);
  }
  ProgramRun run;
  run.input = t.input;
  run.workingDirectory = dir;
  const ProgramResult r = runTorivect(run);

  if (r.out != t.out) {
    faults.push_back("standard output, " + firstDifference(t.out, r.out));
  }
  // Wrapped in a ProgramResult so that errorLines splits the expected text just as it splits the
  // real one.
  ProgramResult expectedErr;
  expectedErr.err = t.err;
  const std::vector<std::string> want = errorLines(expectedErr);
  const std::vector<std::string> got = errorLines(r);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(no line)";
    const std::string g = i < got.size() ? got[i] : "(no line)";
    if (w != g) {
      faults.push_back("standard error line " + std::to_string(i + 1) + ": expected " +
                       shownQuoted(w) + ", got " + shownQuoted(g));
    }
  }
  // Reached when the split lines agree but the raw bytes do not, a difference the loop above
  // cannot show.
  if (r.err != t.err && want == got) {
    faults.push_back("standard error: the line ends differ");
  }
  if (r.exitStatus != t.exitStatus) {
    faults.push_back("exit status " + std::to_string(r.exitStatus) + " (signal " +
                     std::to_string(r.signal) + "), expected " + std::to_string(t.exitStatus));
  }
  // Without .after, the starting files are also the expected ones, so a session that changes its
  // files needs an .after folder.
  const fs::path after = fs::is_directory(base.string() + ".after", ec)
                             ? fs::path(base.string() + ".after")
                             : fs::path(base.string() + ".dir");
  if (treeFiles(dir) != treeFiles(after)) {
    faults.push_back("the working directory does not hold the files of " +
                     after.filename().string());
  }
  removeTree(dir);
  return faults;
}

} // namespace torivect::testing
