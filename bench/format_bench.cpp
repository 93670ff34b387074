// The two fields of an output record: formatFixed (F6.2) and formatInteger (I6), over the
// values a batch run of the benchmark rows gives, with snprintf as a point of reference.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "bench_rows.h"
#include "textio/line_output.h"
#include "textio/number_fields.h"

namespace torivect::bench {
namespace {

struct Results {
  std::vector<float> magnitudes;
  std::vector<std::int32_t> axes;
};

// The change of every benchmark row, computed as the batch run computes it.
const Results& results() {
  static const Results r = [] {
    Results out;
    const std::string text = benchRowText();
    const char* p = text.c_str();
    for (std::size_t row = 0; row < kBenchRows; ++row) {
      float m0 = 0.0f;
      float a0 = 0.0f;
      float m1 = 0.0f;
      float a1 = 0.0f;
      int used = 0;
      if (std::sscanf(p, "%f %f %f %f%n", &m0, &a0, &m1, &a1, &used) != 4) {
        break;
      }
      p += used;
      float magnitude = 0.0f;
      float axis = 0.0f;
      batchAstigmatismChange({m0, a0}, {m1, a1}, magnitude, axis);
      out.magnitudes.push_back(magnitude);
      out.axes.push_back(nearestInteger(axis));
    }
    return out;
  }();
  return r;
}

void BM_formatFixed(benchmark::State& state) {
  const Results& r = results();
  for (auto _ : state) {
    for (float m : r.magnitudes) {
      std::string field = formatFixed(m);
      benchmark::DoNotOptimize(field.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.magnitudes.size()));
}
BENCHMARK(BM_formatFixed);

void BM_formatInteger(benchmark::State& state) {
  const Results& r = results();
  for (auto _ : state) {
    for (std::int32_t a : r.axes) {
      std::string field = formatInteger(a, 6);
      benchmark::DoNotOptimize(field.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.axes.size()));
}
BENCHMARK(BM_formatInteger);

// Reference only: the C library's %6.2f of the same values (rounds the double's exact value).
void BM_snprintfFixed(benchmark::State& state) {
  const Results& r = results();
  char field[32];
  for (auto _ : state) {
    for (float m : r.magnitudes) {
      std::snprintf(field, sizeof field, "%6.2f", static_cast<double>(m));
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.magnitudes.size()));
}
BENCHMARK(BM_snprintfFixed);

} // namespace
} // namespace torivect::bench
