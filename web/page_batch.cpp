/*
 * Counts a data file's rows from memory, then answers the console's batch dialogue with that
 * count. The count works on a copy of the bytes while the dialogue is given only the file's name,
 * so the file must stay the same between the two. The dialogue starts only when the count is
 * within the limits.
 */
#include "web/page_batch.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "dialogs/data_file_batch.h"
#include "textio/data_file.h"
#include "textio/fatal_stop.h"
#include "textio/row_reader.h"
#include "web/form_console.h"

namespace torivect::web {
namespace {

// The whole file's bytes; nullopt when it cannot be read.
std::optional<std::string> fileBytes(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return std::nullopt;
  }
  std::string bytes;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.append(block, got);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before the stream is closed.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    return std::nullopt;
  }
  return bytes;
}

std::string rowCountText() {
  return "n should be 1,2,...," + std::to_string(kMaxRows);
}

} // namespace

std::int64_t completeRows(const std::string& inputName) {
  setStopReportChannel(OutputChannel{2, nullptr});
  std::optional<std::string> bytes = fileBytes(inputName);
  if (!bytes) {
    return 0;
  }
  // A slash completes any row the file's end has cut short, or is a row of its own after a
  // whole last row: either way one row more than the file's complete rows.
  bytes->append("\n/\n");
  DataFile file;
  file.access = DataFileAccess::ReadOnly;
  file.source.name(kDataFileChannel, inputName);
  // The channel points into bytes, which must stay unchanged until the source is closed.
  file.source.open(
      ByteChannel{-1, reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), 0});
  RowReader reader = startRows(file);
  while (file.source.skipToText()) {
    readRow(reader);
  }
  file.source.close();
  // Takes off the row the slash made or completed: three whole rows read as 4 and give 3, two
  // whole rows and a cut third read as 3 and give 2.
  return reader.rowsRead - 1;
}

BatchOutcome runBatch(const std::string& inputName, const std::string& outputName) {
  BatchOutcome outcome;
  outcome.rows = completeRows(inputName);
  if (outcome.rows < 1 || outcome.rows > kMaxRows) {
    outcome.message = rowCountText();
    return outcome;
  }
  const std::string rows = std::to_string(outcome.rows);
  // Prompts are compared whole, leading blanks included; another line gets no answer, which ends
  // the console input.
  const Answerer answerer = [&](const Question& q) -> std::optional<std::string> {
    if (q.prompt == "       continue (1) or exit (2)") {
      return std::string("1");
    }
    if (q.prompt == "       name of input datafile") {
      return inputName;
    }
    if (q.prompt == "       number of rows") {
      return rows;
    }
    if (q.prompt == "       name of output datafile") {
      return outputName;
    }
    return std::nullopt;
  };
  RunState state;
  runOnFormConsole([&] { DataFileBatch(state); }, answerer);
  outcome.ran = true;
  return outcome;
}

} // namespace torivect::web
