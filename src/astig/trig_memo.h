#pragma once
// A memo of sine, cosine and arctangent: a direct-mapped table per function and evaluation
// type, keyed by the bit pattern of the float argument.
//
// The functions of an evaluation type are pure functions of their float argument (see
// extended.h), so a stored result is the result, bit for bit, whatever the evaluation type;
// a cohort uses few distinct arguments (whole-degree axes give at most 362 of each), which
// then cost one table look-up instead of an argument reduction in extended precision.
//
// Contract:
//  - memoised<E, F>(x) is F(x) bit for bit, for every float x: an entry is used only when its
//    key is x's whole bit pattern (so +0 and -0 are different arguments), and a collision
//    replaces the entry;
//  - a not-a-number argument is passed to F every time and never stored (an empty entry's key
//    is the pattern of a not-a-number, so no stored key can be mistaken for it);
//  - each thread has its own tables (thread_local, zero-initialised, so no guard and no
//    locking): the program is single-threaded; the differential test runs evaluation types
//    side by side in several threads.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "astig/bit_pattern.h"

namespace torivect {

// A look-up table of a function of a float: 4096 entries (fewer missed often on cohorts of
// measured axes).
inline constexpr int kTrigMemoIndexBits = 12;

template <typename E> struct TrigMemo {
  static constexpr std::size_t kEntries = std::size_t{1} << kTrigMemoIndexBits;
  // Stored keys are the argument's bits exclusive-or this pattern, the default quiet
  // not-a-number: a zero-initialised entry then holds the key of that not-a-number, which is
  // never looked up.
  static constexpr std::uint32_t kEmptyPattern = 0x7FC00000u;

  struct Entry {
    std::uint32_t key;
    E value;
  };
  Entry entries[kEntries];
};

// The slot of an argument's bit pattern: the top bits of a multiplicative hash, so that
// arguments that differ only in their last bits (neighbouring angles) spread over the table.
inline std::size_t trigMemoSlot(std::uint32_t pattern) {
  constexpr std::uint32_t kMultiplier = 0x9E3779B1u; // 2^32 divided by the golden ratio, odd
  return static_cast<std::size_t>((pattern * kMultiplier) >> (32 - kTrigMemoIndexBits));
}

// F(argument), from the table when it holds argument's bits, otherwise computed and stored.
template <typename E, E (*F)(float)> E memoised(float argument) {
  if (std::isnan(argument)) {
    return F(argument);
  }
  thread_local TrigMemo<E> memo{};
  const std::uint32_t pattern = bitPattern<std::uint32_t>(argument);
  const std::uint32_t key = pattern ^ TrigMemo<E>::kEmptyPattern;
  auto& entry = memo.entries[trigMemoSlot(pattern)];
  if (entry.key != key) {
    entry.value = F(argument);
    entry.key = key;
  }
  return entry.value;
}

} // namespace torivect
