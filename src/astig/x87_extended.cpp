#include "astig/x87_extended.h"

#include <cmath>

#if defined(TORIVECT_EXTENDED_X87_QUADMATH)
#include <quadmath.h>
#endif

namespace torivect {

#if defined(TORIVECT_EXTENDED_X87_QUADMATH)

// Some C runtimes compute sinl and cosl with the x87 fsin and fcos instructions, which are
// far off near multiples of pi. The binary128 functions of libquadmath, rounded to the
// 64-bit significand, give the correctly rounded value instead.
X87Extended X87Extended::sin(float argument) {
  return {static_cast<long double>(sinq(static_cast<__float128>(argument)))};
}
X87Extended X87Extended::cos(float argument) {
  return {static_cast<long double>(cosq(static_cast<__float128>(argument)))};
}
X87Extended X87Extended::atan(float argument) {
  return {static_cast<long double>(atanq(static_cast<__float128>(argument)))};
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
