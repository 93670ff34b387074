#include "report/cohort_input.h"

#include <cerrno>
#include <string_view>

#include "report/batch_header.h"
#include "report/output_files.h"
#include "report/shown_text.h"
#include "report/table_reader.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/line_source.h"
#include "textio/platform_io.h"
#include "textio/row_reader.h"

namespace torivect::report {
namespace {

// The file being read, for the messages of a failed read.
struct FileInRead {
  std::string path;
  const LineSource* source = nullptr;
};
FileInRead current;

[[noreturn]] void failFile(const std::string& path, int error) {
  failRun(systemMessage(path, error));
}

// The found text on one line of a message: at most kFoundShown characters, a control
// character shown as '?'.
std::string shownFound(std::string_view found) {
  std::string text;
  for (std::size_t i = 0; i < found.size() && i < kFoundShown; ++i) {
    auto c = static_cast<unsigned char>(found[i]);
    text += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  }
  return text;
}

void readFailureMessage(const StopEvent& stop) {
  if (stop.kind == StopKind::OutOfMemory) {
    failRun("torivect-report: out of memory");
  }
  const IoLocation& where = stop.where;
  std::string file = shownName(where.hasFileName ? std::string_view(where.fileName) : current.path);
  if (stop.cause == StopCause::EndOfFile && where.itemNumber >= 2) {
    // Rows are read only while text follows, so the input ended inside this row.
    const std::int64_t line =
        current.source != nullptr ? current.source->lastTextLine() : where.lineNumber;
    failRun(file + ":" + std::to_string(line) + ": the last row has only " +
            std::to_string(where.itemNumber - 1) + " of 4 numbers");
  }
  std::string message = file;
  if (where.lineNumber > 0) {
    message += ":" + std::to_string(where.lineNumber);
  }
  message += ": " + std::string(stop.problem);
  if (!where.found.empty()) {
    message += ": found \"" + shownFound(where.found) + "\"";
  }
  failRun(message);
}

// A value on the line where a row ends that no row takes would be lost: an error. A CR that
// ends no line is the likely cause (a file whose lines end in CR alone is one line).
[[noreturn]] void failValueLeft(const LineSource& source) {
  std::string message = shownName(current.path) + ":" + std::to_string(source.lineNumber()) +
                        ": more than 4 numbers on one line (the rest would be ignored)";
  if (source.loneCrLine() == source.lineNumber()) {
    message += "; the file's lines end in CR alone";
  }
  failRun(message);
}

// A row that is not four numbers on its line: what was found, and the option that reads it.
[[noreturn]] void failBrokenRow(const LineSource& source, const RowOutcome& row) {
  const std::string item = std::to_string(row.brokenItem);
  const std::string before = std::to_string(row.brokenItem - 1);
  std::string what;
  switch (row.broken) {
  case RowBreak::NullValue:
    what = "number " + item + " of 4 is empty (a null value)";
    break;
  case RowBreak::Slash:
    what = "a slash after " + before + " of 4 numbers";
    break;
  case RowBreak::RepeatCount:
    what = "a repeat count as number " + item + " of 4: found \"" +
           shownFound(source.location().found) + "\"";
    break;
  case RowBreak::LineEnd:
  case RowBreak::None:
    what = "only " + before + " of 4 numbers on the line";
    break;
  }
  failRun(shownName(current.path) + ":" + std::to_string(source.lineNumber()) + ": " + what +
          "; a row is 4 numbers on one line (--free-form reads the batch run's rules)");
}

// With --header, the first line is passed over as the column names; a first line of numbers
// is an eye, not names.
void skipHeaderLine(LineSource& source) {
  if (!source.skipToText() || source.lineNumber() != 1) {
    return; // no first line, or a blank one: passed over as before
  }
  source.beginRead("readHeader", {});
  if (lineHoldsOnlyNumbers(source)) {
    failRun(shownName(current.path) + ":1: the first line holds numbers, not names");
  }
}

// One pass over the file: a row is read wherever text follows, so blank lines at the end are
// passed over and a row the input cuts short is told from the end of the rows. Strict rows are
// four numbers on one line each; --free-form reads by the batch run's rules and counts the
// values they leave out (each the row before's).
FileReadCounts readRows(DataFile& file, const InputOptions& options, const EyeHandler& handle) {
  LineSource& source = file.source;
  if (options.header) {
    skipHeaderLine(source);
  }
  const RowForm form = options.freeForm ? RowForm::FreeForm : RowForm::OneLine;
  FileReadCounts counts;
  RowReader rows = startRows(file);
  RowValues values{};
  while (source.skipToText()) {
    const RowOutcome row = readRowChecked(rows, form, values);
    if (row.broken != RowBreak::None) {
      failBrokenRow(source, row);
    }
    if (row.valueLeft) {
      failValueLeft(source);
    }
    counts.skippedValues += row.valuesLeftOut;
    EyeInput eye;
    eye.origin.file = current.path;
    eye.origin.row = rows.rowsRead;
    eye.origin.group = options.groupName;
    eye.t0Magnitude = values[0];
    eye.t0Axis = values[1];
    eye.t1Magnitude = values[2];
    eye.t1Axis = values[3];
    handle(eye);
  }
  return counts;
}

} // namespace

void installReadFailureMessages() {
  setStopHandler(readFailureMessage);
}

InputKind inputKindOf(const std::string& path, const InputOptions& options) {
  if (options.batch) {
    return InputKind::Batch;
  }
  if (options.table) {
    return InputKind::Table;
  }
  // The name's last four bytes, in any case: "x.CSV" and "data.tsv" are tables, ".csv" alone
  // (a hidden file's name) too.
  if (path.size() >= 4) {
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    if (ending == ".csv" || ending == ".tsv") {
      return InputKind::Table;
    }
  }
  return InputKind::Batch;
}

FileReadCounts readCohortFile(const std::string& path, const InputOptions& options,
                              const EyeHandler& handle) {
  int fd = openFileDescriptor(path, FileOpening::ReadOnly);
  if (fd < 0) {
    failFile(path, errno);
  }
  current.path = path;
  if (inputKindOf(path, options) == InputKind::Table) {
    const FileReadCounts counts = readTable(fd, path, options, handle);
    (void)closeFileDescriptor(fd);
    return counts;
  }

  // The shared row reader reads from a data file's line source; this one is opened here, for
  // reading only, and is not registered with the stop (nothing is buffered for writing). It
  // streams any kind of input (a file, a pipe, a device) through its block buffer.
  DataFile file;
  file.access = DataFileAccess::ReadOnly;
  LineSource& source = file.source;
  source.name(kDataFileChannel, path);
  ByteChannel channel;
  channel.fd = fd;
  source.open(channel);
  current.source = &source;
  const FileReadCounts counts = readRows(file, options, handle);
  current.source = nullptr;
  source.close();
  (void)closeFileDescriptor(fd);
  return counts;
}

} // namespace torivect::report
