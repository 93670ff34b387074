// torivect_float_scan: sine, cosine and arctangent of the soft evaluation (binary128 functions
// rounded to 64 bits, near midpoints decided by the series) against the x87 evaluation's,
// on every finite float, or on the bit patterns FIRST to LAST (hexadecimal, inclusive).
//
//   torivect_float_scan [THREADS [FIRST LAST]]
//   torivect_float_scan atan-fast [THREADS [FIRST LAST]]
//
// The second form compares the soft arctangent's double-double path (softAtanFast) with its
// binary128 one (softAtanBinary128) on every bit pattern: it lists every argument where the
// double-double path decided a rounding that differs from the binary128 result (up to 50),
// counts the arguments where it left the rounding open and the binary128 path took over
// (listing the first 50), and times each path per call. Exit status 0 when none differs.
//
// The C library's x87 functions are not correctly rounded everywhere (its atanl is a unit
// off in the last bit for a few per cent of the arguments near 1): where the two differ, and
// wherever the series decided, MPFR's correctly rounded value says which one is right.
// Lists every argument whose binary128 result lay within the window around a 64-bit midpoint
// that the series did not decide (|x| >= 2^-8, where there is no series), and every argument
// where the soft result is not the correctly rounded one (up to 50 in all); counts the
// results the series decided and the differences from x87. Exit status 0 when nothing is
// listed, 1 otherwise.

#include <algorithm>
#include <atomic>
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

#include "astig/emulated_extended.h"
#include "astig/soft_extended.h"
#include "astig/x87_extended.h"
#include "support/float_bits.h"

namespace torivect::arith {
namespace {

// The soft value as a long double: exact, the significands being the same 64 bits.
long double asLongDouble(const SoftExtended& v) {
  switch (v.kind) {
  case SoftExtended::Kind::Zero:
    return v.negative ? -0.0L : 0.0L;
  case SoftExtended::Kind::Infinite:
    return v.negative ? -HUGE_VALL : HUGE_VALL;
  case SoftExtended::Kind::NaN:
    return NAN;
  case SoftExtended::Kind::Finite:
    break;
  }
  const long double magnitude = std::ldexp(static_cast<long double>(v.significand), v.exponent);
  return v.negative ? -magnitude : magnitude;
}

// MPFR's value as a long double: 0.significand * 2^exponent; its kinds are 0 for a
// not-a-number, 1 an infinity, 2 zero, 3 a regular number, negative for a negative value.
long double asLongDouble(const EmulatedExtended& v) {
  const bool negative = v.kind < 0;
  switch (v.kind < 0 ? -v.kind : v.kind) {
  case 0:
    return NAN;
  case 1:
    return negative ? -HUGE_VALL : HUGE_VALL;
  case 2:
    return negative ? -0.0L : 0.0L;
  default:
    break;
  }
  const long double magnitude =
      std::ldexp(static_cast<long double>(v.significand), static_cast<int>(v.exponent) - 64);
  return negative ? -magnitude : magnitude;
}

bool same(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b);
  }
  return a == b && std::signbit(a) == std::signbit(b);
}

struct Function {
  const char* name;
  X87Extended (*native)(float);
  SoftFunctionResult (*soft)(float);
  EmulatedExtended (*correct)(float);
};
const Function kFunctions[] = {{"sin", &X87Extended::sin, &softSin, &EmulatedExtended::sin},
                               {"cos", &X87Extended::cos, &softCos, &EmulatedExtended::cos},
                               {"atan", &X87Extended::atan, &softAtan, &EmulatedExtended::atan}};
constexpr int kFunctionCount = 3;
constexpr std::uint64_t kListed = 50;

struct Counts {
  std::uint64_t arguments = 0;
  std::uint64_t bySeries[kFunctionCount] = {};
  std::uint64_t undecided[kFunctionCount] = {};
  std::uint64_t differ[kFunctionCount] = {};    // from x87
  std::uint64_t incorrect[kFunctionCount] = {}; // the soft result not correctly rounded
};

