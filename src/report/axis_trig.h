#pragma once
// The cosine and sine of a cohort eye's double angle, memoised by the axis's bits: a cohort
// has few distinct axes (whole degrees at the two visits), so most eyes take the pair from a
// table instead of computing it.
//
// Contract: doubleAngleTrig(t) is directDoubleAngleTrig(t) bit for bit for every double t. The
// table is direct-mapped (4096 entries, keyed by the whole bit pattern, so +0 and -0 differ; a
// collision replaces the entry); a not-a-number is computed every time and never stored. The
// table is thread_local: the tool is single-threaded, and the table then needs no locking.

namespace torivect::report {

struct AxisTrig {
  double cos = 0.0;
  double sin = 0.0;
};

// cos and sin of 2 * t * pi / 180 for an axis t in degrees, computed.
AxisTrig directDoubleAngleTrig(double axisDegrees);

// The same, from the table when it holds the axis.
AxisTrig doubleAngleTrig(double axisDegrees);

} // namespace torivect::report
