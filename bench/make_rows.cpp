// Writes the benchmark rows (bench_rows.h) to standard output, as a data file of the batch run.

#include <cstdio>

#include "bench_rows.h"

int main() {
  const std::string text = torivect::bench::benchRowText();
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
