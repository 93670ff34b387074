#pragma once
// Reading the data files of a cohort: rows of four free-form numbers by the batch run's rules
// and code, streamed one row at a time in one pass over each input (a file, a pipe, a device),
// in the memory of the line source's block buffer whatever the input's size. Each file is
// opened for reading only (the report never creates or changes an input file); a value a row
// leaves out is the same column's value of the row before, 0 in the first row of each file.
// Blank lines (blanks, tabs and CRs only) are passed over; lines are numbered as read.
//
// No value is thrown away: where the batch run would drop a value that follows a complete row
// on the row's last line (a fifth number or null value, what a repeat count has left), the
// report stops. A separator at the line's end and whatever follows a slash are no value.
//
// Every failure ends the run with a one-line message and status 2: "FILE:LINE: " and the
// reader's problem text with the text found; "FILE:LINE: the last row has only K of 4
// numbers" for a file that ends inside a row (LINE: its last line with text); "FILE:LINE:
// more than 4 numbers on one line (the rest would be ignored)", with "; the file's lines end
// in CR alone" added when that line holds a CR that ends no line; "FILE: " and the system's
// text for a file that cannot be opened or read (with ":LINE" when a read fails within it).

#include <cstdint>
#include <functional>
#include <string>

#include "report/cohort_row.h"

namespace torivect::report {

// Called for each row, with the file name and the row number within the file (from 1).
using RowHandler =
    std::function<void(const std::string& file, std::int64_t rowInFile, const CohortRow& row)>;

// Reads every row of the file. With skipHeader the first line is passed over unread.
void readCohortFile(const std::string& path, bool skipHeader, const RowHandler& handle);

// Installs the stop handler that turns a failed read into the run's own message. Once, before
// the first file is read.
void installReadFailureMessages();

// The found text as the messages show it: at most 40 characters.
inline constexpr std::size_t kFoundShown = 40;

} // namespace torivect::report
