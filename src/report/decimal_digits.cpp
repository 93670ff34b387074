#include "report/decimal_digits.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "astig/bit_pattern.h"
#include "textio/decimal_conversion.h"

namespace torivect::report {
namespace {

// A non-negative integer of at most Limbs 32-bit limbs, least significant first; the callers
// keep every value within the capacity (the bounds are worked out where each is made).
template <std::size_t Limbs> struct BigInteger {
  std::uint32_t limb[Limbs] = {};
  std::size_t size = 0; // limbs in use; the top one is not zero

  void trim() {
    while (size > 0 && limb[size - 1] == 0) {
      --size;
    }
  }
};

template <std::size_t L> BigInteger<L> bigFrom(std::uint64_t value) {
  BigInteger<L> n;
  n.limb[0] = static_cast<std::uint32_t>(value);
  n.limb[1] = static_cast<std::uint32_t>(value >> 32);
  n.size = 2;
  n.trim();
  return n;
}

template <std::size_t L> void multiplySmall(BigInteger<L>& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < n.size; ++i) {
    const std::uint64_t product = std::uint64_t{n.limb[i]} * factor + carry;
    n.limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    n.limb[n.size] = static_cast<std::uint32_t>(carry);
    ++n.size;
  }
}

template <std::size_t L> void multiplyPowerOfTen(BigInteger<L>& n, int exponent) {
  for (; exponent >= 9; exponent -= 9) {
    multiplySmall(n, 1000000000u);
  }
  static constexpr std::uint32_t kSmall[9] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};
  if (exponent > 0) {
    multiplySmall(n, kSmall[exponent]);
  }
}

template <std::size_t L> void shiftLeft(BigInteger<L>& n, int bits) {
  if (n.size == 0) {
    return;
  }
  const auto limbs = static_cast<std::size_t>(bits / 32);
  const int rest = bits % 32;
  std::size_t size = n.size + limbs + 1;
  for (std::size_t i = size; i-- > 0;) {
    std::uint32_t value = 0;
    if (i >= limbs) {
      const std::size_t from = i - limbs;
      if (from < n.size) {
        value = n.limb[from] << rest;
      }
      if (rest != 0 && from >= 1 && from - 1 < n.size) {
        value |= n.limb[from - 1] >> (32 - rest);
      }
    }
    n.limb[i] = value;
  }
  n.size = size;
  n.trim();
}

// -1, 0 or 1 as a is below, equal to or above b.
template <std::size_t L> int compare(const BigInteger<L>& a, const BigInteger<L>& b) {
  if (a.size != b.size) {
    return a.size < b.size ? -1 : 1;
  }
  for (std::size_t i = a.size; i-- > 0;) {
    if (a.limb[i] != b.limb[i]) {
      return a.limb[i] < b.limb[i] ? -1 : 1;
    }
  }
  return 0;
}

template <std::size_t L> BigInteger<L> sum(const BigInteger<L>& a, const BigInteger<L>& b) {
  BigInteger<L> s;
  const std::size_t size = a.size > b.size ? a.size : b.size;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t total =
        std::uint64_t{i < a.size ? a.limb[i] : 0u} + (i < b.size ? b.limb[i] : 0u) + carry;
    s.limb[i] = static_cast<std::uint32_t>(total);
    carry = total >> 32;
  }
  s.size = size;
  if (carry != 0) {
    s.limb[size] = 1;
    ++s.size;
  }
  return s;
}

// a -= b, for a >= b.
template <std::size_t L> void subtract(BigInteger<L>& a, const BigInteger<L>& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size; ++i) {
    std::int64_t difference =
        std::int64_t{a.limb[i]} - (i < b.size ? std::int64_t{b.limb[i]} : 0) - borrow;
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) {
      difference += std::int64_t{1} << 32;
    }
    a.limb[i] = static_cast<std::uint32_t>(difference);
  }
  a.trim();
}

