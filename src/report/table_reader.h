#pragma once
// Reading tables: spreadsheet exports with a header line of column names and one eye per
// record. The reader walks the file's bytes in blocks, in one pass (the input may be a pipe),
// and splits them into records and cells as RFC 4180 has them: a cell that starts with a
// quote runs to the next lone quote, a doubled quote inside it is one quote, and separators
// and line ends inside it are text. Lines end in LF, CR LF or CR alone; a UTF-8 byte order
// mark at the start is dropped. Only the header's names and the chosen cells of the current
// record are kept, so any size of input costs the block buffer and no more.
//
// The separator is the option's, or found in the header line (see detectSeparator). The
// readings' columns are the options' (--t0 MAG,AXIS --t1 MAG,AXIS, each a header name, exact
// then in any case, or a 1-based number) or, without them, the four columns besides the
// --id and --group ones, in order. Each chosen cell is converted by the cell scan
// (report/table_cell.h); which decimal mark a file uses is decided here: a comma with
// --decimal-comma, a point in a comma-separated file, and otherwise the first chosen cell
// that holds either; a later cell with the other mark is an error.
//
// Blank lines and records whose cells are all empty are passed over and counted. An empty
// chosen cell makes its reading missing; a cell that is no number is an error, or with
// --skip-bad makes its reading bad. Every other problem (a first line of numbers, a column
// that no option can find, a record with fewer cells than the header or with text beyond its
// columns, text in a column the header leaves unnamed where the readings are taken in order,
// two decimal marks, a quote never closed, UTF-16 text) ends the run with a message that
// names the file, the line and the option to use. A record's line is the line it starts on
// (the header's is 1), and the messages about a record add its ID where --id is given.

#include <string>

#include "report/cohort_input.h"

namespace torivect::report {

// Reads the table on the open descriptor (read as named `path`) and hands each eye over, in
// the order of the file.
FileReadCounts readTable(int fd, const std::string& path, const InputOptions& options,
                         const EyeHandler& handle);

// The separator of a header line, given how many tabs, semicolons and commas it holds outside
// quotes: the most frequent; a tie goes to the tab, then the semicolon, then the comma, since
// a column name holds a comma far more often ("Sph, D") than a semicolon, and a tab never.
// No separator at all: the comma (a table of one column).
char detectSeparator(long tabs, long semicolons, long commas);

// The longest header line (with the blank lines before it), and the longest ID or group
// cell, kept whole.
inline constexpr std::size_t kTableHeaderLimit = 1024 * 1024;
inline constexpr std::size_t kTableTextCellLimit = 4096;

} // namespace torivect::report
