// torivect_differential: the x87 evaluation and the MPFR emulation (or the integer one,
// SoftExtended) side by side in one program, on the same seeded random calculations of both
// kinds, comparing every store of a calculation (each rounding to float, in order), every
// float it leaves (the rewritten input fields, the result axis slot, the magnitudes) and
// every integer it shows. Not-a-numbers count as equal whatever their sign or payload.
//
//   torivect_differential calculations COUNT [THREADS [SEED [emulated|soft]]]
//       0 differences: exit status 0; otherwise each difference (up to 20) and status 1.
//       The x87 evaluation against the emulated one (the default) or the soft one.
//   torivect_differential functions [STEP [THREADS]]
//       how often sine, cosine and arctangent of the two differ in the 64-bit result, over
//       every STEP-th float bit pattern (default 1024); a report only. Where libquadmath is
//       at hand, also how often its functions rounded to long double (the evaluation of the
//       MinGW-w64 build) differ from MPFR's.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arith/random_cases.h"
#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "astig/emulated_extended.h"
#include "astig/over_refraction.h"
#include "astig/soft_extended.h"
#include "astig/x87_extended.h"
#include "support/float_bits.h"

#if defined(TORIVECT_HAVE_QUADMATH)
#include <quadmath.h>

#include "astig/quadmath_functions.h"
#endif

namespace torivect::arith {
namespace {

// Every store of one calculation, in order: each rounding to float, the temporaries and
// vector components inside the calculation included.
struct StoreLog {
  static constexpr int kCapacity = 64;
  float values[kCapacity] = {};
  int count = 0;
};
thread_local StoreLog* currentLog = nullptr;

// An evaluation type that computes as Inner does and writes every store into currentLog.
template <typename Inner> struct Logged {
  Inner value;

  static Logged of(float v) { return {Inner::of(v)}; }
  static Logged of(std::int32_t v) { return {Inner::of(v)}; }
  static Logged sin(float argument) { return {Inner::sin(argument)}; }
  static Logged cos(float argument) { return {Inner::cos(argument)}; }
  static Logged atan(float argument) { return {Inner::atan(argument)}; }
};

template <typename I> Logged<I> operator+(const Logged<I>& a, const Logged<I>& b) {
  return {a.value + b.value};
}
template <typename I> Logged<I> operator-(const Logged<I>& a, const Logged<I>& b) {
  return {a.value - b.value};
}
template <typename I> Logged<I> operator*(const Logged<I>& a, const Logged<I>& b) {
  return {a.value * b.value};
}
template <typename I> Logged<I> operator/(const Logged<I>& a, const Logged<I>& b) {
  return {a.value / b.value};
}
template <typename I> bool operator<(const Logged<I>& a, const Logged<I>& b) {
  return a.value < b.value;
}
template <typename I> bool operator>(const Logged<I>& a, const Logged<I>& b) {
  return a.value > b.value;
}
template <typename I> bool operator<=(const Logged<I>& a, const Logged<I>& b) {
  return a.value <= b.value;
}
template <typename I> bool operator>=(const Logged<I>& a, const Logged<I>& b) {
  return a.value >= b.value;
}
template <typename I> bool operator==(const Logged<I>& a, const Logged<I>& b) {
  return a.value == b.value;
}
template <typename I> Logged<I> sqrt(const Logged<I>& a) {
  return {sqrt(a.value)};
}
template <typename I> Logged<I> trunc(const Logged<I>& a) {
  return {trunc(a.value)};
}
template <typename I> std::int32_t toInt32(const Logged<I>& a) {
  return toInt32(a.value);
}
template <typename I> float store(const Logged<I>& a) {
  const float stored = store(a.value);
  if (currentLog != nullptr && currentLog->count < StoreLog::kCapacity) {
    currentLog->values[currentLog->count++] = stored;
  }
  return stored;
}

// What one calculation leaves: up to eight floats and three integers, and its stores.
struct Outcome {
  float floats[8] = {};
  std::int32_t integers[3] = {};
  StoreLog stores;
};

bool sameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b);
  }
  return testing::bits(a) == testing::bits(b);
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
  for (int i = 0; i < 8; ++i) {
    if (!sameFloat(a.floats[i], b.floats[i])) {
      return false;
    }
  }
  if (a.stores.count != b.stores.count) {
    return false;
  }
  for (int i = 0; i < a.stores.count; ++i) {
    if (!sameFloat(a.stores.values[i], b.stores.values[i])) {
      return false;
    }
  }
  return std::memcmp(a.integers, b.integers, sizeof a.integers) == 0;
}

