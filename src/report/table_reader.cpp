/*
 * Turns a delimited text table into one EyeInput per record, byte by byte, and hands each to the
 * caller's handler as soon as its line ends. readTable passes the bytes through takeByte:
 * detectByte holds them back until the separator is known, then replayHead sends them on to
 * parseByte, the state machine for quotes, cells and lines. The header record fixes the columns
 * once in chooseColumns, and each later record with text is judged in endRecordOfEye. All progress
 * lives in one TableRead, so bytes must arrive in file order and finishTable must follow the last.
 * Errors go to failRun, which is relied on not to return.
 */
#include "report/table_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "report/output_files.h"
#include "report/shown_text.h"
#include "report/table_cell.h"
#include "textio/platform_io.h"

namespace torivect::report {
namespace {

constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kNamesShown = 12;
// The largest index there is, so it equals no real column and a reading cell without a column
// sorts behind those that have one.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

const char* const kColumnOptions =
    "--t0 MAG,AXIS and --t1 MAG,AXIS choose the readings by header name or number, --id and "
    "--group the ID and group columns";

// A tab counts as blank even where it is the separator, so parseByte must test for the separator
// before it tests for blanks.
bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(unsigned char c) {
  return c == kLf || c == kCr;
}

// The cells that make an eye's readings, in the order of EyeInput: the four readings, which
// the columns give in order where no option chooses them, then the target's two, which only
// --target chooses (without it they have no column and stay empty).
enum Reading : std::size_t {
  // The order carries meaning: chooseColumns computes an index as 2 * pair + part, so T1's axis is
  // 2 * 1 + 1 = 3, and the first kOrderedCells entries are the ones filled by column order.
  T0Magnitude,
  T0Axis,
  T1Magnitude,
  T1Axis,
  TargetMagnitude,
  TargetAxis,
  kReadingCells
};
constexpr std::size_t kOrderedCells = 4;
const char* const kReadingOption[kReadingCells] = {"--t0", "--t0",     "--t1",
                                                   "--t1", "--target", "--target"};

// What a cell of a record is for. Unnamed: a column whose header name is empty, where the
// readings are taken in order; it must stay empty, since no reading can be said to be in it.
enum class Role : std::uint8_t { None, Reading, Id, Group, Name, Unnamed };

// The scan outlives its cell: endRecordOfEye still takes the decimal mark and the shown text from
// it. `number` has meaning only while `value` is Number.
struct ReadingCell {
  std::size_t column = kNoColumn;
  CellScan scan;
  CellValue value = CellValue::Empty;
  float number = 0.0f;
};

// Moves only forward. Detect is skipped when the separator is given as an option, and Header lasts
// until a line with text has been read.
enum class Phase { Detect, Header, Records };
enum class CellState {
  Start,      // blanks only so far; a quote here opens a quoted cell
  Unquoted,   // up to the separator or the line's end
  Quoted,     // up to the next quote, separators and line ends included
  QuoteSeen,  // a quote inside quotes: another one is a quote of the text, else the cell closes
  AfterQuote, // blanks after the closing quote, passed over
};

// readTable fills the first four members by position, so their order matters. The references must
// outlive the read, and `scan` and `text` point into this same object, so a copy made during a
// read would still write to the original.
struct TableRead {
  const std::string& path;
  const InputOptions& options;
  const EyeHandler& handle;
  FileReadCounts counts;

  Phase phase = Phase::Detect;
  char separator = ',';
  std::int64_t line = 1;  // the line of the next byte
  bool crPending = false; // the last byte was a CR: an LF now ends no further line

  // Finding the separator: the bytes up to the header line's end, replayed once it is known.
  std::string headBytes{};
  bool detectQuoted = false;
  bool detectText = false;
  long tabs = 0;
  long semicolons = 0;
  long commas = 0;

  // The header.
  std::size_t headerSize = 0; // the bytes read up to the header line's end
  // One entry for each header cell, empty names included, so that its size is the number of
  // columns a record must reach.
  std::vector<std::string> names{};
  std::vector<Role> roles{};             // by column
  std::vector<std::uint8_t> readingOf{}; // by column, for Role::Reading
  std::array<ReadingCell, kReadingCells> cells{};
  std::array<std::size_t, kReadingCells> columnOrder{}; // the reading cells in column order
  std::size_t idColumn = kNoColumn;
  std::size_t groupColumn = kNoColumn;

