#pragma once
// The records the two calculations work on. All values are single precision; the
// calculations rewrite them in place (see double_angle.h).

namespace torivect {

// One spherocylindrical lens: sphere and cylinder in dioptres, axis in degrees on entry
// (radians after a calculation has converted it).
struct Spherocylinder {
  float sphere = 0.0f;
  float cylinder = 0.0f;
  float axis = 0.0f;
};

// One astigmatism measurement: magnitude in dioptres, axis in degrees on entry. It refers to
// the fields that hold the reading (the cylinder and axis of a lens record at the console,
// one row of the batch columns in a data-file run), because the calculation rewrites them.
struct AstigmatismReading {
  float& magnitude;
  float& axis;
};

} // namespace torivect