// The three calculations as the program runs them: the console ones after the dialogue's
// transposition, with a result axis slot carried on from the case before.
template <typename E>
Outcome overRefraction(const FourValues& v, float s1, float s2, float resultAxis) {
  Spherocylinder a{s1, v.m0, v.a0};
  Spherocylinder b{s2, v.m1, v.a1};
  evaluated::toPlusCylinder<E>(a.sphere, a.cylinder, a.axis);
  evaluated::toPlusCylinder<E>(b.sphere, b.cylinder, b.axis);
  const NewPrescription p = evaluated::addSpherocylinders<E>(a, b, resultAxis);
  return {{a.sphere, a.cylinder, a.axis, b.sphere, b.cylinder, b.axis, resultAxis, 0.0f},
          {p.sphereQuarters, p.cylinderQuarters, p.axisDegrees},
          {}};
}

template <typename E> Outcome consoleChange(FourValues v, float resultAxis) {
  evaluated::toPlusCylinder<E>(v.m0, v.a0);
  evaluated::toPlusCylinder<E>(v.m1, v.a1);
  const AstigmatismChangeResult r =
      evaluated::astigmatismChange<E>({v.m0, v.a0}, {v.m1, v.a1}, resultAxis);
  return {{v.m0, v.a0, v.m1, v.a1, resultAxis, r.changeMagnitude, 0.0f, 0.0f},
          {r.axisDegrees, 0, 0},
          {}};
}

template <typename E> Outcome batchRow(FourValues v, float resultAxis) {
  float magnitude = 0.0f;
  evaluated::batchAstigmatismChange<E>({v.m0, v.a0}, {v.m1, v.a1}, magnitude, resultAxis);
  return {{v.m0, v.a0, v.m1, v.a1, resultAxis, magnitude, 0.0f, 0.0f},
          {evaluated::nearestInteger<E>(resultAxis), 0, 0},
          {}};
}

template <typename E> Outcome runCase(std::uint64_t seed, std::uint64_t number, float consoleAxis) {
  Random r = caseRandom(seed, number);
  const FourValues values = cylinderPair(r);
  switch (number % 4) {
  case 0:
  case 1: {
    const float s1 = sphere(r);
    const float s2 = sphere(r);
    return overRefraction<E>(values, s1, s2, consoleAxis);
  }
  case 2:
    return consoleChange<E>(values, consoleAxis);
  default:
    // A batch row's slot starts at zero or, in a few rows, holds an arbitrary earlier value.
    return batchRow<E>(values, (number & 0x3F0u) == 0 ? degrees(r) : 0.0f);
  }
}

template <typename E>
Outcome loggedCase(std::uint64_t seed, std::uint64_t number, float consoleAxis) {
  StoreLog log;
  currentLog = &log;
  Outcome outcome = runCase<Logged<E>>(seed, number, consoleAxis);
  currentLog = nullptr;
  outcome.stores = log;
  return outcome;
}

// The console slot of the next case: what this case left, or an arbitrary value now and
// then, so that a slot that is a not-a-number or huge also comes in.
float nextConsoleAxis(const Outcome& native, std::uint64_t number) {
  if (number % 97 == 0) {
    Random r = caseRandom(~number, number);
    return degrees(r);
  }
  return native.floats[(number % 4) < 2 ? 6 : 4];
}

std::string describe(std::uint64_t number, const Outcome& a, const Outcome& b) {
  std::string text = "case " + std::to_string(number) + ":";
  char piece[64];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(piece, sizeof piece, " %08x/%08x", testing::bits(a.floats[i]),
                  testing::bits(b.floats[i]));
    text += piece;
  }
  for (int i = 0; i < 3; ++i) {
    std::snprintf(piece, sizeof piece, " %d/%d", a.integers[i], b.integers[i]);
    text += piece;
  }
  text += "; stores";
  for (int i = 0; i < a.stores.count || i < b.stores.count; ++i) {
    std::snprintf(piece, sizeof piece, " %08x/%08x", testing::bits(a.stores.values[i]),
                  testing::bits(b.stores.values[i]));
    text += piece;
  }
  return text;
}