  // The decimal mark: 0 while undecided.
  char mark = 0;
  // Stays 0 when an option or the separator fixed the mark, and checkMark picks its message by
  // that. Otherwise these three record the first number written with a point or comma.
  std::int64_t markLine = 0;
  std::size_t markColumn = 0;
  std::string markShown{};

  // The current record and cell.
  bool atRecordStart = true;
  std::int64_t recordLine = 0;
  bool recordHasText = false;
  bool extraText = false;              // text in a cell beyond the header's columns
  std::size_t unnamedText = kNoColumn; // the first unnamed column with text in this record
  std::size_t cellIndex = 0;
  CellState cellState = CellState::Start;
  // Stays set until the next cell begins, also when unquoted text follows the closing quote, so
  // endCell leaves the blanks of such a cell alone.
  bool cellQuoted = false;
  std::int64_t quoteLine = 0;
  Role role = Role::None;
  // Where the current cell's bytes go: at most one of `scan` and `text` is set, and with neither
  // the bytes are only checked for being text.
  CellScan* scan = nullptr;
  std::string* text = nullptr;
  std::string idText{};
  std::string groupText{};
  std::string nameText{};
};

std::string fileName(const TableRead& read) {
  return shownName(read.path);
}

std::string at(const TableRead& read, std::int64_t line) {
  return fileName(read) + ":" + std::to_string(line) + ": ";
}

// A column as the messages name it: by its header name, or by number where the name is empty.
std::string columnName(const TableRead& read, std::size_t column) {
  if (column < read.names.size() && !read.names[column].empty()) {
    return "column \"" + shownName(read.names[column]) + "\"";
  }
  return "column " + std::to_string(column + 1);
}

// Lists at most kNamesShown names to keep the message short: a header of 15 columns shows the
// first twelve and then "... (15 in all)".
std::string headerColumns(const TableRead& read) {
  std::string list = "the header's columns are ";
  for (std::size_t i = 0; i < read.names.size() && i < kNamesShown; ++i) {
    list += (i == 0 ? "\"" : ", \"") + shownName(read.names[i]) + "\"";
  }
  if (read.names.size() > kNamesShown) {
    list += ", ... (" + std::to_string(read.names.size()) + " in all)";
  }
  return list;
}

std::string separatorName(char separator) {
  if (separator == '\t') {
    return "tabs";
  }
  std::string name = "\"";
  name += separator;
  name += '"';
  return name;
}

// The options that choose columns, for a message about a column not found.
std::string columnOptions(const TableRead& read) {
  return read.options.targetColumns
             ? std::string(kColumnOptions) + ", --target MAG,AXIS the target's columns"
             : std::string(kColumnOptions);
}

// Empty without an ID column. It reads idText, so it tells the right eye only once the record's ID
// cell has been read, which is why the record's checks wait for the line's end.
std::string idSuffix(const TableRead& read) {
  if (read.idColumn == kNoColumn) {
    return {};
  }
  return " (ID \"" + shownName(read.idText) + "\")";
}

// ---------------------------------------------------------------------------------------
// The columns.

std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(static_cast<unsigned char>(text[begin]))) {
    ++begin;
  }
  while (end > begin && isBlank(static_cast<unsigned char>(text[end - 1]))) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

// The same as trimmed, without a new string for every eye's ID.
void trimInPlace(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(static_cast<unsigned char>(text[end - 1]))) {
    --end;
  }
  // The end is cut first, so that the erase below moves only the bytes that are kept.
  text.resize(end);
  std::size_t begin = 0;
  while (begin < end && isBlank(static_cast<unsigned char>(text[begin]))) {
    ++begin;
  }
  text.erase(0, begin);
}

bool sameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only the letters A to Z are folded; other bytes, such as those of accented letters in UTF-8,
    // must be the same in both names.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The column that an option names: a header name, exact, then in any case, then a 1-based
