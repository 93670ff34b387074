#include "dialogs/data_file_batch.h"

#include <array>
#include <cstdint>
#include <string>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "dialogs/ask.h"
#include "dialogs/choice_prompt.h"
#include "textio/data_file.h"
#include "textio/line_input.h"
#include "textio/line_output.h"
#include "textio/number_fields.h"
#include "textio/row_reader.h"

namespace torivect {
namespace {

constexpr std::string_view kNoticeRule = "----------------------------------------------";

using Column = std::array<float, kMaxRows>;

// All rows of one run, held at once: every row is read before any is computed, and every row
// is computed before the output file is opened. The result columns start at zero, so a row
// whose change vector is exactly zero (a result axis that nothing set before) gets the axis 90.
struct BatchRows {
  Column t0Magnitude{};
  Column t0Axis{};
  Column t1Magnitude{};
  Column t1Axis{};
  Column changeMagnitude{};
  Column changeAxis{};
};

constexpr std::string_view kContinuePrompt = "      continue (1) or exit (2)";

void writeFormatNotice() {
  writeBlankLines(1);
  writeTextLine(kNoticeRule);
  writeTextLine("Data-file format ASCII; four columns expected:");
  writeBlankLines(1);
  writeTextLine("astigmatism at t0   magnitude (D) :  column 1");
  writeTextLine("                    axis (deg)    :  column 2");
  writeTextLine("astigmatism at t1   magnitude (D) :  column 3");
  writeTextLine("                    axis (deg)    :  column 4");
  writeTextLine(kNoticeRule);
  writeBlankLines(1);
}

// A null answer keeps the count as it was (0 before the first accepted answer), so it is
// asked again like any count out of range.
std::int32_t askRowCount() {
  std::int32_t n = 0;
  for (;;) {
    writeBlankLines(1);
    askInteger("      number of rows", n);
    if (n >= 1 && n <= kMaxRows) {
      return n;
    }
    writeBlankLines(1);
    writeTextLine("n should be 1,2,...,2000");
  }
}

// Refuses the input name typed again, and also another name of the same existing file (a
// "./" prefix, a link), which would otherwise have the results overwrite the input rows.
NameField askOutputName(const NameField& inputName) {
  for (;;) {
    writeBlankLines(1);
    NameField outputName = askName("      name of output datafile");
    if (outputName != inputName && !sameExistingFile(inputName, outputName)) {
      return outputName;
    }
    writeBlankLines(1);
    writeTextLine("input file is not allowed to be output file!");
  }
}

void readRows(const NameField& inputName, std::int32_t n, BatchRows& rows) {
  DataFile input = openDataFile(inputName, DataFileUse::Input);
  RowReader reader = startRows(input);
  for (std::size_t row = 0; row < static_cast<std::size_t>(n); ++row) {
    RowValues values = readRow(reader);
    rows.t0Magnitude[row] = values[0];
    rows.t0Axis[row] = values[1];
    rows.t1Magnitude[row] = values[2];
    rows.t1Axis[row] = values[3];
  }
  closeDataFile(input);
}

void computeRows(std::int32_t n, BatchRows& rows) {
  for (std::size_t row = 0; row < static_cast<std::size_t>(n); ++row) {
    batchAstigmatismChange({rows.t0Magnitude[row], rows.t0Axis[row]},
                           {rows.t1Magnitude[row], rows.t1Axis[row]}, rows.changeMagnitude[row],
                           rows.changeAxis[row]);
  }
}

void writeRecords(const NameField& outputName, std::int32_t n, const BatchRows& rows) {
  DataFile output = openDataFile(outputName, DataFileUse::Output);
  std::string record;
  for (std::size_t row = 0; row < static_cast<std::size_t>(n); ++row) {
    record = formatFixed(rows.changeMagnitude[row]);
    record += formatInteger(nearestInteger(rows.changeAxis[row]), 6);
    writeDataRecord(output, record);
  }
  closeDataFile(output);
}

} // namespace

void DataFileBatch(RunState& state) {
  if (promptForChoice(state, writeFormatNotice, kContinuePrompt, "12") == '2') {
    return;
  }
  writeBlankLines(1);
  const NameField inputName = askName("      name of input datafile");
  const std::int32_t n = askRowCount();
  const NameField outputName = askOutputName(inputName);

  BatchRows rows;
  readRows(inputName, n, rows);
  computeRows(n, rows);
  writeRecords(outputName, n, rows);
}

} // namespace torivect
