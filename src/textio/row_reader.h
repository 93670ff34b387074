#pragma once
// The rows of an input data file, four values each, read in order. A value that a row leaves
// out (a null value or a slash) is the same column's value of the row before; in the very
// first row it is 0. Each row read names itself "row N" in the location of a failure.

#include <cstdint>

#include "textio/data_file.h"
#include "textio/number_reader.h"

namespace torivect {

struct RowReader {
  DataFile* file = nullptr;
  RowValues last{};          // what the latest row gave, 0 before the first
  std::int64_t rowsRead = 0; // rows read so far
};

// A reader over an open input data file, before its first row.
RowReader startRows(DataFile& file);

// Reads the next row; every failure ends the program through fatalIoStop.
RowValues readRow(RowReader& reader);

// A row, and whether the line on which it ends holds a further value that the row read threw
// away with the rest of that line (a fifth number or null value, or what is left of a repeat
// count; not a separator at the line's end nor anything after a slash).
struct RowAndRest {
  RowValues values{};
  bool valueLeft = false;
};

// Reads the next row as readRow does and says whether a value was left on its last line;
// the source's line number is then still that line's.
RowAndRest readRowAndRest(RowReader& reader);

// Reads the next row by the given form (see readRealRowChecked); the source's line number is
// then still that of the row's last line.
RowOutcome readRowChecked(RowReader& reader, RowForm form, RowValues& values);

} // namespace torivect
