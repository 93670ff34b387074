#pragma once
// The main menu: its loop and dispatch, the help screen, the exit screen.
// Naming: screens and dialogues are upper camel case (MainMenu, HelpScreen, ExitScreen,
// OverRefractionDialogue, DataFileBatch), the names they are known by; every other operation
// is lower camel case (readChoice, addSpherocylinders).

#include "dialogs/run_state.h"
#include "textio/console.h"

namespace torivect {

// Writes the menu, reads an answer, dispatches; until a dispatch or a dialogue yields Exit.
void MainMenu(RunState& state);
void HelpScreen(RunState& state);
// 18 blank lines, "TORIVECT collapsed to DOS", 6 blank lines.
void ExitScreen();

// A whole run on the attached console: menu loop, exit screen; returns the exit status 0.
// Failures end inside through fatalIoStop.
int runProgram();

} // namespace torivect