// n /= divisor; the remainder.
template <std::size_t L> std::uint32_t divideSmall(BigInteger<L>& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = n.size; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | n.limb[i];
    n.limb[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  n.trim();
  return static_cast<std::uint32_t>(remainder);
}

template <std::size_t L> bool bitAt(const BigInteger<L>& n, int position) {
  const auto index = static_cast<std::size_t>(position / 32);
  return index < n.size && ((n.limb[index] >> (position % 32)) & 1u) != 0;
}

template <std::size_t L> bool anyBitBelow(const BigInteger<L>& n, int position) {
  const auto whole = static_cast<std::size_t>(position / 32);
  for (std::size_t i = 0; i < whole && i < n.size; ++i) {
    if (n.limb[i] != 0) {
      return true;
    }
  }
  const int rest = position % 32;
  return rest != 0 && whole < n.size && (n.limb[whole] & ((1u << rest) - 1u)) != 0;
}

// n >>= bits.
template <std::size_t L> void shiftRight(BigInteger<L>& n, int bits) {
  const auto limbs = static_cast<std::size_t>(bits / 32);
  const int rest = bits % 32;
  if (limbs >= n.size) {
    n.size = 0;
    return;
  }
  for (std::size_t i = 0; i + limbs < n.size; ++i) {
    std::uint32_t value = n.limb[i + limbs] >> rest;
    if (rest != 0 && i + limbs + 1 < n.size) {
      value |= n.limb[i + limbs + 1] << (32 - rest);
    }
    n.limb[i] = value;
  }
  n.size -= limbs;
  n.trim();
}

// A finite value as mantissa * 2^exponent, the mantissa with its hidden bit; `boundary` when
// the value is a power of two above the smallest normal one, whose gap below is half the gap
// above.
struct BinaryValue {
  std::uint64_t mantissa = 0;
  int exponent = 0;
  bool boundary = false;
  bool negative = false;
};

struct FloatFormat {
  int fractionBits;
  int exponentBits;
};

BinaryValue binaryOf(std::uint64_t bits, FloatFormat format) {
  const int bias = (1 << (format.exponentBits - 1)) - 1;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << format.fractionBits) - 1);
  const auto biased = static_cast<int>((bits >> format.fractionBits) &
                                       ((std::uint64_t{1} << format.exponentBits) - 1));
  BinaryValue v;
  v.negative = ((bits >> (format.fractionBits + format.exponentBits)) & 1u) != 0;
  if (biased == 0) {
    v.mantissa = fraction;
    v.exponent = 1 - bias - format.fractionBits;
  } else {
    v.mantissa = fraction | (std::uint64_t{1} << format.fractionBits);
    v.exponent = biased - bias - format.fractionBits;
    v.boundary = fraction == 0 && biased > 1;
  }
  return v;
}

// The shortest significant digits and the decimal exponent of the first (value = 0.DIGITS *
// 10^order).
struct ShortestDigits {
  char digits[20];
  int count = 0;
  int order = 0;
};

int bitLength(std::uint64_t value) {
  int length = 0;
  for (; value != 0; value >>= 1) {
    ++length;
  }
  return length;
}

