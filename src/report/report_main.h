#pragma once
// The whole run of torivect-report on its command line, for the process entry and for a
// caller that runs the report in a process of its own making (the page, over an in-memory
// file system). Ends like the tool: returns 0, or leaves through failRun (status 2) and the
// read failures' handler; --help and --version end with status 0.

namespace torivect::report {

int reportMain(int argc, char** argv);

} // namespace torivect::report
