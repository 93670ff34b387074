// Process entry of torivect-report: the standard streams made safe, then the run.

#include "report/report_main.h"
#include "textio/platform_io.h"

int main(int argc, char** argv) {
  torivect::reserveStandardDescriptors();
  // A closed output pipe and a file-size limit come back as failed writes, which are
  // reported and remove the temporary files; their signals would end the run at once.
  torivect::prepareStandardStreams();
  return torivect::report::reportMain(argc, argv);
}
