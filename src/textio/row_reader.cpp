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

} // namespace torivect
