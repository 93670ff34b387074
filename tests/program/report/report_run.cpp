#include "program/report/report_run.h"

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
  program.workingDirectory = run.workingDirectory;
  return startProgram(program);
}

std::string reportFixture(const std::string& name) {
  return readFile(std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/" + name);
}

} // namespace torivect::testing
