# The arithmetic's evaluation type (src/astig/extended.h), chosen here:
#   x87           long double in the x87 format with the C library's sinl, cosl, atanl;
#   x87-quadmath  x87 arithmetic with libquadmath's correctly rounded functions (MinGW-w64,
#                 whose runtime's sinl and cosl are not good enough);
#   emulated      GNU MPFR at precision 64, wherever long double is not the x87 format;
#   soft          integer arithmetic with binary128 sine, cosine and arctangent (long
#                 double's where it is binary128, libquadmath's elsewhere): WebAssembly;
#   auto          soft under Emscripten, x87-quadmath on Windows, x87 elsewhere, emulated
#                 without an x87 long double.
# Sets TORIVECT_EXTENDED to the choice, TORIVECT_HAVE_QUADMATH, TORIVECT_LONG_DOUBLE_IS_BINARY128,
# and the target torivect_mpfr when MPFR is found.
set(TORIVECT_ARITHMETIC "auto" CACHE STRING
    "Evaluation type: auto, x87, x87-quadmath, emulated, soft")
set_property(CACHE TORIVECT_ARITHMETIC PROPERTY STRINGS auto x87 x87-quadmath emulated soft)

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "not x87");
int main() { return 0; }
]] TORIVECT_LONG_DOUBLE_IS_X87)
check_cxx_source_compiles([[
#include <cfloat>
static_assert(LDBL_MANT_DIG == 113, "not binary128");
int main() { return 0; }
]] TORIVECT_LONG_DOUBLE_IS_BINARY128)

if(TORIVECT_ARITHMETIC STREQUAL "auto")
  if(EMSCRIPTEN)
    set(TORIVECT_EXTENDED soft)
  elseif(NOT TORIVECT_LONG_DOUBLE_IS_X87)
    set(TORIVECT_EXTENDED emulated)
  elseif(WIN32)
    set(TORIVECT_EXTENDED x87-quadmath)
  else()
    set(TORIVECT_EXTENDED x87)
  endif()
elseif(TORIVECT_ARITHMETIC MATCHES "^(x87|x87-quadmath|emulated|soft)$")
  set(TORIVECT_EXTENDED ${TORIVECT_ARITHMETIC})
else()
  message(FATAL_ERROR "TORIVECT_ARITHMETIC must be auto, x87, x87-quadmath, emulated or soft")
endif()
if(TORIVECT_EXTENDED MATCHES "^x87" AND NOT TORIVECT_LONG_DOUBLE_IS_X87)
  message(FATAL_ERROR "TORIVECT_ARITHMETIC=${TORIVECT_EXTENDED} needs long double in the x87 format")
endif()

# libquadmath: needed by x87-quadmath, and by soft where long double is not binary128; where
# it is at hand, the differential test also checks those builds' functions.
if(TORIVECT_LONG_DOUBLE_IS_X87)
  set(CMAKE_REQUIRED_LIBRARIES quadmath)
  check_cxx_source_compiles([[
#include <quadmath.h>
int main() { return sinq(static_cast<__float128>(0.5)) > 0 ? 0 : 1; }
]] TORIVECT_HAVE_QUADMATH)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()
if(TORIVECT_EXTENDED STREQUAL "x87-quadmath" AND NOT TORIVECT_HAVE_QUADMATH)
  message(FATAL_ERROR "TORIVECT_ARITHMETIC=x87-quadmath needs GCC's libquadmath")
endif()
if(TORIVECT_EXTENDED STREQUAL "soft" AND NOT TORIVECT_LONG_DOUBLE_IS_BINARY128
   AND NOT TORIVECT_HAVE_QUADMATH)
  message(FATAL_ERROR "TORIVECT_ARITHMETIC=soft needs a binary128 long double or GCC's libquadmath")
endif()

find_path(TORIVECT_MPFR_INCLUDE_DIR mpfr.h)
find_library(TORIVECT_MPFR_LIBRARY mpfr)
find_library(TORIVECT_GMP_LIBRARY gmp)
if(TORIVECT_MPFR_INCLUDE_DIR AND TORIVECT_MPFR_LIBRARY AND TORIVECT_GMP_LIBRARY)
  add_library(torivect_mpfr INTERFACE IMPORTED)
  target_include_directories(torivect_mpfr INTERFACE ${TORIVECT_MPFR_INCLUDE_DIR})
  target_link_libraries(torivect_mpfr INTERFACE ${TORIVECT_MPFR_LIBRARY} ${TORIVECT_GMP_LIBRARY})
elseif(TORIVECT_EXTENDED STREQUAL "emulated")
  message(FATAL_ERROR "The emulated arithmetic needs GNU MPFR (Debian: libmpfr-dev)")
endif()
message(STATUS "Arithmetic: ${TORIVECT_EXTENDED}")