// number. A name that two columns share is refused: it would choose one of them unseen.
std::size_t findColumn(const TableRead& read, const std::string& given, const char* option) {
  const std::string wanted = trimmed(given);
  // The exact pass comes first so that names differing only in case can still be told apart. With
  // columns "Axis" and "AXIS", the option "AXIS" finds the second at once, while "axis" matches
  // both in the second pass and is refused. Since names come before numbers, "3" means a column
  // headed "3" if there is one.
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t found = kNoColumn;
    for (std::size_t i = 0; i < read.names.size(); ++i) {
      const bool match = pass == 0 ? read.names[i] == wanted : sameInAnyCase(read.names[i], wanted);
      if (!match) {
        continue;
      }
      if (found != kNoColumn) {
        failRun(fileName(read) + ": " + option + " \"" + shownName(wanted) + "\": columns " +
                std::to_string(found + 1) + " and " + std::to_string(i + 1) +
                " both have that name (choose one by number)");
      }
      found = i;
    }
    if (found != kNoColumn) {
      return found;
    }
  }
  // At most nine digits: 999999999 fits an unsigned long of 32 bits, so stoul cannot overflow.
  // Longer digit strings end in the general message below.
  const bool number = !wanted.empty() && wanted.size() <= 9 &&
                      wanted.find_first_not_of("0123456789") == std::string::npos;
  if (number) {
    const auto n = static_cast<std::size_t>(std::stoul(wanted));
    if (n >= 1 && n <= read.names.size()) {
      return n - 1;
    }
    failRun(fileName(read) + ": " + option + " " + wanted + ": no such column, the header has " +
            std::to_string(read.names.size()) + " (" + headerColumns(read) + "; " +
            columnOptions(read) + ")");
  }
  failRun(fileName(read) + ": " + option + " \"" + shownName(wanted) + "\": no such column (" +
          headerColumns(read) + "; " + columnOptions(read) + ")");
}

// Gives a column its one role. Refusing a second one keeps `roles` and `readingOf` unambiguous,
// since each holds a single entry per column. Both must already have the header's size.
void assign(TableRead& read, std::size_t column, Role role, std::size_t reading,
            const char* option) {
  if (read.roles[column] != Role::None) {
    failRun(fileName(read) + ": " + columnName(read, column) + " is chosen twice (by " + option +
            (read.options.targetColumns ? " and another of --t0, --t1, --target, --id, --group)"
                                        : " and another of --t0, --t1, --id, --group)"));
  }
  read.roles[column] = role;
  if (role == Role::Reading) {
    read.readingOf[column] = static_cast<std::uint8_t>(reading);
    read.cells[reading].column = column;
  }
}

// Whether every cell of the line that holds text is a number: such a line is no header.
bool onlyNumbers(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    if (cell.empty()) {
      continue;
    }
    CellScan scan;
    startCell(scan);
    for (const char c : cell) {
      feedCell(scan, static_cast<unsigned char>(c));
    }
    float value = 0.0f;
    // Every unit is tried because the columns are not known yet: "1.5", "1.5 D" and "90 deg" each
    // count as a number. The same scan is judged up to three times, so finishCell must leave it
    // fit for another call.
    if (finishCell(scan, CellUnit::None, value) != CellValue::Number &&
        finishCell(scan, CellUnit::Dioptres, value) != CellValue::Number &&
        finishCell(scan, CellUnit::Degrees, value) != CellValue::Number) {
      return false;
    }
  }
  return true;
}

