#include "astig/emulated_extended.h"

#include <mpfr.h>

namespace torivect {
namespace {

constexpr mpfr_prec_t kPrecision = 64;
static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t),
              "one limb must hold the 64-bit significand");

// An MPFR view of a value. MPFR only reads an operand, so the view of a const value may
// point at its significand.
struct Operand {
  mpfr_t x;
  explicit Operand(const EmulatedExtended& value) {
    mpfr_custom_init_set(x, value.kind, value.exponent, kPrecision,
                         const_cast<std::uint64_t*>(&value.significand));
  }
};

// The result of one operation, written straight into the value's own significand.
struct Result {
  EmulatedExtended value;
  mpfr_t x;
  Result() {
    mpfr_custom_init(&value.significand, kPrecision);
    mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, kPrecision, &value.significand);
  }
  EmulatedExtended take() {
    value.kind = mpfr_custom_get_kind(x);
    value.exponent = mpfr_custom_get_exp(x);
    return value;
  }
};

template <typename Operation>
EmulatedExtended binary(const EmulatedExtended& a, const EmulatedExtended& b, Operation op) {
  Operand ea(a);
  Operand eb(b);
  Result r;
  op(r.x, ea.x, eb.x, MPFR_RNDN);
  return r.take();
}

// MPFR keeps caches per thread for its functions (the constant pi of the argument
// reduction, among others): released when the thread ends, so a leak checker finds none.
struct CacheRelease {
  CacheRelease() = default;
  CacheRelease(const CacheRelease&) = delete;
  CacheRelease& operator=(const CacheRelease&) = delete;
  ~CacheRelease() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

template <typename Function> EmulatedExtended ofFloat(float argument, Function function) {
  thread_local const CacheRelease release;
  (void)release;
  // A float is exact at precision 64; the function's result is correctly rounded.
  Result in;
  mpfr_set_flt(in.x, argument, MPFR_RNDN);
  const EmulatedExtended exact = in.take();
  Operand e(exact);
  Result r;
  function(r.x, e.x, MPFR_RNDN);
  return r.take();
}

} // namespace

EmulatedExtended EmulatedExtended::of(float v) {
  Result r;
  mpfr_set_flt(r.x, v, MPFR_RNDN);
  return r.take();
}
EmulatedExtended EmulatedExtended::of(std::int32_t v) {
  Result r;
  mpfr_set_si(r.x, v, MPFR_RNDN);
  return r.take();
}
EmulatedExtended EmulatedExtended::sin(float argument) {
  return ofFloat(argument, mpfr_sin);
}
EmulatedExtended EmulatedExtended::cos(float argument) {
  return ofFloat(argument, mpfr_cos);
}
EmulatedExtended EmulatedExtended::atan(float argument) {
  return ofFloat(argument, mpfr_atan);
}

EmulatedExtended operator+(const EmulatedExtended& a, const EmulatedExtended& b) {
  return binary(a, b, mpfr_add);
}
EmulatedExtended operator-(const EmulatedExtended& a, const EmulatedExtended& b) {
  return binary(a, b, mpfr_sub);
}
EmulatedExtended operator*(const EmulatedExtended& a, const EmulatedExtended& b) {
  return binary(a, b, mpfr_mul);
}
EmulatedExtended operator/(const EmulatedExtended& a, const EmulatedExtended& b) {
  return binary(a, b, mpfr_div);
}

bool operator<(const EmulatedExtended& a, const EmulatedExtended& b) {
  Operand ea(a);
  Operand eb(b);
  return mpfr_less_p(ea.x, eb.x) != 0;
}
bool operator>(const EmulatedExtended& a, const EmulatedExtended& b) {
  Operand ea(a);
  Operand eb(b);
  return mpfr_greater_p(ea.x, eb.x) != 0;
}
bool operator<=(const EmulatedExtended& a, const EmulatedExtended& b) {
  Operand ea(a);
  Operand eb(b);
  return mpfr_lessequal_p(ea.x, eb.x) != 0;
}
bool operator>=(const EmulatedExtended& a, const EmulatedExtended& b) {
  Operand ea(a);
  Operand eb(b);
  return mpfr_greaterequal_p(ea.x, eb.x) != 0;
}
bool operator==(const EmulatedExtended& a, const EmulatedExtended& b) {
  Operand ea(a);
  Operand eb(b);
  return mpfr_equal_p(ea.x, eb.x) != 0;
}

EmulatedExtended sqrt(const EmulatedExtended& a) {
  Operand e(a);
  Result r;
  mpfr_sqrt(r.x, e.x, MPFR_RNDN);
  return r.take();
}

EmulatedExtended trunc(const EmulatedExtended& a) {
  Operand e(a);
  Result r;
  mpfr_trunc(r.x, e.x);
  return r.take();
}

float store(const EmulatedExtended& a) {
  Operand e(a);
  return mpfr_get_flt(e.x, MPFR_RNDN);
}

std::int32_t toInt32(const EmulatedExtended& a) {
  Operand e(a);
  return static_cast<std::int32_t>(mpfr_get_si(e.x, MPFR_RNDZ));
}

} // namespace torivect
