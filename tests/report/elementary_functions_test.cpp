// The report's own elementary functions against the C library, in ulps: every hard case and
// a seeded sweep per function, each row that exceeds the function's bound reported with its
// arguments and both results. The bounds are the documented ones plus the library's own
// error (glibc's results are within about half an ulp, its lgamma within a few); a
// not-a-number must meet a not-a-number, an infinity or a zero the same one with its sign.
// Only glibc is taken as the reference: MinGW's and musl's functions are not as close.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "astig/bit_pattern.h"
#include "elementary_cases.h"

namespace torivect::report::elementary {
namespace {

double reference(Function f, Case c) {
  switch (f) {
  case Function::Hypotenuse:
    return std::hypot(c.x, c.y);
  case Function::Sine:
    return std::sin(c.x);
  case Function::Cosine:
    return std::cos(c.x);
  case Function::ArcTangent2:
    return std::atan2(c.x, c.y);
  case Function::Logarithm:
    return std::log(c.x);
  case Function::LogOnePlus:
    return std::log1p(c.x);
  case Function::Exponential:
    return std::exp(c.x);
  case Function::Power:
    return std::pow(c.x, c.y);
  case Function::LogGamma:
    return std::lgamma(c.x);
  }
  return 0.0;
}

// The documented bound, in whole ulps of the difference of two doubles, the library's half
// ulp included.
double ulpBound(Function f) {
  switch (f) {
  case Function::ArcTangent2:
    return 2.0;
  case Function::LogGamma:
    return 4.0;
  default:
    return 1.0;
  }
}

// Doubles in the order of their values, as integers: the distance of two is in ulps.
std::int64_t ordered(double v) {
  const auto bits = torivect::bitPattern<std::int64_t>(v);
  return bits < 0 ? std::int64_t{INT64_MIN} - bits : bits;
}

double ulpDistance(double a, double b) {
  const std::int64_t d = ordered(a) - ordered(b);
  return static_cast<double>(d < 0 ? -d : d);
}

std::string hexOf(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// "" when ours is within the bound of the library's result, else why not.
std::string verdict(Function f, Case c) {
  const double ours = evaluate(f, c);
  const double theirs = reference(f, c);
  if (std::isnan(theirs) || std::isnan(ours)) {
    return std::isnan(theirs) && std::isnan(ours) ? "" : "a not-a-number on one side only";
  }
  if (std::isinf(theirs) || theirs == 0.0 || std::isinf(ours) || ours == 0.0) {
    if (torivect::bitPattern<std::uint64_t>(ours) == torivect::bitPattern<std::uint64_t>(theirs)) {
      return "";
    }
    // Next to the ends of the range both may round either way by their own ulp.
    if (ulpDistance(ours, theirs) <= ulpBound(f) && !std::isinf(ours) && !std::isinf(theirs)) {
      return "";
    }
    return "a different special value";
  }
  double allowed = ulpBound(f);
  if (f == Function::LogGamma) {
    // Plus 2^-66 absolute: relatively more only next to the zeros at 1 and 2.
    const double ulp = std::fabs(std::nextafter(theirs, INFINITY) - theirs);
    allowed += 0x1p-66 / ulp;
  }
  const double distance = ulpDistance(ours, theirs);
  if (distance <= allowed) {
    return "";
  }
  return std::to_string(distance) + " ulp apart (allowed " + std::to_string(allowed) + ")";
}

void checkAll(Function f, const std::vector<Case>& cases) {
  int failures = 0;
  for (const Case& c : cases) {
    const std::string why = verdict(f, c);
    if (why.empty()) {
      continue;
    }
    if (++failures <= 20) {
      ADD_FAILURE() << nameOf(f) << "(" << hexOf(c.x)
                    << (twoArguments(f) ? ", " + hexOf(c.y) : std::string())
                    << ") = " << hexOf(evaluate(f, c)) << ", the C library's "
                    << hexOf(reference(f, c)) << ": " << why;
    }
  }
  EXPECT_EQ(failures, 0) << nameOf(f) << ": rows outside the bound of " << cases.size();
}

#if defined(__GLIBC__)
constexpr bool kReferenceLibrary = true;
#else
constexpr bool kReferenceLibrary = false;
#endif

TEST(ElementaryFunctions, HardCasesWithinTheirBounds) {
  if (!kReferenceLibrary) {
    GTEST_SKIP() << "the C library here is not glibc, the reference";
  }
  for (const Function f : kFunctions) {
    checkAll(f, hardCases(f));
  }
}

TEST(ElementaryFunctions, SweepsWithinTheirBounds) {
  if (!kReferenceLibrary) {
    GTEST_SKIP() << "the C library here is not glibc, the reference";
  }
  for (const Function f : kFunctions) {
    checkAll(f, sweepCases(f, 100000));
  }
}

// The pair of one reduction is the two functions' results, bit for bit, on every case of
// both (a not-a-number as a not-a-number).
TEST(ElementaryFunctions, SineAndCosineArePairedBitForBit) {
  std::vector<Case> cases = hardCases(Function::Sine);
  const std::vector<Case> sweep = sweepCases(Function::Sine, 100000);
  cases.insert(cases.end(), sweep.begin(), sweep.end());
  int failures = 0;
  for (const Case& c : cases) {
    const SineCosine both = sineAndCosine(c.x);
    if (torivect::bitPattern<std::uint64_t>(both.sin) !=
            torivect::bitPattern<std::uint64_t>(sine(c.x)) ||
        torivect::bitPattern<std::uint64_t>(both.cos) !=
            torivect::bitPattern<std::uint64_t>(cosine(c.x))) {
      if (++failures <= 20) {
        ADD_FAILURE() << "sineAndCosine(" << hexOf(c.x) << ") = {" << hexOf(both.sin) << ", "
                      << hexOf(both.cos) << "}, apart " << hexOf(sine(c.x)) << ", "
                      << hexOf(cosine(c.x));
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Results that hold exactly whatever the library: odd and even symmetry, the exact results
// the report depends on, and correctly rounded values of an exact reduction where glibc errs.
TEST(ElementaryFunctions, ExactValuesAndSymmetries) {
  struct Row {
    const char* what;
    double got;
    double want;
  };
  const Row rows[] = {
      {"hypotenuse(3, 4)", hypotenuse(3.0, 4.0), 5.0},
      {"hypotenuse(-0, 0)", hypotenuse(-0.0, 0.0), 0.0},
      {"sine(0)", sine(0.0), 0.0},
      {"cosine(0)", cosine(0.0), 1.0},
      {"sine(-x) = -sine(x)", sine(-2.5), -sine(2.5)},
      {"cosine(-x) = cosine(x)", cosine(-1e7), cosine(1e7)},
      {"arcTangent2(1, 1)", arcTangent2(1.0, 1.0), 0x1.921fb54442d18p-1},
      {"arcTangent2(-y, x) = -arcTangent2(y, x)", arcTangent2(-3.0, 7.0), -arcTangent2(3.0, 7.0)},
      {"logarithm(1)", logarithm(1.0), 0.0},
      {"logarithm(2)", logarithm(2.0), 0x1.62e42fefa39efp-1},
      {"exponential(0)", exponential(0.0), 1.0},
      {"power(2, 10)", power(2.0, 10.0), 1024.0},
      {"power(10, 2)", power(10.0, 2.0), 100.0},
      {"power(9, 0.5)", power(9.0, 0.5), 3.0},
      {"power(-2, 3)", power(-2.0, 3.0), -8.0},
      {"power(2, -1074)", power(2.0, -1074.0), 0x1p-1074},
      {"logGamma(1)", logGamma(1.0), 0.0},
      {"logGamma(2)", logGamma(2.0), 0.0},
      {"logOnePlus(0)", logOnePlus(0.0), 0.0},
      // 6381956970095103 2^797, the double nearest to a multiple of pi/2 (2^-61 from it):
      // glibc's cosine is 8 ulp off here; the values are those of an exact reduction.
      {"sine(6381956970095103 2^797)", sine(0x1.6ac5b262ca1ffp+849), 1.0},
      {"cosine(6381956970095103 2^797)", cosine(0x1.6ac5b262ca1ffp+849), -0x1.14ae72e6ba22fp-61},
      {"sine(1e22)", sine(1e22), -0x1.b453ab76bf397p-1},
      {"cosine(2^1000)", cosine(0x1p1000), 0x1.f9785160c8815p-1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(torivect::bitPattern<std::uint64_t>(row.got),
              torivect::bitPattern<std::uint64_t>(row.want))
        << row.what << ": " << hexOf(row.got) << ", want " << hexOf(row.want);
  }
}

} // namespace
} // namespace torivect::report::elementary
