# Cross build for 32-bit x86 Linux (Debian's i386) with Debian's GNU cross
# compiler (g++-i686-linux-gnu). The x87 unit is there, so the build takes
# the x87 extended reals; common/CMakeLists.txt makes doubles compute in SSE2
# registers, as on x86-64. MPFR, GMP and GoogleTest for the backends' test
# come from Debian's i386 packages, installed beside the host's (multiarch,
# tools/install-deps.sh). A kernel that starts 32-bit programs runs the
# programs and tests natively, any other under qemu-i386: the configure
# probes which (cmake/port-emulator.cmake).
set(CN_PORT i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
