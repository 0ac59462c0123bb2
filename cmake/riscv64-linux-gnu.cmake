# Cross build for 64-bit RISC-V Linux (Debian's riscv64) with Debian's GNU
# cross compiler (g++-riscv64-linux-gnu). long double is binary128 there: the
# build takes the software extended reals. riscv64 is not in this Debian
# release, so it has no MPFR and GMP to install: tools/port-libraries.sh
# builds them from Debian's source packages, static, into build/port-
# libraries/riscv64-linux-gnu (the toolchain's find root). The tests run the
# programs under qemu-riscv64, which finds the target's C library below the
# cross compiler's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)

set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)

get_filename_component(CN_PORT_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../build/port-libraries/riscv64-linux-gnu" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${CN_PORT_LIBRARIES} /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No GoogleTest is packaged for the target either: the tests build their own.
set(CN_GOOGLETEST_FROM_SOURCE ON)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
