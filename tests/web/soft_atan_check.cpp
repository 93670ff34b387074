// The soft arctangent of the WebAssembly build, without GoogleTest: a million random bit
// patterns (tests/arith/soft_atan_sample.h) through the double-double path and through the
// binary128 one of this build (musl's long double), which must agree bit for bit. Prints
// the figures and each path's time per call; status 1 when any differs.

#include <cstddef>
#include <cstdio>

#include "arith/soft_atan_sample.h"

int main() {
  constexpr std::size_t kCount = 1000000;
  const torivect::testing::AtanSampleFigures figures = torivect::testing::compareAtanSample(
      0x5EED0A7A4u, kCount,
      [](float x, const torivect::SoftExtended& fast, const torivect::SoftExtended& reference) {
        std::printf("differ: atan(%a): double-double %016llx * 2^%d, binary128 %016llx * 2^%d\n",
                    static_cast<double>(x), static_cast<unsigned long long>(fast.significand),
                    fast.exponent, static_cast<unsigned long long>(reference.significand),
                    reference.exponent);
      });
  std::printf("atan of %zu random patterns: %d differ, %d left to binary128; per call %.0f ns "
              "double-double, %.0f ns binary128\n",
              kCount, figures.differ, figures.fellBack,
              figures.fastSeconds / static_cast<double>(kCount) * 1e9,
              figures.binary128Seconds / static_cast<double>(kCount) * 1e9);
  return figures.differ == 0 && figures.fellBack < 20 ? 0 : 1;
}
