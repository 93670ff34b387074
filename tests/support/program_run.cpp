#include "support/program_run.h"

#include "support/lines.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#ifndef TORIVECT_EMULATOR
#define TORIVECT_EMULATOR "" // the command that runs a target program, words split at '|'
#endif

namespace torivect::testing {
namespace {

// Keeps a copy of a scripted input for the fuzz seed corpus, named by a hash of its bytes.
void recordInput(const std::string& input) {
  const char* dir = std::getenv("TORIVECT_RECORD_INPUTS");
  if (dir == nullptr || *dir == '\0') {
    return;
  }
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (char c : input) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(hash));
  std::ofstream(std::string(dir) + name, std::ios::binary) << input;
}

#ifdef _WIN32

// An inheritable handle on a fresh temporary file that goes away when the last handle on it
// is closed.
HANDLE tempFileHandle() {
  static std::atomic<unsigned> counter{0};
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path name = std::filesystem::temp_directory_path() /
                                 ("torivect-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                  std::to_string(counter++));
    HANDLE h =
        ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      return h;
    }
  }
  throw std::runtime_error("cannot create a temporary file");
}

HANDLE openInherited(const std::string& path, DWORD access) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open " + path);
  }
  return h;
}

void rewind(HANDLE h) {
  LARGE_INTEGER zero{};
  ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
}

std::string readAllHandle(HANDLE h) {
  rewind(h);
  std::string data;
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) {
    data.append(buf, got);
  }
  return data;
}

#else

std::string readAllFd(int fd) {
  std::string data;
  char buf[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      data.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return data;
}

int tempFile() {
  char name[] = "/tmp/torivect-test-XXXXXX";
  int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  ::unlink(name);
  return fd;
}

std::vector<std::string> emulatorWords() {
  std::vector<std::string> words;
  std::string_view list = TORIVECT_EMULATOR;
  while (!list.empty()) {
    std::size_t bar = list.find('|');
    words.emplace_back(list.substr(0, bar));
    list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
  }
  return words;
}

// The command that starts the program: through the emulator, and through the limits
// starter (itself a target program) when the run has limits. Under the emulator the starter
// goes on with "emulator torivect", a host program it can start.
std::vector<std::string> programCommandLine(const ProgramRun& run) {
  std::vector<std::string> emulator = emulatorWords();
  std::vector<std::string> words = emulator;
  if (run.addressSpaceLimit > 0 || run.fileSizeLimit > 0) {
    words.emplace_back(TORIVECT_LIMITED_START);
    words.push_back(std::to_string(run.addressSpaceLimit));
    words.push_back(std::to_string(run.fileSizeLimit));
    words.insert(words.end(), emulator.begin(), emulator.end());
  }
  words.push_back(run.executable.empty() ? std::string(TORIVECT_EXECUTABLE) : run.executable);
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  return words;
}

// Starts the program with the given standard streams set up by actions (the working
// directory is added here); returns its process id.
pid_t spawnProgram(const ProgramRun& run, posix_spawn_file_actions_t& actions,
                   const posix_spawnattr_t* attributes) {
  std::vector<std::string> words = programCommandLine(run);
  std::vector<char*> argv = argvOf(words);
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                             std::strerror(spawned));
  }
  return pid;
}

// The same with no signal blocked and SIGPIPE at its default, whatever the test process has.
pid_t spawnWithDefaultSignals(const ProgramRun& run, posix_spawn_file_actions_t& actions) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const pid_t pid = spawnProgram(run, actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

#endif

} // namespace

bool underEmulator() {
  return std::string_view(TORIVECT_EMULATOR).size() > 0;
}

std::string programShellCommand() {
#ifdef _WIN32
  return TORIVECT_EXECUTABLE;
#else
  std::string command;
  for (const std::string& word : emulatorWords()) {
    command += word + " ";
  }
  return command + TORIVECT_EXECUTABLE;
#endif
}

bool canForkTestProcess() {
#ifdef _WIN32
  return false;
#else
  return !underEmulator();
#endif
}

ProgramResult runTorivect(const std::string& input) {
  ProgramRun run;
  run.input = input;
  return runTorivect(run);
}

#ifdef _WIN32

