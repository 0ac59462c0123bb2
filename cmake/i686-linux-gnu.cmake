# Cross build for 32-bit x86 Linux (Debian's i386) with Debian's GNU cross
# compiler (g++-i686-linux-gnu). The x87 unit is there, so the build takes
# the x87 extended reals; common/CMakeLists.txt makes doubles compute in SSE2
# registers, as on x86-64. MPFR, GMP and GoogleTest for the backends' test
# come from Debian's i386 packages, installed beside the host's (multiarch,
# tools/install-deps.sh). An x86-64 Linux kernel runs the programs and tests
# natively: no emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
