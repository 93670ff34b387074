#pragma once
// The page's two forms as passes of the console's own dialogues on one run state: each form
// run is one pass of its dialogue, entered from the menu and left by "menu" at the follow-up
// prompt, so that a page session of passes, in any order of the two forms, is one torivect
// session of the same answers typed at the console.
//
// Only the fields the dialogue asks for are read and stored; the others keep what the run
// state's slots hold, as at the console. A field the dialogue asks for that is refused
// (field_text.h) stops the pass before it changes anything: the run state stays as it was.

#include <array>
#include <string>
#include <vector>

#include "dialogs/run_state.h"

namespace torivect::web {

// The over-refraction form's fields in order: old sphere, cylinder, axis, then the same of
// the over-refraction.
inline constexpr std::size_t kOverRefractionFields = 6;
// The change form's fields in order: t0 magnitude, t0 axis, t1 magnitude, t1 axis.
inline constexpr std::size_t kChangeFields = 4;

struct FieldOutcome {
  bool asked = false;  // the dialogue asked for the field in this pass
  std::string message; // under the field: a refusal's reason, or "read as ..."
};

struct PassOutcome {
  bool ran = false;   // false: an asked field was refused, the run state is unchanged
  std::string result; // the console's result lines of the pass, remarks included, LF-ended
  std::vector<FieldOutcome> fields;
};

PassOutcome overRefractionPass(RunState& state,
                               const std::array<std::string, kOverRefractionFields>& texts);
PassOutcome changePass(RunState& state, const std::array<std::string, kChangeFields>& texts);

} // namespace torivect::web
