#pragma once
// The target-based analysis of one eye, in plus-cylinder double-angle space (x = C cos 2t,
// y = C sin 2t), with P the reading at t0, A the reading at t1 and T the target:
//   TIA = T - P (the change intended), SIA = A - P (the change achieved: the report's change
//   vector, as the batch arithmetic gives it), DV = T - A (the change still needed);
//   ME = |SIA| - |TIA|; AE = axis(SIA) - axis(TIA) in (-90, 90] degrees, positive when SIA
//   lies counter-clockwise of TIA; CI = |SIA| / |TIA|, IOS = |DV| / |TIA|,
//   FE = |SIA| cos(2 AE), FI = FE / |TIA|, torque = |SIA| sin(2 AE).
//
// A vector counts as zero when its magnitude is shown as 0.00 D (below 0.005 D, judged on the
// exact value as fixed() rounds it): the values the report shows are two-decimal dioptres,
// and a ratio over a difference that shows as 0.00 would rest on the rounding of the inputs
// (a target written 1.00 @ 0 against a t0 of 1.00 @ 180 differs from it by about 1e-8 D).
// With |TIA| zero, CI, IOS, FE, FI, torque and the AE are not defined; with |SIA| zero (and
// |TIA| not) only the AE is not (FE, FI and torque are then 0: they need |SIA| times a
// function of the AE, not the AE itself). FE and torque are taken as the projections
// SIA.TIA / |TIA| and (TIA x SIA) / |TIA|, which are |SIA| cos(2 AE) and |SIA| sin(2 AE)
// without going through an angle.

#include <cstdint>

#include "report/cohort_row.h"

namespace torivect::report {

// Where an eye's target comes from.
enum class TargetSource {
  None,    // no --target nor --target-zero
  Columns, // --target MAG,AXIS: two table columns
  Zero,    // --target-zero: no astigmatism intended
};

struct TargetEye {
  // The target as read, when the eye has one (from its cells or --target-zero).
  bool read = false;
  float readMagnitude = 0.0f;
  float readAxis = 0.0f;
  // The eye has a target and both readings, all finite: the values below exist.
  bool there = false;
  EyeVector target;
  EyeVector tia; // x, y, magnitude and shownHundredths; the axis by vectorAxis
  EyeVector sia; // the row's change, axis included
  EyeVector dv;
  bool tiaZero = false; // |TIA| shown as 0.00
  bool siaZero = false;
  bool dvZero = false;
  double me = 0.0;
  double ae = 0.0; // degrees, (-90, 90]; only without tiaZero and siaZero
  double ci = 0.0; // CI, IOS, FE, FI, torque: only without tiaZero
  double ios = 0.0;
  double fe = 0.0;
  double fi = 0.0;
  double torque = 0.0;
};

// The analysis of one eye: the row's readings and change, and the target as read (transposed
// to plus cylinder here). The caller decides whether the eye has a target; `there` is set
// when the row and the target are finite and both readings are there.
TargetEye targetEye(const CohortRow& row, float targetMagnitude, float targetAxis);

// The plus-cylinder axis of a vector, [0, 180).
double vectorAxis(const EyeVector& v);

// Whether the angle of error is defined, and the ratios.
inline bool hasAngleOfError(const TargetEye& eye) {
  return eye.there && !eye.tiaZero && !eye.siaZero;
}
inline bool hasRatios(const TargetEye& eye) {
  return eye.there && !eye.tiaZero;
}

// The AE as shown, in hundredths of a degree: a shown -90.00 is the same axis difference as
// 90.00 and is shown so, keeping the shown value in (-90, 90].
std::int64_t shownAngleOfError(double ae);

} // namespace torivect::report
