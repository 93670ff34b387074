// Process entry: the console is the process's standard streams; no arguments, no settings.

#include <csignal>

#include "menu/main_menu.h"

int main() {
  // A closed output pipe must come back as a failed write (reported as "Broken pipe"), not
  // as a signal that ends the process without the report.
  std::signal(SIGPIPE, SIG_IGN);
  torivect::attachConsole(torivect::ByteChannel{0, nullptr, 0, 0},
                          torivect::OutputChannel{1, nullptr}, torivect::OutputChannel{2, nullptr});
  int status = torivect::runProgram();
  torivect::detachConsole();
  return status;
}
