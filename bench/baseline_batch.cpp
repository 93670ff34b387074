// The batch run's work done the plain way, as the yardstick of the whole-process benchmark:
// read n rows with fscanf, compute each with the program's own batchAstigmatismChange, format
// the records with the program's own fields, and write them all with one fwrite. No menu, no
// prompts, no checks beyond what it needs to run.
//
//   baseline_batch INPUT OUTPUT N

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"
#include "textio/line_output.h"
#include "textio/number_fields.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: baseline_batch INPUT OUTPUT N\n");
    return 2;
  }
  const long n = std::strtol(argv[3], nullptr, 10);
  if (n < 1) {
    return 2;
  }
  const auto rows = static_cast<std::size_t>(n);
  std::vector<float> m0(rows), a0(rows), m1(rows), a1(rows), magnitude(rows), axis(rows);

  std::FILE* in = std::fopen(argv[1], "r");
  if (in == nullptr) {
    return 2;
  }
  for (std::size_t i = 0; i < rows; ++i) {
    if (std::fscanf(in, "%f %f %f %f", &m0[i], &a0[i], &m1[i], &a1[i]) != 4) {
      return 2;
    }
  }
  std::fclose(in);

  for (std::size_t i = 0; i < rows; ++i) {
    torivect::batchAstigmatismChange({m0[i], a0[i]}, {m1[i], a1[i]}, magnitude[i], axis[i]);
  }

  std::string records;
  records.reserve(rows * 14);
  for (std::size_t i = 0; i < rows; ++i) {
    records += torivect::formatFixed(magnitude[i]);
    records += torivect::formatInteger(torivect::nearestInteger(axis[i]), 6);
    records += "\r\n";
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    return 2;
  }
  // One fwrite of all records. The stream gets a buffer that holds them all, so that they
  // also reach the system in one write call (with its default buffer the C library splits
  // them into a block-sized write and the rest).
  std::vector<char> streamBuffer(records.size() + 1);
  std::setvbuf(out, streamBuffer.data(), _IOFBF, streamBuffer.size());
  if (std::fwrite(records.data(), 1, records.size(), out) != records.size()) {
    return 2;
  }
  return std::fclose(out) == 0 ? 0 : 2;
}