// Runs once, at the end of the header record. The ID, group and target columns are taken first,
// because without --t0 and --t1 the readings are whatever named columns remain.
void chooseColumns(TableRead& read) {
  if (onlyNumbers(read.names)) {
    failRun(at(read, read.recordLine) +
            "the first line holds numbers, not column names: a table needs a header line "
            "(--batch reads the file as a batch data file)");
  }
  const std::size_t count = read.names.size();
  read.roles.assign(count, Role::None);
  read.readingOf.assign(count, 0);
  const InputOptions& options = read.options;
  if (options.idColumn) {
    read.idColumn = findColumn(read, *options.idColumn, "--id");
    assign(read, read.idColumn, Role::Id, 0, "--id");
  }
  if (options.groupColumn) {
    read.groupColumn = findColumn(read, *options.groupColumn, "--group");
    assign(read, read.groupColumn, Role::Group, 0, "--group");
  }
  if (options.targetColumns) {
    const std::string& pair = *options.targetColumns;
    // The first comma splits the pair, so a magnitude column with a comma in its name has to be
    // given by number. Without a comma both halves are the whole text, since npos + 1 is 0, and
    // assign refuses the second as chosen twice.
    const std::size_t comma = pair.find(',');
    assign(read, findColumn(read, pair.substr(0, comma), "--target"), Role::Reading,
           TargetMagnitude, "--target");
    assign(read, findColumn(read, pair.substr(comma + 1), "--target"), Role::Reading, TargetAxis,
           "--target");
  }
  if (options.t0Columns && options.t1Columns) {
    const std::array<const std::string*, 2> pairs = {&*options.t0Columns, &*options.t1Columns};
    for (std::size_t p = 0; p < 2; ++p) {
      const std::string& pair = *pairs[p];
      const std::size_t comma = pair.find(',');
      const std::array<std::string, 2> parts = {pair.substr(0, comma), pair.substr(comma + 1)};
      for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t reading = 2 * p + k;
        const char* option = kReadingOption[reading];
        assign(read, findColumn(read, parts[k], option), Role::Reading, reading, option);
      }
    }
  } else {
    // The named columns without a role, left to right. For the header "id,m0,a0,m1,a1," with --id
    // id these are the indexes 1 to 4, and the empty sixth name becomes Unnamed.
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < count; ++i) {
      if (read.roles[i] == Role::None && read.names[i].empty()) {
        read.roles[i] = Role::Unnamed; // "a,b,c,d,": the last comma makes no column
      } else if (read.roles[i] == Role::None) {
        left.push_back(i);
      }
    }
    if (left.size() != kOrderedCells) {
      failRun(fileName(read) + ": the header has " + std::to_string(left.size()) +
              (left.size() == 1 ? " column" : " columns") +
              (options.targetColumns ? " besides --id, --group and --target"
                                     : " besides --id and --group") +
              "; without --t0 and --t1 it must have 4 (" + headerColumns(read) + "; " +
              columnOptions(read) + ")");
    }
    for (std::size_t r = 0; r < kOrderedCells; ++r) {
      assign(read, left[r], Role::Reading, r, "order");
    }
  }
  // endRecordOfEye checks the readings in this order, so the leftmost faulty cell is the one
  // reported, whatever order the options named them in. Target cells without a column come last
  // and stay Empty.
  for (std::size_t r = 0; r < kReadingCells; ++r) {
    read.columnOrder[r] = r;
  }
  std::sort(read.columnOrder.begin(), read.columnOrder.end(),
            [&read](std::size_t a, std::size_t b) {
              return read.cells[a].column < read.cells[b].column;
            });
  // The option wins over the separator. In a table separated by anything but commas the mark stays
  // 0 until checkMark meets the first number that has one.
  if (read.options.decimalComma) {
    read.mark = ',';
  } else if (read.separator == ',') {
    read.mark = '.';
  }
}

// ---------------------------------------------------------------------------------------
// Records and cells.

void beginCell(TableRead& read) {
  // Resets the cell, then aims `scan` or `text` at the place its role needs; content and endCell
  // look only at those pointers.
  read.cellState = CellState::Start;
  read.cellQuoted = false;
  read.scan = nullptr;
  read.text = nullptr;
  read.role = Role::None;
  if (read.phase == Phase::Header) {
    read.nameText.clear();
    read.text = &read.nameText;
    read.role = Role::Name;
    return;
  }
  // Reached for cells beyond the header, and also after the last cell of each full record, because
  // endCell always opens a next one. Returning here leaves the finished scans and texts intact for
  // endRecordOfEye.
  if (read.cellIndex >= read.roles.size()) {
    return;
  }
  read.role = read.roles[read.cellIndex];
  switch (read.role) {
  case Role::None:
  case Role::Name:
  case Role::Unnamed:
    break;
  case Role::Reading:
    read.scan = &read.cells[read.readingOf[read.cellIndex]].scan;
    startCell(*read.scan);
    break;
  case Role::Id:
    read.idText.clear();
    read.text = &read.idText;
    break;
  case Role::Group:
    read.groupText.clear();
    read.text = &read.groupText;
    break;
  }
}

// Called at the first byte of a line, even if that byte is the line end, so an empty line is a
// record without text.
void beginRecord(TableRead& read) {
  read.atRecordStart = false;
  read.recordLine = read.line;
  read.recordHasText = false;
  read.extraText = false;
  read.unnamedText = kNoColumn;
  read.cellIndex = 0;
  // A record may end before it reaches some reading, and the value of the record before must not
  // stand in for it.
  for (ReadingCell& cell : read.cells) {
    cell.value = CellValue::Empty;
  }
  if (read.phase == Phase::Header) {
    // Lines of blanks or separators before the header also push names; ",,," leaves four empty
    // ones that must not count as columns.
    read.names.clear();
  }
  beginCell(read);
}