// The free-format digit generation of Steele and White as Burger and Dybvig state it, on
// exact integers: r / s is the value, (r - mMinus) / s and (r + mPlus) / s the midpoints to
// its neighbours (read back to the value when the mantissa is even, as reading rounds ties to
// even). Digits are produced until the prefix, or the prefix with its last digit one larger,
// lies strictly inside (or on an admitted end of) the interval; of two such, the nearer, a tie
// to the even digit. Limbs holds the largest r: 2^(exponent + 2) * mantissa, or
// mantissa * 4 * 10^(-order), with one factor of ten more in the loop.
template <std::size_t Limbs> ShortestDigits shortestDigits(const BinaryValue& v) {
  using Big = BigInteger<Limbs>;
  Big r;
  Big s;
  Big mPlus;
  Big mMinus;
  const bool inclusive = (v.mantissa & 1u) == 0;
  if (v.exponent >= 0) {
    r = bigFrom<Limbs>(v.mantissa);
    mPlus = bigFrom<Limbs>(1);
    mMinus = bigFrom<Limbs>(1);
    shiftLeft(mMinus, v.exponent);
    if (v.boundary) {
      shiftLeft(r, v.exponent + 2);
      s = bigFrom<Limbs>(4);
      shiftLeft(mPlus, v.exponent + 1);
    } else {
      shiftLeft(r, v.exponent + 1);
      s = bigFrom<Limbs>(2);
      shiftLeft(mPlus, v.exponent);
    }
  } else {
    r = bigFrom<Limbs>(v.mantissa);
    s = bigFrom<Limbs>(1);
    mMinus = bigFrom<Limbs>(1);
    if (v.boundary) {
      shiftLeft(r, 2);
      shiftLeft(s, 2 - v.exponent);
      mPlus = bigFrom<Limbs>(2);
    } else {
      shiftLeft(r, 1);
      shiftLeft(s, 1 - v.exponent);
      mPlus = bigFrom<Limbs>(1);
    }
  }
  // order = ceil(log10(upper end)): first an estimate from the binary exponent that is never
  // above it, then corrected upwards.
  const int floorLog2 = v.exponent + bitLength(v.mantissa) - 1;
  int order = static_cast<int>(std::ceil(floorLog2 * 0.30102999566398114 - 1e-10));
  if (order >= 0) {
    multiplyPowerOfTen(s, order);
  } else {
    multiplyPowerOfTen(r, -order);
    multiplyPowerOfTen(mPlus, -order);
    multiplyPowerOfTen(mMinus, -order);
  }
  for (;;) {
    const int high = compare(sum(r, mPlus), s);
    if (!(inclusive ? high >= 0 : high > 0)) {
      break;
    }
    multiplySmall(s, 10);
    ++order;
  }

  ShortestDigits result;
  result.order = order;
  for (;;) {
    multiplySmall(r, 10);
    multiplySmall(mPlus, 10);
    multiplySmall(mMinus, 10);
    int digit = 0;
    while (compare(r, s) >= 0) {
      subtract(r, s);
      ++digit;
    }
    const int low = compare(r, mMinus);
    const int high = compare(sum(r, mPlus), s);
    const bool lowDone = inclusive ? low <= 0 : low < 0;
    const bool highDone = inclusive ? high >= 0 : high > 0;
    if (!lowDone && !highDone) {
      result.digits[result.count++] = static_cast<char>('0' + digit);
      continue;
    }
    if (lowDone && highDone) {
      const int half = compare(sum(r, r), s);
      if (half > 0 || (half == 0 && digit % 2 != 0)) {
        ++digit;
      }
    } else if (highDone) {
      ++digit;
    }
    result.digits[result.count++] = static_cast<char>('0' + digit);
    break;
  }
  // A last digit rounded up to ten carries into the digits before it.
  int at = result.count - 1;
  while (result.digits[at] > '9') {
    result.digits[at] = '0';
    if (at == 0) {
      for (int i = result.count; i > 0; --i) {
        result.digits[i] = result.digits[i - 1];
      }
      result.digits[0] = '1';
      ++result.count;
      ++result.order;
      break;
    }
    ++result.digits[--at];
  }
  while (result.count > 1 && result.digits[result.count - 1] == '0') {
    --result.count;
  }
  return result;
}

