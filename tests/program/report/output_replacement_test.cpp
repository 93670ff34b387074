// How torivect-report replaces its output files: what an existing output keeps (mode, owner,
// group), where a symbolic or hard link leads, names and paths up to the system's limits, and
// the outputs changing as one set or not at all.

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(OutputReplacement, NeedsPosix) {
  GTEST_SKIP() << "permission bits, owners, groups, symbolic and hard links: POSIX only";
}

#else

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {
namespace {

constexpr const char* kRows = "1 90 2 90\n0.5 45 0.75 10\n";

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

mode_t modeOf(const std::string& path) {
  return statOf(path).st_mode & 07777;
}

bool isLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The CSV, summary and page of the rows, from a run into fresh files.
struct Expected {
  std::string csv;
  std::string html;
  std::string summary;
};

Expected expectedOutputs(const std::string& rows) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), rows);
  ProgramResult result = runReport(dir.path, {"--csv", "r.csv", "--html", "r.html", "rows.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return {readFile(dir.file("r.csv")), readFile(dir.file("r.html")), result.out};
}

// An existing output keeps its permission bits: a private file stays private. A new output
// gets 0666 less the umask.
TEST(OutputReplacement, ExistingOutputKeepsItsMode) {
  const Expected expected = expectedOutputs(kRows);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  const mode_t modes[] = {0600, 0640, 0604, 0444, 0664, 0755};
  for (mode_t mode : modes) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), kRows);
    writeFile(dir.file("priv.csv"), "old\n");
    writeFile(dir.file("priv.html"), "old\n");
    ::chmod(dir.file("priv.csv").c_str(), mode);
    ::chmod(dir.file("priv.html").c_str(), mode);
    ProgramResult result =
        runReport(dir.path, {"--csv", "priv.csv", "--html", "priv.html", "rows.txt"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(modeOf(dir.file("priv.csv")), mode) << std::oct << mode;
    EXPECT_EQ(modeOf(dir.file("priv.html")), mode) << std::oct << mode;
    EXPECT_EQ(readFile(dir.file("priv.csv")), expected.csv) << std::oct << mode;
    EXPECT_EQ(readFile(dir.file("priv.html")), expected.html) << std::oct << mode;
  }
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), kRows);
  ProgramResult result = runReport(dir.path, {"--csv", "new.csv", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(modeOf(dir.file("new.csv")), 0666 & ~umask);
}

// Run as root, the replacement keeps the owner and group of a file that is someone else's.
TEST(OutputReplacement, ExistingOutputKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give the old file another owner";
  }
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), kRows);
  writeFile(dir.file("theirs.csv"), "old\n");
  ASSERT_EQ(::chown(dir.file("theirs.csv").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(dir.file("theirs.csv").c_str(), 0640), 0);
  ProgramResult result = runReport(dir.path, {"--csv", "theirs.csv", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  struct stat info = statOf(dir.file("theirs.csv"));
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A symbolic link stays a link, and the file it leads to gets the output, created when the
// link dangles: a link's target is relative to the link's own directory, and links may lead
// on to links.
TEST(OutputReplacement, LinksLeadToTheFileReplacedOrCreated) {
  const Expected expected = expectedOutputs(kRows);
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links; // link, target
    std::string output;                                     // as named
    std::string file;                                       // the file that gets it
  };
  const Case cases[] = {
      {"dangling", {{"link.csv", "new.csv"}}, "link.csv", "new.csv"},
      {"dangling into a directory", {{"link.csv", "sub/new.csv"}}, "link.csv", "sub/new.csv"},
      {"relative to the link", {{"sub/link.csv", "../new.csv"}}, "sub/link.csv", "new.csv"},
      {"a chain", {{"a.csv", "sub/b.csv"}, {"sub/b.csv", "c.csv"}}, "a.csv", "sub/c.csv"},
      {"through a linked directory",
       {{"via", "sub"}, {"sub/l.csv", "n.csv"}},
       "via/l.csv",
       "sub/n.csv"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    writeFile(dir.file("rows.txt"), kRows);
    for (const auto& [link, target] : c.links) {
      ASSERT_EQ(::symlink(target.c_str(), dir.file(link).c_str()), 0) << c.name;
    }
    ProgramResult result = runReport(dir.path, {"--csv", c.output, "rows.txt"});
    ASSERT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
    for (const auto& link : c.links) {
      EXPECT_TRUE(isLink(dir.file(link.first))) << c.name << ": " << link.first;
    }
    EXPECT_EQ(readFile(dir.file(c.file)), expected.csv) << c.name;
    EXPECT_EQ(directoryEntries(dir.file("sub")).size() + directoryEntries(dir.path).size(),
              c.links.size() + 3)
        << c.name << ": a file left over";
  }
}

// A rename replaces the name given: a second hard link to the old file keeps the old bytes.
TEST(OutputReplacement, HardLinkKeepsTheOldFile) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), kRows);
  writeFile(dir.file("r.csv"), "old\n");
  ASSERT_EQ(::link(dir.file("r.csv").c_str(), dir.file("other.csv").c_str()), 0);
  ProgramResult result = runReport(dir.path, {"--csv", "r.csv", "rows.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readFile(dir.file("r.csv")), expectedOutputs(kRows).csv);
  EXPECT_EQ(readFile(dir.file("other.csv")), "old\n");
}

std::string readAt(int directory, const std::string& name) {
  std::string bytes;
  int fd = ::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return "(" + name.substr(0, 20) + "...: " + std::strerror(errno) + ")";
  }
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::size_t entriesAt(int directory) {
  DIR* listing = ::fdopendir(::dup(directory));
  std::size_t count = 0;
  while (dirent* entry = ::readdir(listing)) {
    count += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
  }
  ::closedir(listing);
  return count;
}

// Names of 254 and 255 bytes (the longest a name may be), an SVG prefix whose longest file
// name is 255 bytes, and a path of 4091 bytes (within the 4096 of a path and its NUL) all
// work: the temporary files have short names of their own.
TEST(OutputReplacement, LongestNamesAndPathsWork) {
  const Expected expected = expectedOutputs(kRows);
  for (std::size_t length : {254u, 255u}) {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), kRows);
    const std::string name = std::string(length - 4, 'n') + ".csv";
    writeFile(dir.file(name), "old\n");
    ProgramResult result = runReport(dir.path, {"--csv", name, "rows.txt"});
    EXPECT_EQ(result.exitStatus, 0) << length << ": " << result.err;
    EXPECT_EQ(readFile(dir.file(name)), expected.csv) << length;
    EXPECT_EQ(directoryEntries(dir.path).size(), 2u) << length;
  }
  {
    TempDirectory dir;
    writeFile(dir.file("rows.txt"), kRows);
    // The longest of the names the prefix heads.
    const std::string prefix(255 - std::string("-cumulative.svg").size(), 'p');
    ProgramResult result = runReport(dir.path, {"--svg", prefix, "rows.txt"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(directoryEntries(dir.path).size(), 6u);
  }
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), kRows);
  // 20 directories of 200 bytes and their slashes, then a name of 71 bytes.
  const std::string component(200, 'd');
  const std::string name = std::string(67, 'r') + ".csv";
  std::string path;
  int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(::mkdirat(directory, component.c_str(), 0755), 0);
    int next = ::openat(directory, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(directory);
    directory = next;
    path += component + "/";
  }
  path += name;
  ASSERT_EQ(path.size(), 4091u);
  ProgramResult result = runReport(dir.path, {"--csv", path, "rows.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readAt(directory, name), expected.csv);
  EXPECT_EQ(entriesAt(directory), 1u);
  // Leave the tree short enough for removeTree.
  ::unlinkat(directory, name.c_str(), 0);
  ::close(directory);
  std::string deepest = path.substr(0, path.size() - name.size() - 1);
  while (!deepest.empty()) {
    int parent = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t slash = deepest.rfind('/');
    std::string up = slash == std::string::npos ? "." : deepest.substr(0, slash);
    int at = ::openat(parent, up.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::unlinkat(at, component.c_str(), AT_REMOVEDIR);
    ::close(at);
    ::close(parent);
    deepest = slash == std::string::npos ? "" : deepest.substr(0, slash);
  }
}

// A failure of standard output, the last step before the renames, leaves every old output
// as it was, and no temporary file.
TEST(OutputReplacement, FailedSummaryLeavesTheOldOutputs) {
  TempDirectory dir;
  writeFile(dir.file("rows.txt"), kRows);
  writeFile(dir.file("r.csv"), "old csv\n");
  writeFile(dir.file("r.html"), "old page\n");
  ReportRun run;
  run.arguments = {"--csv", "r.csv", "--svg", "p", "--html", "r.html", "rows.txt"};
  run.workingDirectory = dir.path;
  run.closeOutputPipe = true;
  ProgramResult result = runReport(run);
  EXPECT_EQ(errorLines(result), std::vector<std::string>{"standard output: Broken pipe"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(readFile(dir.file("r.csv")), "old csv\n");
  EXPECT_EQ(readFile(dir.file("r.html")), "old page\n");
  EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"r.csv", "r.html", "rows.txt"}));
}

// Runs the tool as the user nobody (uid and gid 65534, no other groups): forks, drops root
// and starts it. Standard output and error are captured.
ProgramResult runAsNobody(const std::string& directory, std::vector<std::string> arguments) {
  std::vector<std::string> words = {TORIVECT_REPORT_EXECUTABLE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argvOf(words);
  const std::string outPath = directory + "/.out";
  const std::string errPath = directory + "/.err";
  int out = ::open(outPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int err = ::open(errPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(directory.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
        ::setuid(65534) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ProgramResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  ::close(in);
  ::close(out);
  ::close(err);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  return result;
}

// A run that may not keep the old file's owner keeps its group where it can; where it cannot
// keep the group either, the replacement is for its owner alone. And a rename refused part
// way (a sticky directory, a file of root's) names the outputs already replaced and leaves no
// temporary file.
TEST(OutputReplacement, OrdinaryUserOnAnotherUsersFile) {
  if (::geteuid() != 0 || !canForkTestProcess()) {
    GTEST_SKIP() << "needs root (to run the tool as another user) and a test process that forks";
  }
  const Expected expected = expectedOutputs(kRows);
  TempDirectory dir;
  ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
  writeFile(dir.file("rows.txt"), kRows);
  ASSERT_EQ(::mkdir(dir.file("own").c_str(), 0755), 0);
  ASSERT_EQ(::chown(dir.file("own").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::mkdir(dir.file("sticky").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.file("sticky").c_str(), 01777), 0);
  struct File {
    std::string name;
    gid_t group;
    mode_t mode;
  };
  for (const File& f : {File{"own/root.csv", 0, 0644}, File{"own/group.csv", 65534, 0640},
                        File{"own/r.csv", 0, 0644}, File{"sticky/r.html", 0, 0644}}) {
    writeFile(dir.file(f.name), "old\n");
    ASSERT_EQ(::chown(dir.file(f.name).c_str(), 0, f.group), 0);
    ASSERT_EQ(::chmod(dir.file(f.name).c_str(), f.mode), 0);
  }

  ProgramResult root = runAsNobody(dir.path, {"--csv", "own/root.csv", "rows.txt"});
  ASSERT_EQ(root.exitStatus, 0) << root.err;
  struct stat info = statOf(dir.file("own/root.csv"));
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0600u) << "root's group could not be kept";
  EXPECT_EQ(readFile(dir.file("own/root.csv")), expected.csv);

  ProgramResult group = runAsNobody(dir.path, {"--csv", "own/group.csv", "rows.txt"});
  ASSERT_EQ(group.exitStatus, 0) << group.err;
  info = statOf(dir.file("own/group.csv"));
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ProgramResult partWay =
      runAsNobody(dir.path, {"--csv", "own/r.csv", "--html", "sticky/r.html", "rows.txt"});
  EXPECT_EQ(partWay.exitStatus, 2);
  EXPECT_EQ(errorLines(partWay),
            std::vector<std::string>{
                "sticky/r.html: Operation not permitted; already replaced: own/r.csv"});
  EXPECT_EQ(partWay.out, expected.summary);
  EXPECT_EQ(readFile(dir.file("own/r.csv")), expected.csv);
  EXPECT_EQ(readFile(dir.file("sticky/r.html")), "old\n");
  EXPECT_EQ(directoryEntries(dir.file("own")),
            (std::vector<std::string>{"group.csv", "r.csv", "root.csv"}));
  EXPECT_EQ(directoryEntries(dir.file("sticky")), std::vector<std::string>{"r.html"});
}

} // namespace
} // namespace torivect::testing

#endif
