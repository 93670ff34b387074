// torivect_report_math_dump: the report's elementary functions on the hard cases and a
// seeded sweep (tests/report/elementary_cases.h), one line per call with the arguments' and
// the result's bits in hexadecimal. Every build must write the same bytes as the x86-64 Linux
// build, whose SHA-256 is kept in elementary_dump.sha256.
//
//   torivect_report_math_dump FILE

#include <cinttypes>
#include <cstdio>

#include "astig/bit_pattern.h"
#include "elementary_cases.h"

namespace {

void line(std::FILE* out, torivect::report::elementary::Function f,
          torivect::report::elementary::Case c) {
  const double result = torivect::report::elementary::evaluate(f, c);
  std::fprintf(out, "%.*s %016" PRIX64 " %016" PRIX64 " %016" PRIX64 "\n",
               static_cast<int>(nameOf(f).size()), nameOf(f).data(),
               torivect::bitPattern<std::uint64_t>(c.x), torivect::bitPattern<std::uint64_t>(c.y),
               torivect::bitPattern<std::uint64_t>(result));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torivect_report_math_dump FILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  for (const auto f : torivect::report::elementary::kFunctions) {
    for (const auto& c : torivect::report::elementary::hardCases(f)) {
      line(out, f, c);
    }
    for (const auto& c : torivect::report::elementary::sweepCases(f, 20000)) {
      line(out, f, c);
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
