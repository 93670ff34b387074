/*
 * Runs the console program: one RunState is made, the menu loop works on it until an exit is
 * chosen, then the closing text is written. Each pass of the loop writes the menu, reads one
 * answer into the state and hands the state to the chosen dialogue or to the help text. Both
 * dialogues get the same state, so what one leaves in it is there for the other. A dialogue can
 * end the run as well, by returning Exit.
 */
#include "menu/main_menu.h"

#include "dialogs/ask.h"
#include "dialogs/astigmatism_change_dialogue.h"
#include "dialogs/over_refraction_dialogue.h"
#include "textio/line_input.h"
#include "textio/line_output.h"
#include "version.h"

namespace torivect {
namespace {

constexpr std::string_view kHelpRule = "---------------------------------------------------";
constexpr std::string_view kMenuTitle = "TORIVECT options:"; // the answer serves the whole menu
constexpr std::string_view kHelpWait = "                        press ENTER to continue ...";

void writeMenuScreen() {
  writeBlankLines(12);
  writeTextLine(kMenuTitle);
  writeBlankLines(2);
  writeTextLine("      over-refraction         (1)");
  writeTextLine("      change of astigmatism   (2)");
  writeTextLine("      some info and help      (3)");
  writeTextLine("      exit                    (4)");
  writeBlankLines(6);
}

} // namespace

void HelpScreen(RunState& state) {
  writeBlankLines(1);
  writeTextLine(kHelpRule);
  writeTextLine("TORIVECT  " TORIVECT_RELEASE);
  writeBlankLines(1);
  writeTextLine("      program for calculations on astigmatism      ");
  writeTextLine(kHelpRule);
  writeTextLine("Program TORIVECT was based on: Jaffe NS, Clayman HM");
  writeTextLine("(1975) The  pathophysiology of  corneal astigmatism");
  writeTextLine("after cataract extraction. Trans Am Acad Ophthalmol");
  writeTextLine("Otolaryngol 79: OP 615-630");
  writeBlankLines(1);
  writeTextLine("OVER-REFRACTION can be used for the addition of two");
  writeTextLine("spherocylindrical lenses (output rounded to 0.25 D)");
  writeBlankLines(1);
  writeTextLine("CHANGE OF ASTIGMATISM  can be used to calculate the");
  writeTextLine("difference between two measurements of astigmatism;");
  writeTextLine("input is either from console (n=1) or from datafile");
  writeTextLine(kHelpRule);
  writeBlankLines(1);
  // Overwriting the menu's answer does not disturb the dispatch: the switch in MainMenu has
  // already picked its case, and the loop reads a new answer before the next one.
  state.choice = askChoice(kHelpWait); // any answer returns to the menu
}

void ExitScreen() {
  writeBlankLines(18);
  writeTextLine("TORIVECT collapsed to DOS");
  writeBlankLines(6);
}

void MainMenu(RunState& state) {
  for (;;) {
    writeMenuScreen();
    state.choice = readChoice(kMenuTitle);
    writeBlankLines(25);
    // Help and unknown answers set no outcome, so Menu stands and the loop goes round again.
    DialogueOutcome outcome = DialogueOutcome::Menu;
    switch (state.choice) {
    case '1':
      outcome = OverRefractionDialogue(state);
      break;
    case '2':
      outcome = AstigmatismChangeDialogue(state);
      break;
    case '3':
    case 'h':
      HelpScreen(state);
      break;
    case '4':
    case 'e':
      outcome = DialogueOutcome::Exit;
      break;
    default:
      break; // the menu again, without a message
    }
    // Tested after the switch because a break inside it leaves only the switch, not the loop.
    if (outcome == DialogueOutcome::Exit) {
      return;
    }
  }
}

int runProgram() {
  RunState state;
  MainMenu(state);
  ExitScreen();
  return 0;
}

} // namespace torivect
