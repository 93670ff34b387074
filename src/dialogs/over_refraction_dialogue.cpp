#include "dialogs/over_refraction_dialogue.h"

#include "astig/double_angle.h"
#include "astig/over_refraction.h"
#include "dialogs/ask.h"
#include "dialogs/choice_prompt.h"
#include "textio/line_output.h"

namespace torivect {
namespace {

// Sphere, cylinder and (for a cylinder that is not exactly zero) axis of one lens, each
// stored the moment it is read. A negative cylinder is brought into plus-cylinder form at
// once, before anything else is asked. A skipped or null answer keeps the field's content.
void readLens(Spherocylinder& lens) {
  constexpr std::string_view kSphere = "      sphere (D)";
  constexpr std::string_view kCylinder = "      cylinder (D)";
  constexpr std::string_view kAxis = "      axis (deg)";
  askReal(kSphere, lens.sphere);
  askReal(kCylinder, lens.cylinder);
  if (lens.cylinder != 0.0f) {
    askReal(kAxis, lens.axis);
  }
  if (lens.cylinder < 0.0f) {
    toPlusCylinder(lens.sphere, lens.cylinder, lens.axis);
  }
}

void runPass(RunState& state) {
  writeBlankLines(1);
  writeTextLine("old glasses:");
  writeBlankLines(1);
  readLens(state.oldGlasses);

  writeBlankLines(1);
  writeTextLine("over-refraction:");
  writeBlankLines(1);
  readLens(state.overRefraction);

  const NewPrescription result =
      addSpherocylinders(state.oldGlasses, state.overRefraction, state.resultAxis);

  writeBlankLines(1);
  writeResultLine({textPiece(" new sphere     "),
                   fixedPiece(quartersToDioptres(result.sphereQuarters)), textPiece(" D")});
  if (result.cylinderQuarters != 0) {
    writeResultLine({textPiece(" new cylinder   "),
                     fixedPiece(quartersToDioptres(result.cylinderQuarters)), textPiece(" D at "),
                     integerPiece(result.axisDegrees), textPiece(" deg")});
  } else {
    writeTextLine("there is no astigmatism");
  }
}

} // namespace

DialogueOutcome OverRefractionDialogue(RunState& state) {
  writeTextLine("      **** over-refraction ****");
  writeBlankLines(2);
  return repeatPasses(state, runPass);
}

} // namespace torivect
