#pragma once
// The batch run of a data file for the page: the console's own batch dialogue, answered with
// the file's names and its number of complete rows.

#include <cstdint>
#include <string>

namespace torivect::web {

// The rows of the named batch data file that the batch run's rules read whole: rows over
// several lines, null values and slashes as the batch run reads them; a last row that the
// file's end cuts short is no row. A value the rules refuse stops the program with the batch
// run's own report (the row, the channel, the file) on standard error, as the batch run
// itself stops there.
std::int64_t completeRows(const std::string& inputName);

struct BatchOutcome {
  bool ran = false;
  std::int64_t rows = 0;
  std::string message; // why it did not run: the batch run's own text
};

// Counts the input's complete rows and, for 1 to 2000, runs the console's batch dialogue on
// a fresh run state (the batch run ends a torivect session, so it shares nothing with the
// forms): the output data file is then written under outputName. Both names are as the
// batch run takes them: at most 30 bytes, no trailing blank, not the same file.
BatchOutcome runBatch(const std::string& inputName, const std::string& outputName);

} // namespace torivect::web