// Takes the bytes that belong to a cell once parseByte has dealt with the quoting, so a separator
// or line end that arrives here was inside quotes.
void content(TableRead& read, unsigned char c) {
  if (!isBlank(c) && !isLineEnd(c)) {
    read.recordHasText = true;
    if (read.role == Role::None && read.cellIndex >= read.roles.size() &&
        read.phase == Phase::Records) {
      read.extraText = true;
    } else if (read.role == Role::Unnamed && read.unnamedText == kNoColumn) {
      read.unnamedText = read.cellIndex;
    }
  }
  if (read.scan != nullptr) {
    feedCell(*read.scan, c);
  } else if (read.text != nullptr) {
    const std::size_t limit = read.phase == Phase::Header ? kTableHeaderLimit : kTableTextCellLimit;
    // Tested before the byte is added, so a text of exactly `limit` bytes passes. Reading cells
    // need no limit, as the scan keeps only a bounded part of them.
    if (read.text->size() >= limit) {
      failRun(at(read, read.recordLine) +
              (read.phase == Phase::Header ? std::string("a column name")
                                           : columnName(read, read.cellIndex) + ":") +
              " longer than " + std::to_string(limit) + " bytes");
    }
    read.text->push_back(static_cast<char>(c));
  }
}

// Closes the current cell and opens the next. The value must be finished before cellIndex moves
// on, because the index leads to the role and the scan.
void endCell(TableRead& read) {
  if (read.text != nullptr && !read.cellQuoted) {
    trimInPlace(*read.text);
  }
  if (read.phase == Phase::Header) {
    read.names.push_back(read.nameText);
  } else if (read.scan != nullptr) {
    ReadingCell& cell = read.cells[read.readingOf[read.cellIndex]];
    const std::size_t reading = read.readingOf[read.cellIndex];
    // The unit follows from the reading, not from the header: "90 deg" is a number in an axis
    // column and not a number in a magnitude column.
    const CellUnit unit = reading == T0Axis || reading == T1Axis || reading == TargetAxis
                              ? CellUnit::Degrees
                              : CellUnit::Dioptres;
    cell.value = finishCell(cell.scan, unit, cell.number);
  }
  ++read.cellIndex;
  beginCell(read);
}

// Judges a number's decimal mark against the file's.
void checkMark(TableRead& read, const ReadingCell& cell) {
  // A number without a point, such as "2", fits either mark and decides nothing.
  const char written = cell.scan.mark;
  if (written == 0) {
    return;
  }
  if (read.mark == 0) {
    read.mark = written;
    read.markLine = read.recordLine;
    read.markColumn = cell.column;
    read.markShown = shownCell(cell.scan);
    return;
  }
  if (written == read.mark) {
    return;
  }
  const std::string where = at(read, read.recordLine) + columnName(read, cell.column) + ": \"" +
                            shownName(shownCell(cell.scan)) + "\" has a decimal " +
                            (written == ',' ? "comma" : "point");
  if (read.options.decimalComma) {
    failRun(where + ", but --decimal-comma makes the comma the decimal mark" + idSuffix(read));
  }
  if (read.markLine == 0) {
    failRun(where +
            " in a comma-separated table, whose decimal mark is the point (--decimal-comma "
            "reads commas, --separator sets the separator)" +
            idSuffix(read));
  }
  failRun(where + ", but line " + std::to_string(read.markLine) + " " +
          columnName(read, read.markColumn) + " has a decimal " +
          (read.mark == ',' ? "comma" : "point") + " (\"" + shownName(read.markShown) +
          "\"): one decimal mark per file (--decimal-comma, --separator)" + idSuffix(read));
}

