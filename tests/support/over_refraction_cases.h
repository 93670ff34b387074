#pragma once
// Over-refraction cases as a user types them and as the result lines show them. The
// arithmetic tests run each row through the combination; the dialogue tests type the rows as
// successive passes of one session.

#include <string_view>

#include "support/float_bits.h"

namespace torivect::testing {

// One lens as typed: sphere, cylinder, axis; an empty axis is one the dialogue does not ask
// for (the cylinder is zero).
struct TypedLens {
  std::string_view sphere;
  std::string_view cylinder;
  std::string_view axis;
};

struct OverRefractionCase {
  TypedLens oldGlasses;
  TypedLens overRefraction;
  std::string_view sphereField;   // the F6.2 field of the sphere line, as shown
  std::string_view cylinderField; // the F6.2 field of the cylinder line; "" for the line
                                  // "there is no astigmatism"
  std::string_view axisField;     // the I3 field of the cylinder line
  float resultAxis;               // the result axis slot before rounding, NaN: not checked
                                  // (it is not shown; the slot starts at zero)
};

// A negative cylinder is transposed before the lens is used; axes of 0 and 180, eighths of a
// dioptre and half degrees show the rounding of the quarter steps and of the axis.
inline constexpr OverRefractionCase kOverRefractionCases[] = {
    {{"1", "-1", "90"}, {"0.5", "-0.5", "180"}, "  1.00", " -0.50", " 90", kNaN},
    {{"2", "0", ""}, {"-0.75", "0", ""}, "  1.25", "", "", kNaN},
    {{"0", "1", "90"}, {"0", "0", ""}, "  1.00", " -1.00", "180", 179.99992f},
    {{"0", "1", "0"}, {"0", "1", "90"}, "  1.00", "", "", 135.0f},
    {{"0", "1", "30"}, {"0", "-1", "30"}, "  0.00", "", "", kNaN},
    {{"0", "1", "0"}, {"0", "1", "15"}, "  2.00", " -2.00", " 98", 97.5f},
    {{"0", "-1", "0"}, {"0", "-1", "15"}, "  0.00", " -2.00", "  8", 7.5000763f},
    {{"0", "-1.5", "0"}, {"0", "-1.5", "0"}, "  0.00", " -3.00", "  0", 7.6293945e-05f},
    {{"0", "-1.5", "180"}, {"0", "-1.5", "180"}, "  0.00", " -3.00", "180", 179.99992f},
    {{"0", "-1.5", "30"}, {"0", "-1.5", "75"}, " -0.50", " -2.00", " 52", 52.499996f},
    {{"0", "-1.5", "0"}, {"0", "1.5", "165"}, "  0.50", " -0.75", " 38", 37.5f},
    {{"-2", "-1.5", "170"}, {"0.25", "-0.5", "80"}, " -2.25", " -1.00", "170", kNaN},
    {{"-2", "-0.5", "30"}, {"0.5", "-0.75", "60"}, " -1.50", " -1.00", " 48", kNaN},
    {{"1.25", "-0.75", "5"}, {"-0.25", "0.5", "95"}, "  1.50", " -1.25", "  5", kNaN},
    // A resultant cylinder of exactly half a quarter dioptre rounds away from zero; one just
    // below it is no astigmatism. Eighths of a dioptre in the sphere round the same way.
    {{"0", "0.125", "0"}, {"0", "0", ""}, "  0.25", " -0.25", " 90", kNaN},
    {{"0", "0.12", "0"}, {"0", "0", ""}, "  0.00", "", "", kNaN},
    {{"0.125", "0", ""}, {"0", "0", ""}, "  0.25", "", "", kNaN},
    {{"-0.125", "0", ""}, {"0", "0", ""}, " -0.25", "", "", kNaN},
    {{"0.375", "0", ""}, {"0", "0", ""}, "  0.50", "", "", kNaN},
    {{"1", "0", ""}, {"0.5", "0", ""}, "  1.50", "", "", kNaN},
};

} // namespace torivect::testing
