#include "textio/row_reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "textio/number_reader.h"

namespace torivect {
namespace {

// What the next row read serves: "row N", for the location of a failure. Written into the
// caller's buffer, which outlives the read: a string made for each row cost a twentieth of
// reading it.
using ServedText = std::array<char, 32>;
std::string_view rowServed(const RowReader& reader, ServedText& text) {
  std::memcpy(text.data(), "row ", 4);
  const auto written =
      std::to_chars(text.data() + 4, text.data() + text.size(), reader.rowsRead + 1);
  return {text.data(), static_cast<std::size_t>(written.ptr - text.data())};
}

} // namespace

RowReader startRows(DataFile& file) {
  RowReader reader;
  reader.file = &file;
  return reader;
}

RowValues readRow(RowReader& reader) {
  RowValues& values = reader.last;
  ServedText served;
  readRealRow(reader.file->source, rowServed(reader, served), values);
  ++reader.rowsRead;
  return values;
}

RowAndRest readRowAndRest(RowReader& reader) {
  RowValues& values = reader.last;
  RowAndRest row;
  ServedText served;
  row.valueLeft = readRealRowSeeingRest(reader.file->source, rowServed(reader, served), values);
  ++reader.rowsRead;
  row.values = values;
  return row;
}

RowOutcome readRowChecked(RowReader& reader, RowForm form, RowValues& values) {
  RowValues& last = reader.last;
  ServedText served;
  const RowOutcome outcome =
      readRealRowChecked(reader.file->source, rowServed(reader, served), form, last);
  ++reader.rowsRead;
  values = last;
  return outcome;
}

} // namespace torivect