// Judges a complete record and passes it on. The cell count comes first, since with a separator
// missing or too many the later cells would be blamed for text that belongs to another column.
// Eyes handed over before a failing record have already been handled.
void endRecordOfEye(TableRead& read) {
  // cellIndex is the number of cells closed so far. Under four columns, "1,90,2" stops at 3 and
  // fails, while "1,90,2,80,," has 6 and passes, because the cells beyond the header are empty.
  if (read.cellIndex < read.names.size() || read.extraText) {
    failRun(at(read, read.recordLine) + std::to_string(read.cellIndex) +
            " cells where the header has " + std::to_string(read.names.size()) +
            " columns, separated by " + separatorName(read.separator) +
            " (--separator sets the separator)" + idSuffix(read));
  }
  if (read.unnamedText != kNoColumn) {
    failRun(at(read, read.recordLine) + "column " + std::to_string(read.unnamedText + 1) +
            " has no name in the header but holds text (name it, or choose the readings with "
            "--t0 MAG,AXIS --t1 MAG,AXIS)" +
            idSuffix(read));
  }
  for (const std::size_t r : read.columnOrder) {
    const ReadingCell& cell = read.cells[r];
    // A cell that is no number passes only with skipBad, and then makes its reading Bad below; its
    // decimal mark is not judged. Empty cells pass in either case.
    if (cell.value == CellValue::Number) {
      checkMark(read, cell);
    } else if (cell.value == CellValue::NotANumber && !read.options.skipBad) {
      failRun(at(read, read.recordLine) + columnName(read, cell.column) + ": not a number: \"" +
              shownName(shownCell(cell.scan)) + "\"" + idSuffix(read));
    }
  }
  // Bad goes before Missing: a magnitude that is no number beside an empty axis gives Bad.
  auto state = [&read](std::size_t magnitude, std::size_t axis) {
    const CellValue m = read.cells[magnitude].value;
    const CellValue a = read.cells[axis].value;
    if (m == CellValue::NotANumber || a == CellValue::NotANumber) {
      return ReadingState::Bad;
    }
    if (m == CellValue::Empty || a == CellValue::Empty) {
      return ReadingState::Missing;
    }
    return ReadingState::Present;
  };
  EyeInput eye;
  eye.origin.file = read.path;
  eye.origin.row = read.recordLine;
  eye.origin.id = read.idText;
  // A group column replaces the group name from the options for every eye, even where its cell is
  // empty.
  eye.origin.group = read.groupColumn != kNoColumn ? read.groupText : read.options.groupName;
  eye.t0 = state(T0Magnitude, T0Axis);
  eye.t1 = state(T1Magnitude, T1Axis);
  // Numbers are passed on only as a pair; with half a reading, EyeInput keeps its initial values.
  if (eye.t0 == ReadingState::Present) {
    eye.t0Magnitude = read.cells[T0Magnitude].number;
    eye.t0Axis = read.cells[T0Axis].number;
  }
  if (eye.t1 == ReadingState::Present) {
    eye.t1Magnitude = read.cells[T1Magnitude].number;
    eye.t1Axis = read.cells[T1Axis].number;
  }
  if (read.options.targetColumns) {
    eye.target = state(TargetMagnitude, TargetAxis);
    if (eye.target == ReadingState::Present) {
      eye.targetMagnitude = read.cells[TargetMagnitude].number;
      eye.targetAxis = read.cells[TargetAxis].number;
    }
  }
  read.handle(eye);
}

void endRecord(TableRead& read) {
  // The last cell has no separator after it, so the line's end must close it before anything is
  // judged.
  endCell(read);
  read.atRecordStart = true;
  // Lines of blanks or separators are counted and passed over, before the header as well as after
  // it; in the Header phase the search simply goes on with the next line.
  if (!read.recordHasText) {
    ++read.counts.skippedLines;
    return;
  }
  if (read.phase == Phase::Header) {
    chooseColumns(read);
    read.phase = Phase::Records;
    return;
  }
  endRecordOfEye(read);
  // beginCell clears the ID only when a record reaches its column. Without this, the message for a
  // record too short to do so would name the eye before it.
  read.idText.clear();
}

