/*
 * Runs the report executable for tests in two ways: through runTorivect, which hands back a
 * ProgramResult, or spawned directly, with only its pid handed back. The runReport overload with
 * plain arguments fills a ReportRun and passes it to the other one. startReport returns without
 * waiting for the child, so its caller has to reap the pid.
 */
#include "report/report_run.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>

extern char** environ;

namespace torivect::testing {

ProgramResult runReport(const std::string& workingDirectory, std::vector<std::string> arguments) {
  ReportRun run;
  run.arguments = std::move(arguments);
  run.workingDirectory = workingDirectory;
  return runReport(run);
}

ProgramResult runReport(const ReportRun& run) {
  ProgramRun program;
  program.executable = TORIVECT_REPORT_EXECUTABLE;
  program.arguments = run.arguments;
  program.inputPath = "/dev/null";
  program.workingDirectory = run.workingDirectory;
  program.closeOutputPipe = run.closeOutputPipe;
  return runTorivect(program);
}

int startReport(const ReportRun& run) {
  ProgramRun program;
  program.executable = TORIVECT_REPORT_EXECUTABLE;
  program.arguments = run.arguments;
  std::vector<std::string> words = programCommandLine(program);
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) {
    // The child's standard streams all go to /dev/null, so nothing a started report prints reaches
    // the test.
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so strerror takes the result and not errno.
  if (spawned != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                             std::strerror(spawned));
  }
  return pid;
}

std::string reportFixture(const std::string& name) {
  return readFile(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/" + name);
}

} // namespace torivect::testing
