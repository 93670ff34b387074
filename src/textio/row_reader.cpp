#include "textio/row_reader.h"

#include <string>

#include "textio/number_reader.h"

namespace torivect {

RowReader startRows(DataFile& file) {
  RowReader reader;
  reader.file = &file;
  return reader;
}

RowValues readRow(RowReader& reader) {
  RowValues& values = reader.last;
  readRealRow(reader.file->source, "row " + std::to_string(reader.rowsRead + 1), values[0],
              values[1], values[2], values[3]);
  ++reader.rowsRead;
  return values;
}

RowAndRest readRowAndRest(RowReader& reader) {
  RowValues& values = reader.last;
  RowAndRest row;
  row.valueLeft =
      readRealRowSeeingRest(reader.file->source, "row " + std::to_string(reader.rowsRead + 1),
                            values[0], values[1], values[2], values[3]);
  ++reader.rowsRead;
  row.values = values;
  return row;
}

RowOutcome readRowChecked(RowReader& reader, RowForm form, RowValues& values) {
  RowValues& last = reader.last;
  const RowOutcome outcome =
      readRealRowChecked(reader.file->source, "row " + std::to_string(reader.rowsRead + 1), form,
                         last[0], last[1], last[2], last[3]);
  ++reader.rowsRead;
  values = last;
  return outcome;
}

} // namespace torivect
