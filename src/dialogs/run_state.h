#pragma once
// The state that lives for the whole run, shared by both console dialogues.

#include "astig/lens.h"

namespace torivect {

struct RunState {
  char choice = ' '; // the answer to the latest choice prompt
  // The over-refraction keeps its two lenses here; the change of astigmatism keeps its t0 and
  // t1 readings in the cylinder and axis fields of the same records. Never reset: each pass
  // starts from what the last pass of either dialogue left (transposed values, axes in
  // radians). Before the first pass everything is zero, so an axis that was never typed is a
  // finite value.
  Spherocylinder oldGlasses;
  Spherocylinder overRefraction;
  // The result axis slot of both console calculations; it decides only a zero vector's axis.
  float resultAxis = 0.0f;

  // The change of astigmatism's readings at t0 and t1 (their cylinder and axis fields).
  Spherocylinder& t0Reading() { return oldGlasses; }
  Spherocylinder& t1Reading() { return overRefraction; }
};

// What a dialogue hands back to the menu loop.
enum class DialogueOutcome { Menu, Exit };

// The answer of the follow-up prompt.
enum class FollowUpChoice { Again, Menu, Exit };

} // namespace torivect
