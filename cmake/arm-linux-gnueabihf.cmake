# Cross build for 32-bit ARM Linux, hard-float (Debian's armhf), with Debian's
# GNU cross compiler (g++-arm-linux-gnueabihf). long double is double there:
# the build takes the software extended reals. MPFR, GMP and the C++ run-time
# come from Debian's armhf packages, installed beside the host's (multiarch,
# tools/install-deps.sh); the tests run the programs under plain qemu-arm,
# whose loader and libraries are then those same packages.
set(CN_PORT armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
