# Cross build for 64-bit IBM Z Linux (Debian's s390x, big-endian) with
# Debian's GNU cross compiler (g++-s390x-linux-gnu). long double is binary128
# there: the build takes the software extended reals. The archive's s390x MPFR
# and GMP do not install beside the host's (the multiarch C library lags the
# host's point release), so tools/port-libraries.sh builds them from Debian's
# source packages, static, into build/port-libraries/s390x-linux-gnu (the
# toolchain's find root). The tests run the programs under qemu-s390x, which
# finds the target's C library below the cross compiler's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

get_filename_component(CN_PORT_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../build/port-libraries/s390x-linux-gnu" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${CN_PORT_LIBRARIES} /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No GoogleTest is packaged for the target either: the tests build their own.
set(CN_GOOGLETEST_FROM_SOURCE ON)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
