#include "textio/row_reader.h"

#include <string>

#include "textio/number_reader.h"

namespace torivect {
namespace {

// What the next row read serves: "row N", for the location of a failure.
std::string rowServed(const RowReader& reader) {
  return "row " + std::to_string(reader.rowsRead + 1);
}

} // namespace

RowReader startRows(DataFile& file) {
  RowReader reader;
  reader.file = &file;
  return reader;
}

RowValues readRow(RowReader& reader) {
  RowValues& values = reader.last;
  readRealRow(reader.file->source, rowServed(reader), values);
  ++reader.rowsRead;
  return values;
}

RowAndRest readRowAndRest(RowReader& reader) {
  RowValues& values = reader.last;
  RowAndRest row;
  row.valueLeft = readRealRowSeeingRest(reader.file->source, rowServed(reader), values);
  ++reader.rowsRead;
  row.values = values;
  return row;
}

RowOutcome readRowChecked(RowReader& reader, RowForm form, RowValues& values) {
  RowValues& last = reader.last;
  const RowOutcome outcome = readRealRowChecked(reader.file->source, rowServed(reader), form, last);
  ++reader.rowsRead;
  values = last;
  return outcome;
}

} // namespace torivect
