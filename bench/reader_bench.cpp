// The row reader of the batch run against std::from_chars over the same numbers: 2000 rows of
// four numbers in memory, read row by row through a LineSource exactly as the batch run reads
// its input file. Both report numbers per second (items) and bytes per second.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include "bench_rows.h"
#include "textio/line_source.h"
#include "textio/number_reader.h"

namespace torivect::bench {
namespace {

constexpr std::int64_t kNumbersPerRow = 4;

const std::string& rowText() {
  static const std::string text = benchRowText();
  return text;
}

void BM_readRealRow(benchmark::State& state) {
  const std::string& text = rowText();
  const ByteChannel rows{-1, reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0};
  LineSource source;
  source.name(kDataFileChannel, "rows.txt");
  source.open(rows);
  RowValues values = {};
  for (auto _ : state) {
    source.restart(rows); // back to the start, keeping the buffer allocated outside the loop
    for (std::size_t row = 0; row < kBenchRows; ++row) {
      readRealRow(source, {}, values);
      benchmark::DoNotOptimize(values);
    }
  }
  source.close();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBenchRows) *
                          kNumbersPerRow);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_readRealRow);

// The same text with the plainest parse: skip the separators, std::from_chars each number.
void BM_fromChars(benchmark::State& state) {
  const std::string& text = rowText();
  const char* const end = text.data() + text.size();
  for (auto _ : state) {
    const char* p = text.data();
    std::int64_t count = 0;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) {
        ++p;
      }
      if (p == end) {
        break;
      }
      float value = 0.0f;
      std::from_chars_result r = std::from_chars(p, end, value);
      benchmark::DoNotOptimize(value);
      p = r.ptr;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBenchRows) *
                          kNumbersPerRow);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_fromChars);

} // namespace
} // namespace torivect::bench
