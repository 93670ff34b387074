// Writes N rows of a cohort (default 1,000,000) as a data file of the batch run: magnitudes
// with two decimals from 0 to 6 D, whole-degree axes from 0 to 180, the same every time.
// With --table, the same values as a spreadsheet's CSV: a header line, then one eye per line
// with an ID column first ("P" and the eye's number) and commas between the cells.
//
// With --wide, magnitudes from 655.36 to 999.99 D instead (each hundredth of that range
// about as often, t1 at the axis of t0, so that the change stays below 344.64 D): the shown
// magnitudes past the first 65536 hundredths, which the median counts apart.
//
//   report_rows [N] > rows.txt
//   report_rows N --table > rows.csv
//   report_rows N --wide > wide.txt

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1'000'000;
  bool table = false;
  bool wide = false;
  for (int i = 2; i < argc; ++i) {
    table = table || std::string(argv[i]) == "--table";
    wide = wide || std::string(argv[i]) == "--wide";
  }
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state](std::uint32_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  };
  std::string text = table ? "id,pre_mag,pre_axis,post_mag,post_axis\n" : "";
  char line[64];
  for (long i = 0; i < rows; ++i) {
    std::uint32_t m0 = wide ? 65536 + next(34464) : next(601);
    std::uint32_t a0 = next(181);
    std::uint32_t m1 = wide ? 65536 + next(34464) : next(301);
    std::uint32_t a1 = wide ? a0 : next(181);
    int n = table ? std::snprintf(line, sizeof line, "P%ld,%u.%02u,%u,%u.%02u,%u\n", i + 1,
                                  m0 / 100, m0 % 100, a0, m1 / 100, m1 % 100, a1)
                  : std::snprintf(line, sizeof line, "%u.%02u %u %u.%02u %u\n", m0 / 100, m0 % 100,
                                  a0, m1 / 100, m1 % 100, a1);
    text.append(line, static_cast<std::size_t>(n));
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
