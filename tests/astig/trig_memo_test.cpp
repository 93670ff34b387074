#include "astig/trig_memo.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astig/double_angle.h"
#include "astig/extended.h"
#include "support/float_bits.h"

namespace torivect {
namespace {

using testing::bits;
using testing::fromBits;
using testing::hexBits;
using testing::kInf;

// A stand-in function whose result names its argument's bit pattern, and counts its calls:
// a result taken from the wrong entry, or an entry that is never used, shows.
struct Tagged {
  std::uint64_t tag;
  static int calls;
  static Tagged compute(float argument) {
    ++calls;
    return {0xA5A5'0000'0000'0000u | bits(argument)};
  }
};
int Tagged::calls = 0;

Tagged taggedMemo(float argument) {
  return memoised<Tagged, &Tagged::compute>(argument);
}

// A pattern other than `pattern` that falls in the same slot.
std::uint32_t collidingWith(std::uint32_t pattern) {
  for (std::uint32_t other = pattern + 1;; ++other) {
    if (trigMemoSlot(other) == trigMemoSlot(pattern)) {
      return other;
    }
  }
}

// Each row calls the memo on its arguments in turn: every result must be the function's own,
// and the calls after the first must compute the function `computed` times (whatever earlier
// rows left in the table). The not-a-number rows come first, while the table is still empty:
// an empty entry's key is that of the default not-a-number.
TEST(TrigMemo, TakesAnEntryOnlyForTheSameBits) {
  const std::uint32_t a = bits(0.0349065f); // about 2 degrees, doubled, in radians
  const std::uint32_t b = collidingWith(a);
  const std::uint32_t c = collidingWith(b);
  struct Row {
    const char* what;
    std::vector<std::uint32_t> arguments;
    int computed;
  };
  const Row rows[] = {
      {"the default not-a-number, twice", {0x7FC00000u, 0x7FC00000u}, 1},
      {"a negative not-a-number, twice", {0xFFC00000u, 0xFFC00000u}, 1},
      {"a signalling not-a-number, twice", {0x7F800001u, 0x7F800001u}, 1},
      {"zero, twice", {0x00000000u, 0x00000000u}, 0},
      {"+0 then -0", {0x00000000u, 0x80000000u}, -1},
      {"-0 then +0", {0x80000000u, 0x00000000u}, -1},
      {"one argument, four times", {a, a, a, a}, 0},
      {"two in one slot, alternating", {a, b, a, b}, 3},
      {"three in one slot, in turn", {a, b, c, a, c}, 4},
      {"the last bit apart", {a, a + 1, a, a + 1}, -1},
      {"infinities", {bits(kInf), bits(-kInf), bits(kInf)}, -1},
      {"the smallest subnormal and the largest float", {0x00000001u, 0x7F7FFFFFu, 0x00000001u}, -1},
  };
  for (const Row& row : rows) {
    std::string failures;
    int computedAfterFirst = 0;
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
      const int before = Tagged::calls;
      const float argument = fromBits(row.arguments[i]);
      const Tagged got = taggedMemo(argument);
      const std::uint64_t want = 0xA5A5'0000'0000'0000u | row.arguments[i];
      if (got.tag != want) {
        failures += " call " + std::to_string(i) + " of " + hexBits(row.arguments[i]) +
                    " got the result of " + hexBits(static_cast<std::uint32_t>(got.tag)) + ";";
      }
      if (i > 0) {
        computedAfterFirst += Tagged::calls - before;
      }
    }
    // -1: slots are not known to be shared, so only the results count.
    if (row.computed >= 0 && computedAfterFirst != row.computed) {
      failures += " computed " + std::to_string(computedAfterFirst) +
                  " times after the first call, " + "expected " + std::to_string(row.computed) +
                  ";";
    }
    EXPECT_TRUE(failures.empty()) << row.what << ":" << failures;
  }
}

// The build's evaluation type, compared by every bit of the result.
#if defined(TORIVECT_EXTENDED_EMULATED)
bool sameBits(const EmulatedExtended& a, const EmulatedExtended& b) {
  // MPFR's kinds: 0 not-a-number, 1 infinity, 2 zero, 3 a regular number (negative for a
  // negative value); only a regular number's significand and exponent mean anything.
  const bool regular = a.kind == 3 || a.kind == -3;
  return a.kind == b.kind &&
         (!regular || (a.significand == b.significand && a.exponent == b.exponent));
}
#elif defined(TORIVECT_EXTENDED_SOFT)
bool sameBits(const SoftExtended& a, const SoftExtended& b) {
  // Only a finite non-zero value's significand and exponent mean anything.
  const bool finite = a.kind == SoftExtended::Kind::Finite;
  return a.kind == b.kind && a.negative == b.negative &&
         (!finite || (a.significand == b.significand && a.exponent == b.exponent));
}
#else
bool sameBits(X87Extended a, X87Extended b) {
  unsigned char ea[10];
  unsigned char eb[10];
  std::memcpy(ea, &a.value, sizeof ea); // sign, exponent and significand: the low 10 bytes
  std::memcpy(eb, &b.value, sizeof eb);
  return std::memcmp(ea, eb, sizeof ea) == 0;
}
#endif

// The batch arithmetic's sine, cosine and arctangent (through the memo) against the
// evaluation type's own functions, bit for bit: the doubled axes of every whole and half
// degree in both senses, random bit patterns, and pairs that share a slot, taken in turn so
// that each replaces the other.
TEST(TrigMemo, BatchFunctionsEqualTheEvaluationTypesOwn) {
  std::vector<float> arguments;
  for (int halfDegrees = -720; halfDegrees <= 720; ++halfDegrees) {
    float axis = static_cast<float>(halfDegrees) / 2.0f;
    toRadians(axis);
    arguments.push_back(axis * 2.0f);
    arguments.push_back(axis * -2.0f);
  }
  std::mt19937 random(20261226);
  for (int i = 0; i < 20000; ++i) {
    arguments.push_back(fromBits(static_cast<std::uint32_t>(random())));
  }
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t pattern = static_cast<std::uint32_t>(random());
    const float one = fromBits(pattern);
    const float other = fromBits(collidingWith(pattern));
    arguments.insert(arguments.end(), {one, other, one, other});
  }
  // Twice over: the second pass takes what the first left in the tables.
  const std::size_t count = arguments.size();
  for (std::size_t i = 0; i < count; ++i) {
    arguments.push_back(arguments[i]);
  }

  int failures = 0;
  for (const float x : arguments) {
    // The argument as the functions see it (a signalling not-a-number comes back quiet).
    const Extended e = Extended::of(x);
    const float seen = store(e);
    const char* wrong = nullptr;
    if (!sameBits(evaluated::sinOf(e), Extended::sin(seen))) {
      wrong = "sin";
    } else if (!sameBits(evaluated::cosOf(e), Extended::cos(seen))) {
      wrong = "cos";
    } else if (!sameBits(evaluated::atanOf(e), Extended::atan(seen))) {
      wrong = "atan";
    }
    if (wrong != nullptr && ++failures <= 20) {
      ADD_FAILURE() << wrong << " of " << hexBits(bits(x)) << " (seen as " << hexBits(bits(seen))
                    << ") differs from the direct result";
    }
  }
  EXPECT_EQ(failures, 0) << "of " << arguments.size() << " arguments";
}

} // namespace
} // namespace torivect