template <typename Other>
int compareCalculations(std::uint64_t count, unsigned threads, std::uint64_t seed,
                        const char* otherName) {
  std::atomic<std::uint64_t> differences{0};
  std::mutex reportLock;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      // Each thread runs a contiguous block, so that the carried console slot is a chain.
      const std::uint64_t first = count * t / threads;
      const std::uint64_t last = count * (t + 1) / threads;
      float consoleAxis = 0.0f;
      for (std::uint64_t number = first; number < last; ++number) {
        const Outcome native = loggedCase<X87Extended>(seed, number, consoleAxis);
        const Outcome other = loggedCase<Other>(seed, number, consoleAxis);
        if (!sameOutcome(native, other)) {
          if (differences.fetch_add(1) < 20) {
            const std::lock_guard<std::mutex> lock(reportLock);
            std::printf("%s\n", describe(number, native, other).c_str());
          }
        }
        consoleAxis = nextConsoleAxis(native, number);
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("calculations %llu, x87 against %s (seed %llu, %u threads): %llu differences, "
              "%.1f s\n",
              static_cast<unsigned long long>(count), otherName,
              static_cast<unsigned long long>(seed), threads,
              static_cast<unsigned long long>(differences.load()), seconds);
  return differences.load() == 0 ? 0 : 1;
}

// The 64-bit results compared as the emulation holds them: sign and kind, exponent and
// significand of x = 0.significand * 2^exponent. The result is the distance in units of the
// last place: 0 for the same value, kFar when not even the sign, kind or exponent agree.
constexpr std::uint64_t kFar = ~std::uint64_t{0};

std::uint64_t distance(X87Extended native, const EmulatedExtended& emulated) {
  const long double x = native.value;
  if (std::isnan(x)) {
    return emulated.kind == 0 ? 0 : kFar; // 0 is MPFR's kind of a not-a-number
  }
  if ((emulated.kind < 0) != std::signbit(x)) {
    return kFar;
  }
  if (x == 0.0L || std::isinf(x)) {
    return std::abs(emulated.kind) == (x == 0.0L ? 2 : 1) ? 0 : kFar;
  }
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(x), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  if (std::abs(emulated.kind) != 3 || emulated.exponent != exponent) {
    return kFar;
  }
  return significand > emulated.significand ? significand - emulated.significand
                                            : emulated.significand - significand;
}

bool sameExtended(X87Extended native, const EmulatedExtended& emulated) {
  return distance(native, emulated) == 0;
}

struct FunctionCounts {
  std::uint64_t arguments = 0, small = 0;
  std::uint64_t sinDiffer = 0, cosDiffer = 0, atanDiffer = 0;
  std::uint64_t sinSmall = 0, cosSmall = 0, atanSmall = 0;
  std::uint64_t rawQuadmathDiffer = 0; // any of the three, binary128 rounded once more
  std::uint64_t quadmathDiffer = 0;    // any of the three, the MinGW-w64 build's functions
  std::uint64_t beyondLastBit = 0;     // any of the three by more than one unit
};

#if defined(TORIVECT_HAVE_QUADMATH)
bool rawQuadmathDiffers(float x) {
  const auto q = static_cast<__float128>(x);
  return !sameExtended({static_cast<long double>(sinq(q))}, EmulatedExtended::sin(x)) ||
         !sameExtended({static_cast<long double>(cosq(q))}, EmulatedExtended::cos(x)) ||
         !sameExtended({static_cast<long double>(atanq(q))}, EmulatedExtended::atan(x));
}
bool quadmathDiffers(float x) {
  return !sameExtended({correctlyRoundedSin(x)}, EmulatedExtended::sin(x)) ||
         !sameExtended({correctlyRoundedCos(x)}, EmulatedExtended::cos(x)) ||
         !sameExtended({correctlyRoundedAtan(x)}, EmulatedExtended::atan(x));
}
#else
bool rawQuadmathDiffers(float) {
  return false;
}
bool quadmathDiffers(float) {
  return false;
}
#endif

int compareFunctions(std::uint64_t step, unsigned threads) {
  std::vector<FunctionCounts> counts(threads);
  const std::uint64_t patterns = (std::uint64_t{1} << 32) / step;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      FunctionCounts& c = counts[t];
      for (std::uint64_t i = t; i < patterns; i += threads) {
        const float x = testing::fromBits(static_cast<std::uint32_t>(i * step));
        if (!std::isfinite(x)) {
          continue;
        }
        const bool small = std::fabs(x) <= 8.0f;
        ++c.arguments;
        c.small += small ? 1u : 0u;
        if (!sameExtended(X87Extended::sin(x), EmulatedExtended::sin(x))) {
          ++c.sinDiffer;
          c.sinSmall += small ? 1u : 0u;
        }
        if (!sameExtended(X87Extended::cos(x), EmulatedExtended::cos(x))) {
          ++c.cosDiffer;
          c.cosSmall += small ? 1u : 0u;
        }
        if (!sameExtended(X87Extended::atan(x), EmulatedExtended::atan(x))) {
          ++c.atanDiffer;
          c.atanSmall += small ? 1u : 0u;
        }
        c.rawQuadmathDiffer += rawQuadmathDiffers(x) ? 1u : 0u;
        c.quadmathDiffer += quadmathDiffers(x) ? 1u : 0u;
        const std::uint64_t most =
            std::max({distance(X87Extended::sin(x), EmulatedExtended::sin(x)),
                      distance(X87Extended::cos(x), EmulatedExtended::cos(x)),
                      distance(X87Extended::atan(x), EmulatedExtended::atan(x))});
        c.beyondLastBit += most > 1 ? 1u : 0u;
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  FunctionCounts all;
  for (const FunctionCounts& c : counts) {
    all.arguments += c.arguments;
    all.small += c.small;
    all.sinDiffer += c.sinDiffer;
    all.cosDiffer += c.cosDiffer;
    all.atanDiffer += c.atanDiffer;
    all.sinSmall += c.sinSmall;
    all.cosSmall += c.cosSmall;
    all.atanSmall += c.atanSmall;
    all.rawQuadmathDiffer += c.rawQuadmathDiffer;
    all.quadmathDiffer += c.quadmathDiffer;
    all.beyondLastBit += c.beyondLastBit;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto rate = [](std::uint64_t n, std::uint64_t of) {
    return of == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(of);
  };
  std::printf("every %llu-th float pattern: %llu finite arguments (%llu with |x| <= 8), %.1f s\n",
              static_cast<unsigned long long>(step), static_cast<unsigned long long>(all.arguments),
              static_cast<unsigned long long>(all.small), seconds);
  const struct {
    const char* name;
    std::uint64_t differ, small;
  } rows[] = {{"sin", all.sinDiffer, all.sinSmall},
              {"cos", all.cosDiffer, all.cosSmall},
              {"atan", all.atanDiffer, all.atanSmall}};
  for (const auto& row : rows) {
    std::printf("%-4s differ in %llu (%.3f%%), with |x| <= 8 in %llu (%.3f%%)\n", row.name,
                static_cast<unsigned long long>(row.differ), rate(row.differ, all.arguments),
                static_cast<unsigned long long>(row.small), rate(row.small, all.small));
  }
  std::printf("arguments where one of them differs by more than the last bit: %llu\n",
              static_cast<unsigned long long>(all.beyondLastBit));
#if defined(TORIVECT_HAVE_QUADMATH)
  std::printf("libquadmath's binary128 sin, cos or atan rounded to long double differ from "
              "MPFR's in %llu, the MinGW-w64 build's functions in %llu\n",
              static_cast<unsigned long long>(all.rawQuadmathDiffer),
              static_cast<unsigned long long>(all.quadmathDiffer));
  // Small arguments with few significant bits, where the leading terms of the series are
  // exact and short and a binary128 result can fall exactly halfway between two 64-bit
  // values.
  std::uint64_t sparse = 0, rawDiffer = 0, differ = 0;
  for (std::uint32_t exponentField = 60; exponentField < 127; ++exponentField) {
    for (std::uint32_t top = 0; top < 4096; ++top) {
      const float x = testing::fromBits((exponentField << 23) | (top << 11));
      for (const float signed_x : {x, -x}) {
        ++sparse;
        rawDiffer += rawQuadmathDiffers(signed_x) ? 1u : 0u;
        differ += quadmathDiffers(signed_x) ? 1u : 0u;
      }
    }
  }
  std::printf("%llu small arguments of 13 significant bits or less: binary128 rounded once more "
              "differs in %llu, the MinGW-w64 build's functions in %llu\n",
              static_cast<unsigned long long>(sparse), static_cast<unsigned long long>(rawDiffer),
              static_cast<unsigned long long>(differ));
#endif
  return 0;
}

unsigned threadsArgument(int argc, char** argv, int index) {
  const unsigned long asked = argc > index ? std::strtoul(argv[index], nullptr, 10) : 1;
  return asked == 0 ? 1u : static_cast<unsigned>(asked);
}

} // namespace
} // namespace torivect::arith

int main(int argc, char** argv) {
  using namespace torivect::arith;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "calculations" && argc > 2) {
    const std::uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
    const std::string other = argc > 5 ? argv[5] : "emulated";
    const unsigned threads = threadsArgument(argc, argv, 3);
    if (other == "emulated") {
      return compareCalculations<torivect::EmulatedExtended>(count, threads, seed, "emulated");
    }
#if defined(TORIVECT_HAVE_SOFT)
    if (other == "soft") {
      return compareCalculations<torivect::SoftExtended>(count, threads, seed, "soft");
    }
#endif
    std::fprintf(stderr, "torivect_differential: no evaluation type %s in this build\n",
                 other.c_str());
    return 2;
  }
  if (mode == "functions") {
    const std::uint64_t step = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    return compareFunctions(step == 0 ? 1024 : step, threadsArgument(argc, argv, 3));
  }
  std::fprintf(stderr, "usage: torivect_differential calculations COUNT [THREADS [SEED "
                       "[emulated|soft]]]\n"
                       "       torivect_differential functions [STEP [THREADS]]\n");
  return 2;
}
