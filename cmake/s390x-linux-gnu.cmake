# Cross build for 64-bit IBM Z Linux (Debian's s390x, big-endian) with
# Debian's GNU cross compiler (g++-s390x-linux-gnu). long double is binary128
# there: the build takes the software extended reals. The archive's s390x MPFR
# and GMP do not install beside the host's (the multiarch C library lags the
# host's point release), so tools/port-libraries.sh unpacks their static
# libraries and headers from the archive's s390x packages, without installing
# them, into build/port-libraries/s390x-linux-gnu (the toolchain's find
# root). The tests run the programs under qemu-s390x, which
# finds the target's C library below the cross compiler's root.
set(CN_PORT s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
