// Process entry: the console is the process's standard streams; no arguments, no settings.

#include <new>

#include "menu/main_menu.h"
#include "textio/platform_io.h"

namespace {

// Any allocation that fails ends the run with the out-of-memory report (exit status 1, the
// open data file written out and closed first), named by the console operation in progress.
// Without this, a failed allocation would end in std::terminate; even std::nothrow allocation
// does when the exception it uses internally cannot be allocated either.
void outOfMemory() {
  torivect::fatalMemoryStop(torivect::console().input.location());
}

} // namespace

int main() {
  // Before anything is opened: a data file must never take a closed standard stream's number.
  torivect::reserveStandardDescriptors();
  std::set_new_handler(outOfMemory);
  // Byte streams, and a closed output pipe comes back as a failed write (reported as
  // "Broken pipe"), not as a signal that ends the process without the report.
  torivect::prepareStandardStreams();
  torivect::attachConsole(torivect::ByteChannel{0, nullptr, 0, 0},
                          torivect::OutputChannel{1, nullptr}, torivect::OutputChannel{2, nullptr});
  int status = torivect::runProgram();
  torivect::detachConsole();
  return status;
}
