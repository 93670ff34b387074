# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 packages of the
# target libraries (dpkg --add-architecture arm64; libgtest-dev:arm64, libmpfr-dev:arm64).
# Programs built for the target (the tests, the program they run) run under qemu's user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 packages install into the host's multiarch directories: headers in /usr/include,
# libraries and CMake package files in /usr/lib/aarch64-linux-gnu.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TORIVECT_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TORIVECT_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)

# CLI11 is header-only: the report builds with the host's headers (Debian's libcli11-dev).
set(TORIVECT_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's headers, used for the target")