// A float in (0, 10^7 / 10^decimals) whose shortest text has at most seven significant
// digits and `decimals` decimals: found exactly without big integers, which is most of the
// numbers a report writes. The nearest whole count of 10^-decimals is exact in 128 bits, and
// it reads back to the float when one correctly rounded division of exact operands
// (scaleExactInteger) gives the float again: the fewest decimals that do are the shortest
// text, and the nearest count is the nearest text of that length. Not for a power of two with
// its narrower gap below, where the nearest count may miss and its neighbour above read back.
bool shortFloatDigits(const BinaryValue& v, float value, ShortestDigits& out) {
  if (v.boundary || v.mantissa == 0 || v.exponent < -100) {
    return false;
  }
  constexpr std::uint64_t kBelow = 10000000; // 10^kExactIntegerDigits
  __extension__ using Wide = unsigned __int128;
  std::uint64_t scale = 1;
  for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10) {
    std::uint64_t count = 0;
    if (v.exponent >= 0) {
      if (v.exponent > 24) {
        return false;
      }
      count = (v.mantissa << v.exponent) * scale;
    } else {
      const Wide product = static_cast<Wide>(v.mantissa) * scale;
      const int shift = -v.exponent;
      Wide quotient = product >> shift;
      const Wide remainder = product - (quotient << shift);
      const Wide half = static_cast<Wide>(1) << (shift - 1);
      if (remainder > half || (remainder == half && (quotient & 1) != 0)) {
        ++quotient;
      }
      if (quotient >= kBelow) {
        return false;
      }
      count = static_cast<std::uint64_t>(quotient);
    }
    if (count >= kBelow) {
      return false;
    }
    if (count == 0 ||
        scaleExactInteger(static_cast<std::uint32_t>(count), -decimals) != std::fabs(value)) {
      continue;
    }
    char reversed[8];
    int length = 0;
    for (; count != 0; count /= 10) {
      reversed[length++] = static_cast<char>('0' + count % 10);
    }
    out.count = 0;
    for (int i = length; i-- > 0;) {
      out.digits[out.count++] = reversed[i];
    }
    out.order = length - decimals;
    while (out.count > 1 && out.digits[out.count - 1] == '0') {
      --out.count;
    }
    return true;
  }
  return false;
}

void appendSpecial(std::string& text, const BinaryValue& v, bool nan) {
  if (v.negative) {
    text += '-';
  }
  text += nan ? "nan" : "inf";
}

bool appendFixedMagnitude(std::string& text, double magnitude, int decimals, std::size_t limit);

// The digits in plain notation when that is no longer than the scientific one, else in
// scientific notation with at least two exponent digits. A whole number in plain notation is
// written with all its digits exact, as to_chars writes it ("as if by printf"): the shortest
// digits, 50331650 for 2^25 * 1.5, would be another number.
void appendDigits(std::string& text, bool negative, const ShortestDigits& d, double value) {
  if (negative) {
    text += '-';
  }
  const int scientificExponent = d.order - 1;
  const int absoluteExponent = scientificExponent < 0 ? -scientificExponent : scientificExponent;
  const int scientificLength =
      d.count + (d.count > 1 ? 1 : 0) + 2 + (absoluteExponent >= 100 ? 3 : 2);
  int plainLength = 0;
  if (d.order <= 0) {
    plainLength = 2 - d.order + d.count;
  } else if (d.order < d.count) {
    plainLength = d.count + 1;
  } else {
    plainLength = d.order;
  }
  if (plainLength <= scientificLength) {
    if (d.order <= 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-d.order), '0');
      text.append(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.order < d.count) {
      text.append(d.digits, static_cast<std::size_t>(d.order));
      text += '.';
      text.append(d.digits + d.order, static_cast<std::size_t>(d.count - d.order));
    } else {
      appendFixedMagnitude(text, value, 0, 400);
    }
    return;
  }
  text += d.digits[0];
  if (d.count > 1) {
    text += '.';
    text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  text += scientificExponent < 0 ? "e-" : "e+";
  if (absoluteExponent < 10) {
    text += '0';
  }
  text += std::to_string(absoluteExponent);
}

constexpr FloatFormat kDoubleFormat{52, 11};

