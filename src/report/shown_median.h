#pragma once
// The median of values as they are shown with two decimals, gathered one value at a time from
// counts of the shown hundredths: exactly the median of the shown values, in memory that grows
// with the number of distinct shown values, not with the number of values.
//
// Usage: addShown(counts, hundredths) for each value, then shownMedian(counts) (and, for the
// cumulative shares, countAtMost). A value is given as its shown whole hundredths in a double:
// a whole, finite number of either sign (e.g. fixedHundredths(m) for |m|, or its negation for a
// negative value); -0 counts as 0.
//
// Memory: hundredths of magnitude below kDenseShownHundredths (1310.72) are counted in blocks
// of kShownBlock neighbouring values, 2 bytes a value, each block made when a value in it first
// comes; a count past 65535 carries into a small ordered map, one entry per value that had
// 65536 or more. Larger magnitudes are counted in an ordered map, one entry per distinct value.
// A set of values all below 1000 in magnitude thus takes at most 2 KiB per 10.24 of the range
// it touches (about 200 KiB for every hundredth from 0 to 1000), however many values there are.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace torivect::report {

inline constexpr std::uint32_t kShownBlock = 1024;             // values per block
inline constexpr std::uint32_t kDenseShownHundredths = 131072; // 128 blocks

// The counts of one sign: the values' magnitudes in hundredths.
struct ShownHalf {
  std::int64_t count = 0;
  std::vector<std::vector<std::uint16_t>> blocks; // by magnitude / kShownBlock; empty: none yet
  std::map<std::uint32_t, std::uint64_t> carries; // magnitude -> counts of 65536 beyond its block's
  std::map<double, std::uint64_t> large;          // magnitudes from kDenseShownHundredths up
};

struct ShownMedian {
  ShownHalf nonNegative;
  ShownHalf negative; // by magnitude
};

namespace detail {
// addShown's way for a value whose block is not there yet, whose count carries, or that is
// negative or large.
void addShownSlowly(ShownMedian& counts, double hundredths);
} // namespace detail

// Counts one value, shown as `hundredths` whole hundredths (whole, finite, any sign). Inline
// for the way of nearly every value, an existing block's count that does not carry.
inline void addShown(ShownMedian& counts, double hundredths) {
  ShownHalf& half = counts.nonNegative;
  if (hundredths >= 0.0 && hundredths < static_cast<double>(kDenseShownHundredths)) {
    const auto value = static_cast<std::uint32_t>(hundredths);
    const std::size_t b = value / kShownBlock;
    if (b < half.blocks.size() && !half.blocks[b].empty()) {
      std::uint16_t& count = half.blocks[b][value % kShownBlock];
      if (count != UINT16_MAX) {
        count = static_cast<std::uint16_t>(count + 1);
        half.count += 1;
        return;
      }
    }
  }
  detail::addShownSlowly(counts, hundredths);
}

// The number of values counted.
std::int64_t shownCount(const ShownMedian& counts);

// The k-th smallest value counted (0-based, k < shownCount), in hundredths.
double shownRank(const ShownMedian& counts, std::int64_t k);

// The median of the values counted, in units (hundredths / 100): the middle value for an odd
// count, the mean of the two middle ones for an even count ((lower + upper) / 200); 0 when
// nothing is counted.
double shownMedian(const ShownMedian& counts);

// The number of values counted whose hundredths are at most `hundredths`.
std::int64_t countAtMost(const ShownMedian& counts, double hundredths);

} // namespace torivect::report
