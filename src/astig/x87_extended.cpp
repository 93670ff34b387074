#include "astig/x87_extended.h"

#include <cmath>

#if defined(TORIVECT_EXTENDED_X87_QUADMATH)
#include "astig/quadmath_functions.h"
#endif

namespace torivect {

#if defined(TORIVECT_EXTENDED_X87_QUADMATH)

// Some C runtimes compute sinl and cosl with the x87 fsin and fcos instructions, which are
// far off near multiples of pi: the correctly rounded values instead.
X87Extended X87Extended::sin(float argument) {
  return {correctlyRoundedSin(argument)};
}
X87Extended X87Extended::cos(float argument) {
  return {correctlyRoundedCos(argument)};
}
X87Extended X87Extended::atan(float argument) {
  return {correctlyRoundedAtan(argument)};
}

#else

X87Extended X87Extended::sin(float argument) {
  return {std::sin(static_cast<long double>(argument))};
}
X87Extended X87Extended::cos(float argument) {
  return {std::cos(static_cast<long double>(argument))};
}
X87Extended X87Extended::atan(float argument) {
  return {std::atan(static_cast<long double>(argument))};
}

#endif

} // namespace torivect
