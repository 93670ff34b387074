/*
 * Turns a function's identifier into the arguments to try it on and evaluates the function at one
 * of them. A caller can walk kFunctions, take Cases from hardCases and sweepCases, and hand each
 * to evaluate, with twoArguments telling whether y counts. No state outlives a call: sweepCases
 * makes its own Bits, so calls may come in any order and repeat exactly. The enumerator's value is
 * part of that generator's seed, and the order of draws fixes each later argument.
 */
#pragma once
// The arguments the report's elementary functions (report/trigonometry.h and the powers,
// logarithms, exponential and log-gamma of report/distributions.h) are checked on: for each
// function a table of hard cases (the special values, the edges of the reduction intervals,
// near-multiples of pi/2, arguments next to 1, results near overflow and underflow) and a
// seeded sweep made from raw bits by a fixed generator, so that every platform sees the same
// doubles. Used by the accuracy test against the C library and by the dump whose SHA-256
// every build must reproduce.

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "astig/bit_pattern.h"
#include "report/distributions.h"
#include "report/trigonometry.h"

namespace torivect::report::elementary {

// The numeric values matter: sweepCases adds them to its seed. A new function goes at the end,
// since one inserted before others would give each later one a different sweep.
enum class Function {
  Hypotenuse,
  Sine,
  Cosine,
  ArcTangent2,
  Logarithm,
  LogOnePlus,
  Exponential,
  Power,
  LogGamma,
};

// Kept in step with the enumeration by hand: an enumerator left out here compiles, but a loop over
// the array passes it by.
constexpr Function kFunctions[] = {Function::Hypotenuse,  Function::Sine,      Function::Cosine,
                                   Function::ArcTangent2, Function::Logarithm, Function::LogOnePlus,
                                   Function::Exponential, Function::Power,     Function::LogGamma};

inline std::string_view nameOf(Function f) {
  switch (f) {
  case Function::Hypotenuse:
    return "hypotenuse";
  case Function::Sine:
    return "sine";
  case Function::Cosine:
    return "cosine";
  case Function::ArcTangent2:
    return "arcTangent2";
  case Function::Logarithm:
    return "logarithm";
  case Function::LogOnePlus:
    return "logOnePlus";
  case Function::Exponential:
    return "exponential";
  case Function::Power:
    return "power";
  case Function::LogGamma:
    return "logGamma";
  }
  // Reached only by a value outside the enumeration. Without a default label, a compiler can still
  // warn of an enumerator that has no case.
  return "?";
}

// For the other functions y stays at its default 0.0 and evaluate ignores it.
inline bool twoArguments(Function f) {
  return f == Function::Hypotenuse || f == Function::ArcTangent2 || f == Function::Power;
}

struct Case {
  double x = 0.0;
  double y = 0.0; // the second argument, where the function has one
};

// The order of x and y is the order in which the function takes its arguments, so for ArcTangent2
// x is the first argument, whatever the field's name suggests.
inline double evaluate(Function f, Case c) {
  switch (f) {
  case Function::Hypotenuse:
    return hypotenuse(c.x, c.y);
  case Function::Sine:
    return sine(c.x);
  case Function::Cosine:
    return cosine(c.x);
  case Function::ArcTangent2:
    return arcTangent2(c.x, c.y);
  case Function::Logarithm:
    return logarithm(c.x);
  case Function::LogOnePlus:
    return logOnePlus(c.x);
  case Function::Exponential:
    return exponential(c.x);
  case Function::Power:
    return power(c.x, c.y);
  case Function::LogGamma:
    return logGamma(c.x);
  }
  return 0.0;
}

// splitmix64: a fixed sequence on every platform.
struct Bits {
  // The whole state of the generator: a copy of a Bits would repeat the same draws.
  std::uint64_t state;
  // The state only counts up by an odd constant, so it meets all 2^64 values before it repeats;
  // the shifts and multiplications then scramble a copy of it. Unsigned arithmetic wraps, which
  // the sequence relies on.
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E37'79B9'7F4A'7C15u);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9u;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBu;
    return z ^ (z >> 31);
  }
  // In [0, 1), 53 random bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // A double of random significand with the binary exponent in [low, high], positive.
  double magnitude(int low, int high) {
    // The range must satisfy -1074 <= low <= high <= 1023. An exponent of 1024 would fill the
    // exponent field with ones and give an infinity or a not-a-number.
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    const int e = low + static_cast<int>(next() % span);
    const std::uint64_t significand = next() & 0x000F'FFFF'FFFF'FFFFu;
    if (e < -1022) {
      // A subnormal: the significand's top bit at 2^e.
      const int drop = -1022 - e;
      // The leading bit, implicit in a normal double, is set explicitly and shifted down. For e =
      // -1074 the drop is 52 and only that bit is left: the pattern 1, the smallest subnormal.
      return torivect::bitPattern<double>(((significand | 0x0010'0000'0000'0000u) >> drop));
    }
    return torivect::bitPattern<double>(significand | (static_cast<std::uint64_t>(e + 1023) << 52));
  }
  // Takes one draw, after those that made v.
  double sign(double v) { return (next() & 1) != 0 ? -v : v; }
  double between(double low, double high) { return low + (high - low) * unit(); }
};

// Steps away from zero, since the bit pattern grows with the magnitude: 1.0 gives 1 + 2^-52, but
// -1.0 gives -1 - 2^-52. For finite values.
inline double nextUp(double v) {
  return torivect::bitPattern<double>(torivect::bitPattern<std::uint64_t>(v) + 1);
}
// Steps towards zero; v must not be a zero, whose pattern has no smaller magnitude to go to.
inline double nextDown(double v) {
  return torivect::bitPattern<double>(torivect::bitPattern<std::uint64_t>(v) - 1);
}

// The hard cases of f; where a result is a special value, the C library's is expected.
inline std::vector<Case> hardCases(Function f) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  constexpr double least = std::numeric_limits<double>::min();
  constexpr double most = std::numeric_limits<double>::max();
  constexpr double halfPi = 0x1.921fb54442d18p+0;
  switch (f) {
  case Function::Hypotenuse:
    // The result for 1e300 twice is about 1.41e300 and fits, though the squares would overflow;
    // those of 1e-300 would vanish. An infinity wins over a not-a-number.
    return {{3.0, 4.0},     {-3.0, 4.0},      {0.0, -0.0},        {0.0, 5.0},
            {inf, nan},     {nan, -inf},      {nan, 1.0},         {most, most},
            {most, 1.0},    {tiny, tiny},     {least, least},     {tiny, 3.0 * tiny},
            {1e300, 1e300}, {1e-300, 1e-300}, {1.0, 0x1p-27},     {1.0, 0x1p-60},
            {0x1p+27, 1.0}, {5e25, 3e25},     {1.2e26, 7.7e25},   {0.1, 0.2},
            {0.75, 2.25},   {1e308, 1e308},   {2.5e-310, 1e-320}, {6.0, 8.0}};
  case Function::Sine:
  case Function::Cosine:
    // 355 lies about 3e-5 from 113 pi, and 103993 is close to 33102 pi, so their sines are small
    // and show any error of the reduction. The last three are twice 90, 45 and 179 degrees in
    // radians.
    return {{0.0},
            {-0.0},
            {tiny},
            {0x1p-27},
            {0x1p-26},
            {0x1.921fb54442d18p-1},
            {nextUp(0x1.921fb54442d18p-1)},
            {halfPi},
            {-halfPi},
            {2.0 * halfPi},
            {3.0 * halfPi},
            {4.0 * halfPi},
            {355.0},
            {103993.0},
            {nextDown(0x1p19)},
            {0x1p19},
            {1e6},
            {1e22},
            {most},
            {-most},
            {inf},
            {-inf},
            {nan},
            {2.0 * 90.0 * 3.141592653589793 / 180.0},
            {2.0 * 45.0 * 3.141592653589793 / 180.0},
            {2.0 * 179.0 * 3.141592653589793 / 180.0}};
  case Function::ArcTangent2:
    return {{0.0, 1.0},    {-0.0, 1.0},   {0.0, -1.0},     {-0.0, -1.0},     {0.0, 0.0},
            {-0.0, -0.0},  {1.0, 0.0},    {-1.0, -0.0},    {inf, inf},       {-inf, inf},
            {inf, -inf},   {-inf, -inf},  {1.0, inf},      {-1.0, inf},      {1.0, -inf},
            {-1.0, -inf},  {inf, 1.0},    {-inf, -3.0},    {nan, 1.0},       {1.0, nan},
            {1.0, 1.0},    {-1.0, -1.0},  {1e300, 1e-300}, {1e-300, -1e300}, {1e-300, 1e300},
            {0.4375, 1.0}, {0.6875, 1.0}, {1.1875, 1.0},   {2.4375, 1.0},    {3.0, 4.0},
            {-4.0, 3.0},   {tiny, 1.0},   {1.0, tiny},     {5e25, -3e25}};
  case Function::Logarithm:
    // The long constants are the double nearest the square root of 2, its upper neighbour, and a
    // double just below the root of 1/2.
    return {{1.0},
            {0.0},
            {-0.0},
            {-1.0},
            {inf},
            {-inf},
            {nan},
            {tiny},
            {least},
            {most},
            {2.0},
            {0.5},
            {nextUp(1.0)},
            {nextDown(1.0)},
            {0x1.6a09e667f3bcdp+0},
            {0x1.6a09e667f3bcep+0},
            {0x1.6a09e667f3bccp-1},
            {10.0},
            {0.05},
            {1e-300},
            {1e300},
            {2.718281828459045}};
  case Function::LogOnePlus:
    // 1 + 2^-53 rounds to 1, so a plain logarithm of the sum would give 0 where the result is
    // about 2^-53.
    return {{0.0},   {-0.0},   {-1.0},    {-2.0},    {inf},   {nan},  {tiny},
            {1e-17}, {-1e-17}, {0x1p-54}, {0x1p-53}, {1e-10}, {-0.5}, {nextUp(-1.0)},
            {0.4},   {1.0},    {most},    {-0.29},   {0.41},  {1e-5}, {-0.05}};
  case Function::Exponential:
    // 709.782712893384 still gives a finite result and its neighbour overflows; -745.1332191019411
    // gives the smallest subnormal and -745.1332191019412 gives 0. Between -708.39 and -708.4 the
    // results become subnormal.
    return {{0.0},
            {-0.0},
            {1.0},
            {-1.0},
            {inf},
            {-inf},
            {nan},
            {709.78},
            {709.782712893384},
            {nextUp(709.782712893384)},
            {710.0},
            {-708.39},
            {-708.4},
            {-745.1332191019411},
            {-745.1332191019412},
            {-745.2},
            {-746.5},
            {tiny},
            {1e-20},
            {0.3465},
            {-0.3466},
            {0.5},
            {100.0},
            {-0.05}};
  case Function::Power:
    // With 1 + 2^-52 to the power 1e18 the result is about e^222: the exponent magnifies the
    // smallest error in the base's logarithm. 2^-1075 is half the smallest subnormal and rounds to
    // 0.
    return {{2.0, 10.0},
            {2.0, 0.5},
            {0.05, -2.0},
            {0.05, -0.002},
            {0.05, -2e-6},
            {1.0, nan},
            {nan, 0.0},
            {nan, 1.0},
            {0.0, -1.0},
            {-0.0, -1.0},
            {-0.0, -2.0},
            {0.0, 3.0},
            {-0.0, 3.0},
            {-0.0, 0.5},
            {-1.0, inf},
            {0.5, inf},
            {0.5, -inf},
            {2.0, inf},
            {2.0, -inf},
            {inf, -1.0},
            {inf, 2.0},
            {-inf, 3.0},
            {-inf, -3.0},
            {-inf, 2.0},
            {-2.0, 3.0},
            {-2.0, 0.5},
            {-2.0, -1074.0},
            {-8.0, 1.0 / 3.0},
            {10.0, 308.0},
            {10.0, 309.0},
            {10.0, -323.0},
            {2.0, -1074.0},
            {2.0, -1075.0},
            {2.0, 1023.0},
            {2.0, 1024.0},
            {nextUp(1.0), 1e18},
            {nextDown(1.0), -1e18},
            {1.0 + 1e-10, 1e12},
            {3.0, 0.0},
            {most, 0.5},
            {tiny, 0.5},
            {0.7, 1e300},
            {1.7, -1e300},
            {1.0017, -588.5}};
  case Function::LogGamma:
    // Log-gamma is zero at 1 and 2. No argument here or in the sweep is negative.
    return {{1.0},   {2.0},    {0.5},  {1.5},   {2.5},  {0.0},  {inf},  {nan},
            {tiny},  {1e-300}, {3.0},  {4.0},   {10.0}, {15.5}, {16.0}, {nextDown(16.0)},
            {100.0}, {1e6},    {1e15}, {1e300}, {most}, {0.25}, {0.75}, {1.25},
            {1.75},  {2.25},   {3.5},  {7.5},   {50.5}};
  }
  return {};
}

// count seeded arguments of f over the ranges the report and the hard cases leave open.
inline std::vector<Case> sweepCases(Function f, int count) {
  // Each draw shifts all that follow, so adding, removing or reordering one changes the rest of
  // the sweep. A larger count only extends the list; count must not be negative.
  Bits bits{0x5EED'0000'0000'0000u + static_cast<std::uint64_t>(f)};
  std::vector<Case> cases;
  cases.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int kind = i % 4;
    Case c;
    switch (f) {
    case Function::Hypotenuse:
      c.x = bits.sign(bits.magnitude(kind == 0 ? -1074 : -60, kind == 0 ? 1023 : 90));
      c.y = bits.sign(bits.magnitude(kind == 0 ? -1074 : -60, kind == 0 ? 1023 : 90));
      if (kind == 1) {
        // Brings the two sides within a factor of two of each other, with the same sign. The y
        // drawn before is discarded, but its draws still count.
        c.y = c.x * bits.between(0.5, 2.0);
      }
      break;
    case Function::Sine:
    case Function::Cosine:
      if (kind == 0) {
        c.x = bits.sign(bits.magnitude(-30, 1023));
      } else if (kind == 1) {
        c.x = bits.sign(bits.magnitude(-30, 25));
      } else {
        c.x = bits.between(-13.0, 13.0);
      }
      break;
    case Function::ArcTangent2:
      c.x = bits.sign(bits.magnitude(kind == 0 ? -1074 : -20, kind == 0 ? 1023 : 20));
      c.y = bits.sign(bits.magnitude(kind == 0 ? -1074 : -20, kind == 0 ? 1023 : 20));
      break;
    case Function::Logarithm:
      c.x = kind == 0 ? bits.between(0.5, 2.0) : bits.magnitude(-1074, 1023);
      break;
    case Function::LogOnePlus:
      c.x = kind == 0 ? bits.between(-0.5, 1.0) : bits.sign(bits.magnitude(-60, 60));
      // At or below -1 the logarithm has no finite value; such an x is replaced by one in (-0.5,
      // 0], at the cost of one more draw.
      if (c.x <= -1.0) {
        c.x = -0.5 * bits.unit();
      }
      break;
    case Function::Exponential:
      // The first range keeps results finite and nonzero; the second reaches magnitudes just under
      // 1024, so some results overflow or vanish.
      c.x = kind == 0 ? bits.between(-745.0, 709.7) : bits.sign(bits.magnitude(-40, 9));
      break;
    case Function::Power:
      c.x = kind == 0 ? bits.between(0.0, 4.0) : bits.magnitude(-1074, 1023);
      c.y = bits.between(-1.0, 1.0) * (kind == 1 ? 1.0 : 700.0);
      if (kind == 2) {
        // Whole exponents, negative bases.
        c.y = static_cast<double>(static_cast<int>(bits.between(-300.0, 300.0)));
        // A negative base needs a whole exponent for a real result. Even 10 to the power 300 stays
        // in range.
        c.x = -bits.between(0.1, 10.0);
      }
      break;
    case Function::LogGamma:
      c.x = kind == 0 ? bits.between(0.0, 20.0) : bits.magnitude(-60, 80);
      if (kind == 3) {
        // Crowds arguments around the zeros at 1 and 2, where a small absolute error is a large
        // relative one.
        c.x = bits.between(0.9, 2.1);
      }
      break;
    }
    cases.push_back(c);
  }
  return cases;
}

} // namespace torivect::report::elementary
