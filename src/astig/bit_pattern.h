#pragma once
// The bits of a value as another type of the same size (a float's pattern as an integer and
// back), for every build: the C++ library of the WebAssembly build has no std::bit_cast, and
// the compilers' builtin under it is what std::bit_cast is made of where it exists.

#include <type_traits>

namespace torivect {

template <typename To, typename From> constexpr To bitPattern(const From& value) noexcept {
  static_assert(sizeof(To) == sizeof(From), "a bit pattern keeps the size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "a bit pattern is of plain values");
  return __builtin_bit_cast(To, value);
}

} // namespace torivect