// Advances the state machine by one byte. Cells and records are opened and closed from here, and
// line ends are counted here too.
void parseByte(TableRead& read, unsigned char c) {
  if (read.phase == Phase::Header && ++read.headerSize > kTableHeaderLimit) {
    failRun(fileName(read) + ": no header line within the first " +
            std::to_string(kTableHeaderLimit) + " bytes");
  }
  // The CR has already closed the record and counted the line, so a second line end here would add
  // an empty record and put the line numbers off. Inside quotes the LF is still text of the cell.
  if (c == kLf && read.crPending) {
    read.crPending = false; // the LF of a CR LF: the line has ended already
    if (!read.atRecordStart && read.cellState == CellState::Quoted) {
      content(read, c);
    }
    return;
  }
  read.crPending = c == kCr;
  // Must come before the switch, since it resets cellState and notes the line that messages about
  // this record will name.
  if (read.atRecordStart) {
    beginRecord(read);
  }
  const bool separator = c == static_cast<unsigned char>(read.separator);
  switch (read.cellState) {
  case CellState::Start:
    if (c == '"') {
      read.cellQuoted = true;
      read.quoteLine = read.line;
      read.cellState = CellState::Quoted;
    } else if (separator) {
      endCell(read);
    } else if (isLineEnd(c)) {
      endRecord(read);
    } else if (!isBlank(c)) {
      read.cellState = CellState::Unquoted;
      content(read, c);
    }
    break;
  // A quote has no special meaning once a cell has begun without one: in 5"x the quote is plain
  // text.
  case CellState::Unquoted:
    if (separator) {
      endCell(read);
    } else if (isLineEnd(c)) {
      endRecord(read);
    } else {
      content(read, c);
    }
    break;
  case CellState::Quoted:
    if (c == '"') {
      read.cellState = CellState::QuoteSeen;
    } else {
      content(read, c);
    }
    break;
  case CellState::QuoteSeen:
  case CellState::AfterQuote:
    if (c == '"' && read.cellState == CellState::QuoteSeen) {
      content(read, c); // a doubled quote: one quote of the text
      read.cellState = CellState::Quoted;
    } else if (separator) {
      endCell(read);
    } else if (isLineEnd(c)) {
      endRecord(read);
    } else if (isBlank(c)) {
      read.cellState = CellState::AfterQuote;
    } else {
      read.cellState = CellState::Unquoted; // text after the closing quote belongs to the cell
      content(read, c);
    }
    break;
  }
  // Counted after the byte is handled, so that recordLine and quoteLine hold the line the byte
  // stands on. Line ends inside quotes count too, which keeps later records at their true line in
  // the file.
  if (isLineEnd(c)) {
    ++read.line;
  }
}

// ---------------------------------------------------------------------------------------
// Finding the separator.

void replayHead(TableRead& read) {
  // The separator and the phase must both be set before the replay, as parseByte depends on them.
  // These bytes have not been parsed before, so line numbers and skipped lines come out as if no
  // detection had taken place.
  read.separator = detectSeparator(read.tabs, read.semicolons, read.commas);
  read.phase = Phase::Header;
  std::string bytes;
  bytes.swap(read.headBytes);
  for (const char b : bytes) {
    parseByte(read, static_cast<unsigned char>(b));
  }
}

// Keeps the bytes up to the end of the first line with text outside the separators and
// quotes, counting that line's separators outside quotes (a doubled quote toggles twice).
void detectByte(TableRead& read, unsigned char c) {
  // Bounds the memory held when a file has no usable first line, for example one with a quote that
  // is never closed.
  if (read.headBytes.size() >= kTableHeaderLimit) {
    failRun(fileName(read) + ": no header line within the first " +
            std::to_string(kTableHeaderLimit) + " bytes");
  }
  read.headBytes.push_back(static_cast<char>(c));
  if (c == '"') {
    read.detectQuoted = !read.detectQuoted;
    return;
  }
  // Separators inside quotes are not counted: the header "Power, D";"Axis" gives one semicolon and
  // no comma. A line end inside quotes does not end the line either.
  if (read.detectQuoted) {
    read.detectText = read.detectText || (!isBlank(c) && !isLineEnd(c));
    return;
  }
  switch (c) {
  case '\t':
    ++read.tabs;
    return;
  case ';':
    ++read.semicolons;
    return;
  case ',':
    ++read.commas;
    return;
  case ' ':
    return;
  case kLf:
  case kCr:
    if (read.detectText) {
      replayHead(read);
      return;
    }
    // A line without text says nothing about the separator, so its counts are dropped and the next
    // line starts from zero.
    read.tabs = read.semicolons = read.commas = 0;
    return;
  default:
    read.detectText = true;
    return;
  }
}

// The phase is tested for every byte because it can change between two of them. When a CR
// completes the header, the replay sets crPending, and the LF after it goes to parseByte, which
// drops it.
void takeByte(TableRead& read, unsigned char c) {
  if (read.phase == Phase::Detect) {
    detectByte(read, c);
  } else {
    parseByte(read, c);
  }
}

