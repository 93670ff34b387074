#include "dialogs/astigmatism_change_dialogue.h"

#include <string_view>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "dialogs/ask.h"
#include "dialogs/choice_prompt.h"
#include "dialogs/data_file_batch.h"
#include "textio/line_output.h"

namespace torivect {
namespace {

// Magnitude and (for a magnitude that is not exactly zero) axis of one reading, each stored
// the moment it is read; a negative magnitude is transposed at once. The reading lives in the
// cylinder and axis fields of a lens record, which the over-refraction shares.
void readReading(std::string_view title, Spherocylinder& record) {
  writeBlankLines(1);
  writeTextLine(title);
  writeBlankLines(1);
  constexpr std::string_view kMagnitude = "      magnitude (D)";
  constexpr std::string_view kAxis = "      axis (deg)";
  askReal(kMagnitude, record.cylinder);
  if (record.cylinder != 0.0f) {
    askReal(kAxis, record.axis);
  }
  if (record.cylinder < 0.0f) {
    toPlusCylinder(record.cylinder, record.axis);
  }
}

// At most one remark, on the t1 magnitude only, judged after its transposition.
void writeAdvisory(float t1Magnitude) {
  if (t1Magnitude >= 5.0f) {
    writeBlankLines(1);
    writeTextLine("oops... patients prefer astigmatism < 5 D!");
  } else if (t1Magnitude < 0.5f) {
    writeBlankLines(1);
    writeTextLine("nice!");
  }
}

void runConsolePass(RunState& state) {
  Spherocylinder& t0 = state.t0Reading();
  Spherocylinder& t1 = state.t1Reading();
  readReading("astigmatism at t0:", t0);
  readReading("astigmatism at t1:", t1);
  writeAdvisory(t1.cylinder);

  const AstigmatismChangeResult result =
      astigmatismChange({t0.cylinder, t0.axis}, {t1.cylinder, t1.axis}, state.resultAxis);

  writeBlankLines(1);
  // Exact test: only a change vector that cancelled exactly counts as no change; a
  // not-a-number magnitude is not zero and gets the result line.
  if (result.changeMagnitude != 0.0f) {
    writeResultLine({textPiece(" change of astigmatism "), fixedPiece(result.changeMagnitude),
                     textPiece(" D at "), integerPiece(result.axisDegrees), textPiece(" deg")});
  } else {
    writeTextLine("astigmatism not changed");
  }
}

} // namespace

DialogueOutcome AstigmatismChangeDialogue(RunState& state) {
  writeTextLine("      **** change of astigmatism ****");
  writeBlankLines(2);
  static constexpr std::string_view kModePrompt = "      n=1 (1) or n>1 (2)";
  const char mode = promptForChoice(
      state, [] { writeBlankLines(1); }, kModePrompt, "12");
  if (mode == '2') {
    DataFileBatch(state); // the run ends with the exit screen after it
    return DialogueOutcome::Exit;
  }
  return repeatPasses(state, runConsolePass);
}

} // namespace torivect
