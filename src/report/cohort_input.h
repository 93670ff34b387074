#pragma once
// Reading the data files of a cohort, streamed one row at a time in one pass over each input
// (a file, a pipe, a device), in the memory of a block buffer whatever the input's size. Each
// file is opened for reading only (the report never creates or changes an input file). A table
// (see inputKindOf) is read by report/table_reader.h; what follows is about batch data files.
// Blank lines (blanks, tabs and CRs only) are passed over; lines are numbered as read.
//
// A batch data file is read strictly by default: each row is four numbers on one line, by
// the program's own number reader (the same floats as the batch run), with no null value,
// slash or repeat count before the fourth and no row over two lines. A line that breaks that
// stops the run: "FILE:LINE: " what was found, and the hint that --free-form reads the batch
// run's rules. With --free-form the rows are read by the batch run's full rules and code: a
// value a row leaves out is the same column's value of the row before, 0 in the first row of
// each file, and such values are counted for the summary. With --header the first line is
// passed over as the column names, unless it holds only numbers: "FILE:1: the first line
// holds numbers, not names".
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
#include <optional>
#include <string>

#include "report/cohort_row.h"

namespace torivect::report {

// How the inputs are read: the options of the command line that concern reading.
struct InputOptions {
  bool header = false; // batch files: the first line holds names and is passed over
  bool freeForm =
      false;          // batch files: the batch run's full rules (nulls, repeats, rows over lines)
  bool table = false; // every file is a table, whatever its name
  bool batch = false; // every file is a batch data file, whatever its name
  std::optional<char> separator;        // tables: tab, ';' or ','; detected from the header without
  bool decimalComma = false;            // tables: a comma is the decimal point
  std::optional<std::string> t0Columns; // tables: "MAG,AXIS", by name or 1-based number
  std::optional<std::string> t1Columns;
  std::optional<std::string> targetColumns; // tables: "MAG,AXIS" of the target (--target)
  std::optional<std::string> idColumn;
  std::optional<std::string> groupColumn;
  bool skipBad = false; // tables: a cell that is no number is left out like an empty one
  // The group every eye of the file is in (--group-per-file); empty otherwise.
  std::string groupName;
};

enum class InputKind { Batch, Table };

// A table: a file named *.csv or *.tsv (any case), or any file with --table; --batch makes
// every file a batch data file.
InputKind inputKindOf(const std::string& path, const InputOptions& options);

// What a file's reading passed over, for the summary.
struct FileReadCounts {
  std::int64_t skippedLines = 0;  // blank lines and table lines whose cells are all empty
  std::int64_t skippedValues = 0; // values the free-form rules skip
};

// Called for each eye, in the order of the file.
using EyeHandler = std::function<void(const EyeInput& eye)>;

// Reads every eye of the file.
FileReadCounts readCohortFile(const std::string& path, const InputOptions& options,
                              const EyeHandler& handle);

// Installs the stop handler that turns a failed read into the run's own message. Once, before
// the first file is read.
void installReadFailureMessages();

// The found text as the messages show it: at most 40 characters.
inline constexpr std::size_t kFoundShown = 40;

} // namespace torivect::report
