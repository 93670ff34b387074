/*
 * Keeps a count per shown value, split by sign and stored by magnitude, and answers rank, median
 * and count queries by walking those counts. addMagnitude fills a half; visitAscending walks it
 * from the smallest magnitude, and rankOf and countUpTo differ only in when they stop that walk.
 * In the negative half the largest magnitude is the smallest value, so shownRank and countAtMost
 * turn its order round.
 */
#include "report/shown_median.h"

namespace torivect::report {
namespace {

void addMagnitude(ShownHalf& half, double magnitude) {
  half.count += 1;
  if (magnitude >= static_cast<double>(kDenseShownHundredths)) {
    half.large[magnitude] += 1;
    return;
  }
  const auto value = static_cast<std::uint32_t>(magnitude);
  const std::size_t b = value / kShownBlock;
  if (half.blocks.size() <= b) {
    half.blocks.resize(b + 1);
  }
  std::vector<std::uint16_t>& block = half.blocks[b];
  if (block.empty()) {
    block.assign(kShownBlock, 0);
  }
  std::uint16_t& count = block[value % kShownBlock];
  count = static_cast<std::uint16_t>(count + 1);
  // A count of 0 after adding means the 16 bits wrapped. After 65537 equal values the block holds
  // 1 and the carry 1, which visitAscending joins to 65536 + 1.
  if (count == 0) {
    half.carries[value] += 1;
  }
}

// Visits the magnitudes counted in ascending order with their counts, until `visit` returns
// true; returns the magnitude it stopped at (or -1 when it never stopped).
template <typename Visit> double visitAscending(const ShownHalf& half, Visit visit) {
  auto carry = half.carries.begin();
  for (std::size_t b = 0; b < half.blocks.size(); ++b) {
    const std::vector<std::uint16_t>& block = half.blocks[b];
    if (block.empty()) {
      continue;
    }
    for (std::uint32_t i = 0; i < kShownBlock; ++i) {
      std::uint64_t count = block[i];
      const auto value = static_cast<std::uint32_t>(b * kShownBlock + i);
      // The map is ordered like the walk, so one iterator serves all blocks. The carry is added
      // before the test for zero, because exactly 65536 equal values leave 0 in the block.
      if (carry != half.carries.end() && carry->first == value) {
        count += carry->second << 16;
        ++carry;
      }
      if (count != 0 && visit(static_cast<double>(value), count)) {
        return static_cast<double>(value);
      }
    }
  }
  for (const auto& [value, count] : half.large) {
    if (visit(value, count)) {
      return value;
    }
  }
  return -1.0;
}

// The k-th smallest magnitude of the half (0-based, k < half.count).
double rankOf(const ShownHalf& half, std::int64_t k) {
  std::uint64_t seen = 0;
  const auto wanted = static_cast<std::uint64_t>(k);
  return visitAscending(half, [&seen, wanted](double, std::uint64_t count) {
    seen += count;
    // With 10 counted twice and 20 once, k = 2 passes 10 (2 > 2 fails) and stops at 20 (3 > 2).
    return seen > wanted;
  });
}

// The number of magnitudes below the limit, or at most the limit when `inclusive`.
std::int64_t countUpTo(const ShownHalf& half, double limit, bool inclusive) {
  std::uint64_t seen = 0;
  visitAscending(half, [&seen, limit, inclusive](double value, std::uint64_t count) {
    if (inclusive ? value > limit : value >= limit) {
      return true;
    }
    seen += count;
    return false;
  });
  return static_cast<std::int64_t>(seen);
}

} // namespace

namespace detail {

void addShownSlowly(ShownMedian& counts, double hundredths) {
  if (hundredths < 0.0) {
    addMagnitude(counts.negative, -hundredths);
  } else {
    addMagnitude(counts.nonNegative, hundredths); // -0 goes to the dense count of 0
  }
}

} // namespace detail

std::int64_t shownCount(const ShownMedian& counts) {
  return counts.nonNegative.count + counts.negative.count;
}

double shownRank(const ShownMedian& counts, std::int64_t k) {
  const std::int64_t negatives = counts.negative.count;
  if (k < negatives) {
    // For -5, -3 and -1, k = 0 asks for magnitude rank 2, which is 5, and returns -5.
    return -rankOf(counts.negative, negatives - 1 - k);
  }
  return rankOf(counts.nonNegative, k - negatives);
}

double shownMedian(const ShownMedian& counts) {
  const std::int64_t n = shownCount(counts);
  if (n == 0) {
    return 0.0;
  }
  const std::int64_t middle = n / 2;
  const double upper = shownRank(counts, middle);
  if (n % 2 == 1) {
    return upper / 100.0;
  }
  // Four values use ranks 1 and 2: 105 and 106 hundredths give 211 / 200 = 1.055.
  const double lower = shownRank(counts, middle - 1);
  return (lower + upper) / 200.0;
}

// For -5, -3 and -1 with a limit of -3, one magnitude lies below 3, so 3 - 1 = 2 values count.
std::int64_t countAtMost(const ShownMedian& counts, double hundredths) {
  if (hundredths >= 0.0) {
    return counts.negative.count + countUpTo(counts.nonNegative, hundredths, true);
  }
  // v <= h < 0 is |v| >= |h|.
  return counts.negative.count - countUpTo(counts.negative, -hundredths, false);
}

} // namespace torivect::report