std::string describe(const char* what, const char* name, float x, X87Extended native,
                     const SoftExtended& soft, long double correct) {
  char text[240];
  std::snprintf(text, sizeof text, "%s: %s(%a) (bits %08x): x87 %La, soft %La, correct %La", what,
                name, static_cast<double>(x), testing::bits(x), native.value, asLongDouble(soft),
                correct);
  return text;
}

int scan(unsigned threads, std::uint64_t first, std::uint64_t last) {
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 16;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> listed{0};
  std::mutex printLock;
  std::vector<Counts> counts(threads);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      Counts& c = counts[t];
      auto list = [&](const std::string& line) {
        if (listed.fetch_add(1) < kListed) {
          const std::lock_guard<std::mutex> lock(printLock);
          std::printf("%s\n", line.c_str());
        }
      };
      for (;;) {
        const std::uint64_t begin = next.fetch_add(kChunk);
        if (begin > last) {
          break;
        }
        const std::uint64_t end = begin + kChunk - 1 < last ? begin + kChunk - 1 : last;
        for (std::uint64_t pattern = begin; pattern <= end; ++pattern) {
          const float x = testing::fromBits(static_cast<std::uint32_t>(pattern));
          if (!std::isfinite(x)) {
            continue;
          }
          ++c.arguments;
          for (int f = 0; f < kFunctionCount; ++f) {
            const Function& function = kFunctions[f];
            const SoftFunctionResult soft = function.soft(x);
            const X87Extended native = function.native(x);
            const long double value = asLongDouble(soft.value);
            const bool differ = !same(native.value, value);
            c.differ[f] += differ ? 1u : 0u;
            if (!differ && !soft.nearMidpoint) {
              continue;
            }
            const long double correct = asLongDouble(function.correct(x));
            if (soft.bySeries) {
              ++c.bySeries[f];
            } else if (soft.nearMidpoint) {
              ++c.undecided[f];
              list(describe("not decided", function.name, x, native, soft.value, correct));
            }
            if (!same(value, correct)) {
              ++c.incorrect[f];
              list(
                  describe("not correctly rounded", function.name, x, native, soft.value, correct));
            }
          }
        }
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  Counts all;
  for (const Counts& c : counts) {
    all.arguments += c.arguments;
    for (int f = 0; f < kFunctionCount; ++f) {
      all.bySeries[f] += c.bySeries[f];
      all.undecided[f] += c.undecided[f];
      all.differ[f] += c.differ[f];
      all.incorrect[f] += c.incorrect[f];
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("patterns %08llx to %08llx: %llu finite arguments, %u threads, %.1f s\n",
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
              static_cast<unsigned long long>(all.arguments), threads, seconds);
  bool fine = true;
  for (int f = 0; f < kFunctionCount; ++f) {
    std::printf("%-4s within %lld units of a midpoint: %llu decided by the series, %llu not "
                "decided; %llu differ from x87, %llu not correctly rounded\n",
                kFunctions[f].name, static_cast<long long>(kSoftMidpointWindow),
                static_cast<unsigned long long>(all.bySeries[f]),
                static_cast<unsigned long long>(all.undecided[f]),
                static_cast<unsigned long long>(all.differ[f]),
                static_cast<unsigned long long>(all.incorrect[f]));
    fine = fine && all.undecided[f] == 0 && all.incorrect[f] == 0;
  }
  return fine ? 0 : 1;
}

bool sameResult(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == SoftExtended::Kind::NaN || b.kind == SoftExtended::Kind::NaN) {
    return a.kind == b.kind;
  }
  return a.kind == b.kind && a.negative == b.negative &&
         (a.kind != SoftExtended::Kind::Finite ||
          (a.significand == b.significand && a.exponent == b.exponent));
}

struct AtanCounts {
  std::uint64_t patterns = 0;
  std::uint64_t fellBack = 0;
  std::uint64_t differ = 0;
  double fastSeconds = 0;
  double binary128Seconds = 0;
};

int scanAtanFast(unsigned threads, std::uint64_t first, std::uint64_t last) {
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 16;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> listed{0};
  std::atomic<std::uint64_t> leftListed{0};
  std::mutex printLock;
  std::vector<AtanCounts> counts(threads);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      AtanCounts& c = counts[t];
      std::vector<SoftExtended> fast(kChunk);
      std::vector<unsigned char> decided(kChunk);
      std::vector<SoftExtended> reference(kChunk);
      for (;;) {
        const std::uint64_t begin = next.fetch_add(kChunk);
        if (begin > last) {
          break;
        }
        const std::uint64_t end = begin + kChunk - 1 < last ? begin + kChunk - 1 : last;
        const std::size_t n = static_cast<std::size_t>(end - begin + 1);
        // Each path over the whole chunk in turn, timed.
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
          const float x = testing::fromBits(static_cast<std::uint32_t>(begin + i));
          decided[i] = softAtanFast(x, fast[i]) ? 1 : 0;
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
          const float x = testing::fromBits(static_cast<std::uint32_t>(begin + i));
          reference[i] = softAtanBinary128(x).value;
        }
        const auto t2 = std::chrono::steady_clock::now();
        c.fastSeconds += std::chrono::duration<double>(t1 - t0).count();
        c.binary128Seconds += std::chrono::duration<double>(t2 - t1).count();
        for (std::size_t i = 0; i < n; ++i) {
          ++c.patterns;
          const float x = testing::fromBits(static_cast<std::uint32_t>(begin + i));
          if (decided[i] == 0) {
            if (std::isfinite(x) && x != 0.0f) {
              ++c.fellBack;
              if (leftListed.fetch_add(1) < kListed) {
                const std::lock_guard<std::mutex> lock(printLock);
                std::printf("left to binary128: atan(%a) (bits %08x) = %La\n",
                            static_cast<double>(x), testing::bits(x), asLongDouble(reference[i]));
              }
            }
            continue;
          }
          if (!sameResult(fast[i], reference[i])) {
            ++c.differ;
            if (listed.fetch_add(1) < kListed) {
              const std::lock_guard<std::mutex> lock(printLock);
              std::printf("differ: atan(%a) (bits %08x): double-double %La, binary128 %La\n",
                          static_cast<double>(x), testing::bits(x), asLongDouble(fast[i]),
                          asLongDouble(reference[i]));
            }
          }
        }
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  AtanCounts all;
  for (const AtanCounts& c : counts) {
    all.patterns += c.patterns;
    all.fellBack += c.fellBack;
    all.differ += c.differ;
    all.fastSeconds += c.fastSeconds;
    all.binary128Seconds += c.binary128Seconds;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double calls = static_cast<double>(all.patterns);
  std::printf("patterns %08llx to %08llx: %llu, %u threads, %.1f s\n",
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
              static_cast<unsigned long long>(all.patterns), threads, seconds);
  std::printf("atan double-double: %llu differ from binary128, %llu left to binary128; "
              "per call %.1f ns double-double, %.1f ns binary128\n",
              static_cast<unsigned long long>(all.differ),
              static_cast<unsigned long long>(all.fellBack),
              calls > 0 ? all.fastSeconds / calls * 1e9 : 0.0,
              calls > 0 ? all.binary128Seconds / calls * 1e9 : 0.0);
  return all.differ == 0 ? 0 : 1;
}

} // namespace
} // namespace torivect::arith

int main(int argc, char** argv) {
  const bool atanFast = argc > 1 && std::strcmp(argv[1], "atan-fast") == 0;
  if (atanFast) {
    --argc;
    ++argv;
  }
  const unsigned long asked = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
  const unsigned threads =
      asked != 0 ? static_cast<unsigned>(asked) : std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t first = 0;
  std::uint64_t last = 0xFFFFFFFFu;
  if (argc > 3) {
    first = std::strtoull(argv[2], nullptr, 16);
    last = std::strtoull(argv[3], nullptr, 16);
  }
  if (argc == 3 || argc > 4 || first > last || last > 0xFFFFFFFFu) {
    std::fprintf(stderr, "usage: torivect_float_scan [atan-fast] [THREADS [FIRST LAST]]\n");
    return 2;
  }
  return atanFast ? torivect::arith::scanAtanFast(threads, first, last)
                  : torivect::arith::scan(threads, first, last);
}