ProgramResult runTorivect(const ProgramRun& run) {
  HANDLE in = INVALID_HANDLE_VALUE;
  if (run.inputPath.empty()) {
    recordInput(run.input);
    in = tempFileHandle();
    DWORD put = 0;
    if (!run.input.empty() &&
        (!::WriteFile(in, run.input.data(), static_cast<DWORD>(run.input.size()), &put, nullptr) ||
         put != run.input.size())) {
      throw std::runtime_error("cannot write the scripted input");
    }
    rewind(in);
  } else {
    in = openInherited(run.inputPath, GENERIC_READ);
  }
  HANDLE out = INVALID_HANDLE_VALUE;
  if (run.closeOutputPipe) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reader = INVALID_HANDLE_VALUE;
    if (!::CreatePipe(&reader, &out, &inherit, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
    ::CloseHandle(reader); // nobody reads: every write fails as on a broken pipe
  } else if (!run.outputPath.empty()) {
    out = openInherited(run.outputPath, GENERIC_WRITE);
  } else {
    out = tempFileHandle();
  }
  HANDLE err =
      run.errorPath.empty() ? tempFileHandle() : openInherited(run.errorPath, GENERIC_WRITE);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::string program =
      std::filesystem::absolute(run.executable.empty() ? std::string(TORIVECT_EXECUTABLE)
                                                       : run.executable)
          .string();
  std::string commandLine = "torivect";
  for (const std::string& argument : run.arguments) {
    commandLine += " \"" + argument + "\""; // the tests' arguments hold no quotes
  }
  // Under Wine a start now and then fails for no reason of ours (about one run of the fault
  // tests in six on a busy machine); nothing has run then, so the start is tried again.
  bool started = false;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    started =
        ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         run.workingDirectory.empty() ? nullptr : run.workingDirectory.c_str(),
                         &startup, &process) != 0;
    if (!started) {
      startError = ::GetLastError();
      ::Sleep(100);
    }
  }
  if (!started) {
    throw std::runtime_error("cannot start " + program + " (error " + std::to_string(startError) +
                             ")");
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ProgramResult result;
  if (::GetExitCodeProcess(process.hProcess, &code)) {
    result.exitStatus = static_cast<int>(code);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (!run.closeOutputPipe && run.outputPath.empty()) {
    result.out = readAllHandle(out);
  }
  if (run.errorPath.empty()) {
    result.err = readAllHandle(err);
  }
  ::CloseHandle(in);
  ::CloseHandle(out);
  ::CloseHandle(err);
  return result;
}

#else

ProgramResult runTorivect(const ProgramRun& run) {
  int inFd = -1;
  if (run.inputPath.empty()) {
    recordInput(run.input);
    inFd = tempFile();
    std::size_t done = 0;
    while (done < run.input.size()) {
      ssize_t n = ::write(inFd, run.input.data() + done, run.input.size() - done);
      if (n <= 0) {
        throw std::runtime_error("cannot write the scripted input");
      }
      done += static_cast<std::size_t>(n);
    }
    ::lseek(inFd, 0, SEEK_SET);
  } else {
    inFd = ::open(run.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0) {
      throw std::runtime_error("cannot open " + run.inputPath);
    }
  }
  int outFd = -1;
  int pipeFds[2] = {-1, -1};
  if (run.closeOutputPipe) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeFds[0]); // nobody reads: every write gets EPIPE (or SIGPIPE)
    outFd = pipeFds[1];
  } else if (!run.outputPath.empty()) {
    outFd = ::open(run.outputPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (outFd < 0) {
      throw std::runtime_error("cannot open " + run.outputPath);
    }
  } else {
    outFd = tempFile();
  }
  int errFd = -1;
  if (!run.errorPath.empty()) {
    errFd = ::open(run.errorPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (errFd < 0) {
      throw std::runtime_error("cannot open " + run.errorPath);
    }
  } else {
    errFd = tempFile();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inFd, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  for (int closed : run.closedStreams) {
    posix_spawn_file_actions_addclose(&actions, closed);
  }
  const pid_t pid = spawnWithDefaultSignals(run, actions);
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ProgramResult result;
  result.maxRssKb = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (!run.closeOutputPipe && run.outputPath.empty()) {
    result.out = readAllFd(outFd);
  }
  if (run.errorPath.empty()) {
    result.err = readAllFd(errFd);
  }
  ::close(inFd);
  ::close(outFd);
  ::close(errFd);
  return result;
}

int startProgram(const ProgramRun& run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  return spawnProgram(run, actions, nullptr);
}

int startProgramOn(const ProgramRun& run, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  const pid_t pid = spawnWithDefaultSignals(run, actions);
  return pid;
}

#endif

std::vector<std::string> errorLines(const ProgramResult& result) {
  return splitLines(result.err);
}

std::string makeTempDirectory() {
#ifdef _WIN32
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path name = std::filesystem::temp_directory_path() /
                                 ("torivect-dir-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                  std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(name, ec)) {
      return name.generic_string();
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
#else
  char name[] = "/tmp/torivect-dir-XXXXXX";
  if (::mkdtemp(name) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  return name;
#endif
}

void removeTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

ScratchWorkingDirectory enterScratchDirectory() {
  ScratchWorkingDirectory scratch;
  scratch.saved = std::filesystem::current_path().string();
  scratch.dir = makeTempDirectory();
  std::error_code ec;
  std::filesystem::current_path(scratch.dir, ec);
  if (ec) {
    removeTree(scratch.dir);
    throw std::runtime_error("cannot enter " + scratch.dir + ": " + ec.message());
  }
  return scratch;
}

bool leaveScratchDirectory(const ScratchWorkingDirectory& scratch) {
  std::error_code ec;
  std::filesystem::current_path(scratch.saved, ec);
  removeTree(scratch.dir);
  return !ec;
}

std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void makeDirectory(const std::string& path, bool writable) {
#ifdef _WIN32
  (void)writable; // a directory's read-only attribute does not stop files being made in it
  if (::_mkdir(path.c_str()) != 0) {
#else
  if (::mkdir(path.c_str(), writable ? 0755 : 0555) != 0) {
#endif
    throw std::runtime_error("cannot make the directory " + path);
  }
}

void makeReadOnly(const std::string& path) {
#ifdef _WIN32
  if (::_chmod(path.c_str(), _S_IREAD) != 0) {
#else
  if (::chmod(path.c_str(), 0444) != 0) {
#endif
    throw std::runtime_error("cannot make " + path + " read-only");
  }
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace torivect::testing