// The finite, non-negative magnitude with `decimals` decimals (0 <= decimals), false when the
// text would be longer than `limit`.
bool appendFixedMagnitude(std::string& text, double magnitude, int decimals, std::size_t limit) {
  const BinaryValue v = binaryOf(bitPattern<std::uint64_t>(magnitude), kDoubleFormat);
  // The text holds at least the decimals, the point and a digit before it.
  if (static_cast<std::size_t>(decimals) + (decimals > 0 ? 2u : 1u) > limit) {
    return false;
  }
  // The count of 10^-decimals is below 2^(1024 + 3.33 * decimals).
  constexpr int kMostDecimals = 1000;
  constexpr std::size_t kLimbs = (1024 + 3322 + 64) / 32 + 2;
  if (decimals > kMostDecimals) {
    return false;
  }
  BigInteger<kLimbs> count = bigFrom<kLimbs>(v.mantissa);
  multiplyPowerOfTen(count, decimals);
  if (v.exponent >= 0) {
    shiftLeft(count, v.exponent);
  } else {
    const int shift = -v.exponent;
    const bool half = bitAt(count, shift - 1);
    const bool rest = anyBitBelow(count, shift - 1);
    shiftRight(count, shift);
    if (half && (rest || bitAt(count, 0))) {
      count = sum(count, bigFrom<kLimbs>(1));
    }
  }
  char digits[kMostDecimals + 400];
  std::size_t length = 0;
  while (count.size != 0 && length < sizeof digits) {
    digits[length++] = static_cast<char>('0' + divideSmall(count, 10));
  }
  const auto kept = static_cast<std::size_t>(decimals);
  while (length <= kept) {
    digits[length++] = '0';
  }
  if (length + (kept > 0 ? 1 : 0) > limit) {
    return false;
  }
  for (std::size_t i = length; i-- > 0;) {
    text += digits[i];
    if (i == kept && kept > 0) {
      text += '.';
    }
  }
  return true;
}

constexpr FloatFormat kFloatFormat{23, 8};

} // namespace

void appendShortestDecimal(std::string& text, float value) {
  const BinaryValue v = binaryOf(bitPattern<std::uint32_t>(value), kFloatFormat);
  if (!std::isfinite(value)) {
    appendSpecial(text, v, std::isnan(value));
    return;
  }
  if (v.mantissa == 0) {
    text += v.negative ? "-0" : "0";
    return;
  }
  ShortestDigits digits;
  if (!shortFloatDigits(v, value, digits)) {
    // r below 2^(127 + 2) * 2^24 * 10 or 2^24 * 4 * 10^46 * 10: under 2^170.
    digits = shortestDigits<8>(v);
  }
  appendDigits(text, v.negative, digits, std::fabs(static_cast<double>(value)));
}

void appendShortestDecimal(std::string& text, double value) {
  const BinaryValue v = binaryOf(bitPattern<std::uint64_t>(value), kDoubleFormat);
  if (!std::isfinite(value)) {
    appendSpecial(text, v, std::isnan(value));
    return;
  }
  if (v.mantissa == 0) {
    text += v.negative ? "-0" : "0";
    return;
  }
  // r below 2^(1023 + 2) * 2^53 * 10 or 2^53 * 4 * 10^325 * 10: under 2^1140.
  appendDigits(text, v.negative, shortestDigits<38>(v), std::fabs(value));
}

bool appendFixedDecimal(std::string& text, double value, int decimals, std::size_t limit) {
  if (decimals < 0) {
    return false;
  }
  const bool negative = std::signbit(value);
  if (!std::isfinite(value)) {
    if ((negative ? 4u : 3u) > limit) {
      return false;
    }
    text += negative ? "-" : "";
    text += std::isnan(value) ? "nan" : "inf";
    return true;
  }
  if (negative) {
    if (limit == 0) {
      return false;
    }
    text += '-';
    if (!appendFixedMagnitude(text, -value, decimals, limit - 1)) {
      text.pop_back();
      return false;
    }
    return true;
  }
  return appendFixedMagnitude(text, value, decimals, limit);
}

} // namespace torivect::report
