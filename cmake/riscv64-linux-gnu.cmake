# Cross build for 64-bit RISC-V Linux (Debian's riscv64) with Debian's GNU
# cross compiler (g++-riscv64-linux-gnu). long double is binary128 there: the
# build takes the software extended reals. riscv64 is not in this Debian
# release, so it has no MPFR and GMP to install: tools/port-libraries.sh
# builds them from Debian's source packages, static, into build/port-
# libraries/riscv64-linux-gnu (the toolchain's find root). The tests run the
# programs under qemu-riscv64, which finds the target's C library below the
# cross compiler's root.
set(CN_PORT riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
