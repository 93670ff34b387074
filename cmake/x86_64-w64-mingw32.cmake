# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (POSIX thread model, so that
# std::thread and friends are available). Programs built for the target run under Wine.
# GoogleTest has no MinGW package: the tests build it from Debian's sources (googletest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its runtime (libgcc, libstdc++, winpthread) inside, so that Wine
# finds no DLL missing whatever its search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# GCC 12 for this target warns of an overlapping memcpy inside std::string concatenation that
# cannot happen (GCC bug 105329); the native compiler does not.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# CLI11 is header-only: the report builds with the host's headers (Debian's libcli11-dev).
set(TORIVECT_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's headers, used for the target")

set(TORIVECT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")

find_program(TORIVECT_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TORIVECT_WINE})
