# Cross build for 64-bit little-endian POWER Linux (Debian's ppc64el) with
# Debian's GNU cross compiler (g++-powerpc64le-linux-gnu). long double is
# IBM's double-double there: the build takes the software extended reals.
# MPFR, GMP and the C++ run-time come from Debian's ppc64el packages,
# installed beside the host's (multiarch, tools/install-deps.sh).
#
# The tests run the programs under plain qemu-ppc64le, whose loader and
# libraries are then those same packages. Not `qemu-ppc64le -L
# /usr/powerpc64le-linux-gnu`: that takes the cross compiler's loader but
# the multiarch libc.so.6, and where the two are different releases every
# program aborts at start.
set(CN_PORT ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
