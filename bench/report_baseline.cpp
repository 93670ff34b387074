// The lean baseline of torivect-report's speed: the same rows read with strtof, each row's
// change computed by the batch arithmetic, the three vectors of each row summed. No checks
// beyond what strtof does, no statistics beyond the sums, no output files.
//
//   report_baseline FILE

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numbers>
#include <string>
#include <unistd.h>

#include "astig/astigmatism_change.h"
#include "astig/double_angle.h"

namespace {

struct Sums {
  double x = 0.0;
  double y = 0.0;
};

void addVector(Sums& sums, double magnitude, double axisDegrees) {
  double angle = 2.0 * axisDegrees * std::numbers::pi / 180.0;
  sums.x += magnitude * std::cos(angle);
  sums.y += magnitude * std::sin(angle);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    return 2;
  }
  std::string text;
  char block[1 << 16];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  Sums t0;
  Sums t1;
  Sums change;
  long rows = 0;
  const char* p = text.c_str();
  for (;;) {
    char* end = nullptr;
    float values[4];
    int read = 0;
    for (; read < 4; ++read) {
      values[read] = std::strtof(p, &end);
      if (end == p) {
        break;
      }
      p = end;
    }
    if (read < 4) {
      break;
    }
    float m0 = values[0];
    float a0 = values[1];
    float m1 = values[2];
    float a1 = values[3];
    addVector(t0, m0, a0);
    addVector(t1, m1, a1);
    float magnitude = 0.0f;
    float axis = 0.0f;
    torivect::batchAstigmatismChange({m0, a0}, {m1, a1}, magnitude, axis);
    addVector(change, std::fabs(magnitude), static_cast<double>(axis) + 90.0);
    ++rows;
  }
  std::printf("%ld rows; sums t0 %.6f %.6f, t1 %.6f %.6f, change %.6f %.6f\n", rows, t0.x, t0.y,
              t1.x, t1.y, change.x, change.y);
  return 0;
}
