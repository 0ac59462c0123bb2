# Cross build for 32-bit ARM Linux, hard-float (Debian's armhf), with Debian's
# GNU cross compiler (g++-arm-linux-gnueabihf). long double is double there:
# the build takes the software extended reals. MPFR, GMP and the C++ run-time
# come from Debian's armhf packages, installed beside the host's (multiarch,
# tools/install-deps.sh); the tests run the programs under plain qemu-arm,
# whose loader and libraries are then those same packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