// Settles what the end of the input leaves open. Must run exactly once, after the last byte.
void finishTable(TableRead& read) {
  if (read.phase == Phase::Detect) {
    if (!read.detectText) {
      failRun(fileName(read) + ": no header line: the table is empty");
    }
    // The header line ended without a line end, so detection never got to replay it.
    replayHead(read);
  }
  // The last record has no line end. One still inside quotes is refused and not closed here, as
  // the open quote may have swallowed many lines; the message names the line where it opened.
  if (!read.atRecordStart) {
    if (read.cellState == CellState::Quoted) {
      const std::string where =
          read.phase == Phase::Header ? "a column name" : columnName(read, read.cellIndex) + ":";
      failRun(at(read, read.quoteLine) + where +
              " the quote that opens the cell here is never closed");
    }
    endRecord(read);
  }
  // Reached when the separator was given as an option and nothing but lines without text came,
  // since the check above covers only the Detect phase.
  if (read.phase == Phase::Header) {
    failRun(fileName(read) + ": no header line: the table is empty");
  }
}

} // namespace

// The most frequent separator wins, and ties go to the tab, then the semicolon: "a;b,c" has one of
// each and gives the semicolon. With none at all the comma is taken, and the header is a single
// column.
char detectSeparator(long tabs, long semicolons, long commas) {
  if (tabs > 0 && tabs >= semicolons && tabs >= commas) {
    return '\t';
  }
  if (semicolons > 0 && semicolons >= commas) {
    return ';';
  }
  return ',';
}

// Reads `fd` to its end and leaves it open. `path` serves only the messages and each eye's origin.
// The handler is called from within this function, before the rest of the file has been checked.
FileReadCounts readTable(int fd, const std::string& path, const InputOptions& options,
                         const EyeHandler& handle) {
  TableRead read{path, options, handle, {}};
  if (options.separator) {
    read.separator = *options.separator;
    read.phase = Phase::Header;
  }
  static constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
  std::size_t bomSeen = 0; // bytes of a byte order mark matched at the start
  bool bomDecided = false;
  bool anyRead = false;
  std::vector<unsigned char> block(kBlockSize);
  for (;;) {
    const std::ptrdiff_t got = readSome(fd, block.data(), block.size());
    if (got < 0) {
      // A signal interrupted the read before any byte came; this is no failure, and the read is
      // repeated.
      if (errno == EINTR) {
        continue;
      }
      // The line only once some of the file has been read, as for batch data files.
      failRun(systemMessage(anyRead ? path + ":" + std::to_string(read.line) : path, errno));
    }
    if (got == 0) {
      break;
    }
    anyRead = true;
    std::size_t i = 0;
    const auto size = static_cast<std::size_t>(got);
    if (!bomDecided && bomSeen == 0 && size >= 2 &&
        ((block[0] == 0xFF && block[1] == 0xFE) || (block[0] == 0xFE && block[1] == 0xFF))) {
      // Read byte by byte, UTF-16 text would be cells of letters and NUL bytes.
      failRun(fileName(read) +
              ": the table is UTF-16 text (as \"Unicode text\" exports are): save it as CSV, "
              "in UTF-8 or Latin-1");
    }
    // A byte order mark is dropped, as it would otherwise become part of the first column's name.
    // Its bytes may be spread over several reads, so bomSeen keeps the count between blocks.
    while (!bomDecided && i < size) {
      if (block[i] == kBom[bomSeen]) {
        ++i;
        if (++bomSeen == 3) {
          bomDecided = true;
        }
        continue;
      }
      bomDecided = true;
      // The start was no mark after all, so the bytes held back are text and go in first. For EF
      // BB 41 the first two are given back here, and 41, at which `i` still stands, follows in the
      // loop below.
      for (std::size_t k = 0; k < bomSeen; ++k) {
        takeByte(read, kBom[k]);
      }
    }
    for (; i < size; ++i) {
      takeByte(read, block[i]);
    }
  }
  // The file ended within a possible mark, or was empty; whatever was held back is still its text.
  if (!bomDecided) {
    for (std::size_t k = 0; k < bomSeen; ++k) {
      takeByte(read, kBom[k]);
    }
  }
  finishTable(read);
  return read.counts;
}

} // namespace torivect::report
