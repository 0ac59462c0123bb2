# Cross build for 32-bit x86 Linux (Debian's i386) with Debian's GNU cross
# compiler (g++-i686-linux-gnu). The x87 unit is there, so the build takes
# the x87 extended reals; common/CMakeLists.txt makes doubles compute in SSE2
# registers, as on x86-64. MPFR, GMP and GoogleTest for the backends' test
# come from Debian's i386 packages, installed beside the host's (multiarch,
# tools/install-deps.sh). An x86-64 Linux kernel runs the programs and tests
# natively: no emulator.
set(CN_CROSS_TRIPLET i686-linux-gnu)
set(CN_CROSS_PROCESSOR i686)
set(CN_CROSS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
