/* The batch run's work as a lean C program, the yardstick of the 2000-row batch figure: read
 * the rows with fscanf, compute each change with long-double arithmetic and the C library's
 * sinl, cosl and atanl (no table of earlier results), and write each record with fprintf.
 * Each step is the program's own (src/astig/double_angle.h): floats stored between long
 * double expressions, the trig of a float argument, pi as the float nearest 3.14159; so the
 * records are the program's, byte for byte, and scripts/bench.sh checks that they are.
 *
 *   lean_batch INPUT OUTPUT N
 */

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static const float kPi = 3.14159f;

static float toRadians(float degrees) {
  return (float)((long double)degrees * (long double)kPi / 180.0L);
}

/* The change of row m0 a0 m1 a1 (axes in degrees): its magnitude (zero or negative) and its
 * minus-cylinder axis in degrees. */
static void change(float m0, float a0, float m1, float a1, float* magnitude, float* axis) {
  const float r0 = toRadians(a0);
  const float r1 = toRadians(a1);
  /* The doubled and the negated doubled axis are exact in float. */
  float term = (float)((long double)m1 * cosl((long double)(r1 * 2.0f)));
  const float x = (float)((long double)term - (long double)m0 * cosl((long double)(r0 * 2.0f)));
  term = (float)((long double)m1 * sinl((long double)(r1 * 2.0f)));
  const float y = (float)((long double)m0 * sinl((long double)(r0 * -2.0f)) + (long double)term);
  *magnitude = (float)sqrtl((long double)x * x + (long double)y * y);

  const long double pi = kPi;
  float slot = 0.0f; /* the result slot starts at zero: the zero vector's axis */
  if (x > 0.0f) {
    slot = (float)(atanl((float)((long double)y / x)) * 0.5L);
  } else if (x < 0.0f) {
    slot = (float)((atanl((float)((long double)y / x)) + pi) * 0.5L);
  }
  slot = (float)((long double)slot * 180.0L / pi);
  if (x == 0.0f) {
    if (y > 0.0f) {
      slot = 45.0f;
    } else if (y < 0.0f) {
      slot = 135.0f;
    }
  }
  if (slot > 180.0f) {
    slot = (float)((long double)slot - 180.0L);
  }
  /* Minus-cylinder form. */
  *magnitude = -*magnitude;
  slot = (float)((long double)slot + 90.0L);
  if (slot > 180.0f) {
    slot = (float)((long double)slot - 180.0L);
  }
  if (slot < 0.0f) {
    slot = (float)((long double)slot + 180.0L);
  }
  *axis = slot;
}

/* The nearest 32-bit integer, halves away from zero; INT32_MIN outside the range. */
static int32_t nearest(float value) {
  const long double t = truncl((long double)value + (signbit(value) ? -0.5L : 0.5L));
  return t >= (long double)INT32_MIN && t <= (long double)INT32_MAX ? (int32_t)t : INT32_MIN;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: lean_batch INPUT OUTPUT N\n");
    return 2;
  }
  const long n = strtol(argv[3], NULL, 10);
  FILE* in = fopen(argv[1], "r");
  FILE* out = fopen(argv[2], "wb");
  if (n < 1 || in == NULL || out == NULL) {
    return 2;
  }
  for (long i = 0; i < n; ++i) {
    float m0, a0, m1, a1, magnitude, axis;
    if (fscanf(in, "%f %f %f %f", &m0, &a0, &m1, &a1) != 4) {
      return 2;
    }
    change(m0, a0, m1, a1, &magnitude, &axis);
    /* F6.2 and I6; the rows of the benchmark fit both fields. */
    if (fprintf(out, "%6.2f%6d\r\n", (double)magnitude, (int)nearest(axis)) < 0) {
      return 2;
    }
  }
  fclose(in);
  return fclose(out) == 0 ? 0 : 2;
}
