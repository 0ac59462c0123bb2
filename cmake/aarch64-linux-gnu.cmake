# Cross build for 64-bit ARM Linux with Debian's GNU cross compiler
# (g++-aarch64-linux-gnu). MPFR and GMP come from Debian's arm64 packages,
# installed beside the host's (multiarch, tools/install-deps.sh). Tests run
# the programs under qemu-aarch64 (qemu-user), which finds the target's C
# library below the cross compiler's root.
set(CN_PORT aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
