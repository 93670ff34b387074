// torivect_dump: a seeded series of calculations of both kinds, written as the lines and
// records the program shows for them, each case headed by its inputs as float bit patterns.
// Every build of the program must write the same bytes as the x86-64 Linux build.
//
//   torivect_dump [FILE [COUNT [SEED]]]     FILE "-" or none: standard output
//
// The console calculations carry their result axis slot from case to case, as a run does;
// the data-file rows start from a zero result axis, as the batch run's rows do.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "arith/random_cases.h"
#include "astig/astigmatism_change.h"
#include "astig/bit_pattern.h"
#include "astig/double_angle.h"
#include "astig/over_refraction.h"
#include "textio/number_fields.h"

namespace torivect::arith {
namespace {

constexpr std::string_view kEnd = "\r\n";

void appendBits(std::string& out, float value) {
  char text[16];
  std::snprintf(text, sizeof text, " %08lx",
                static_cast<unsigned long>(bitPattern<std::uint32_t>(value)));
  out += text;
}

void heading(std::string& out, std::uint64_t number, std::string_view kind,
             std::initializer_list<float> inputs) {
  out += '#';
  out += std::to_string(number);
  out += ' ';
  out += kind;
  for (const float value : inputs) {
    appendBits(out, value);
  }
  out += kEnd;
}

void overRefraction(std::string& out, std::uint64_t number, const FourValues& cylinders, float s1,
                    float s2, float& resultAxis) {
  heading(out, number, "over-refraction",
          {s1, cylinders.m0, cylinders.a0, s2, cylinders.m1, cylinders.a1});
  Spherocylinder oldGlasses{s1, cylinders.m0, cylinders.a0};
  Spherocylinder overRefraction{s2, cylinders.m1, cylinders.a1};
  toPlusCylinder(oldGlasses.sphere, oldGlasses.cylinder, oldGlasses.axis);
  toPlusCylinder(overRefraction.sphere, overRefraction.cylinder, overRefraction.axis);
  const NewPrescription p = addSpherocylinders(oldGlasses, overRefraction, resultAxis);
  out += " new sphere     ";
  out += formatFixed(quartersToDioptres(p.sphereQuarters));
  out += " D";
  out += kEnd;
  if (p.cylinderQuarters != 0) {
    out += " new cylinder   ";
    out += formatFixed(quartersToDioptres(p.cylinderQuarters));
    out += " D at ";
    out += formatInteger(p.axisDegrees, 3);
    out += " deg";
  } else {
    out += " there is no astigmatism";
  }
  out += kEnd;
}

void consoleChange(std::string& out, std::uint64_t number, FourValues v, float& resultAxis) {
  heading(out, number, "change", {v.m0, v.a0, v.m1, v.a1});
  toPlusCylinder(v.m0, v.a0);
  toPlusCylinder(v.m1, v.a1);
  const AstigmatismChangeResult r = astigmatismChange({v.m0, v.a0}, {v.m1, v.a1}, resultAxis);
  if (r.changeMagnitude != 0.0f) {
    out += " change of astigmatism ";
    out += formatFixed(r.changeMagnitude);
    out += " D at ";
    out += formatInteger(r.axisDegrees, 3);
    out += " deg";
  } else {
    out += " astigmatism not changed";
  }
  out += kEnd;
}

void batchRow(std::string& out, std::uint64_t number, FourValues v) {
  heading(out, number, "row", {v.m0, v.a0, v.m1, v.a1});
  float magnitude = 0.0f;
  float axis = 0.0f;
  batchAstigmatismChange({v.m0, v.a0}, {v.m1, v.a1}, magnitude, axis);
  out += formatFixed(magnitude);
  out += formatInteger(nearestInteger(axis), 6);
  out += kEnd;
}

bool flush(std::FILE* file, std::string& out) {
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  out.clear();
  return written;
}

int run(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "-";
  const std::uint64_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 300000;
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20260101;
  std::FILE* file = stdout;
  if (name != "-") {
    file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
      std::perror(name.c_str());
      return 2;
    }
  }
#if defined(_WIN32)
  else {
    _setmode(_fileno(stdout), _O_BINARY);
  }
#endif

  std::string out;
  float consoleAxis = 0.0f;
  // Rows that once told platforms apart: a sine far from zero on a huge axis, the residue
  // of two identical readings.
  batchRow(out, 0, {1.0f, 1e21f, 0.0f, 0.0f});
  consoleChange(out, 0, {1.0f, 90.0f, 1.0f, 90.0f}, consoleAxis);
  for (std::uint64_t number = 1; number <= count; ++number) {
    Random r = caseRandom(seed, number);
    const FourValues values = cylinderPair(r);
    switch (number % 3) {
    case 0: {
      const float s1 = sphere(r);
      const float s2 = sphere(r);
      overRefraction(out, number, values, s1, s2, consoleAxis);
      break;
    }
    case 1:
      consoleChange(out, number, values, consoleAxis);
      break;
    default:
      batchRow(out, number, values);
      break;
    }
    if (out.size() > (1u << 16) && !flush(file, out)) {
      std::perror(name.c_str());
      return 2;
    }
  }
  if (!flush(file, out) || std::fflush(file) != 0) {
    std::perror(name.c_str());
    return 2;
  }
  if (file != stdout) {
    std::fclose(file);
  }
  return 0;
}

} // namespace
} // namespace torivect::arith

int main(int argc, char** argv) {
  return torivect::arith::run(argc, argv);
}
