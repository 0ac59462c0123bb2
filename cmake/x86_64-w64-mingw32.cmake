# Cross build for 64-bit Windows with Debian's MinGW-w64 cross compiler
# (g++-mingw-w64-x86-64), its POSIX threading flavour: GoogleTest needs
# std::mutex and std::condition_variable, which GCC 12's win32 flavour lacks.
# The programs start no thread; linked statically, they carry the small
# threads layer (winpthreads) and need no DLL of it. Tests run the programs
# under wine, in a wine prefix of the build tree's own that the build makes
# (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package keeps the 64-bit loader out of PATH; its `wine`
# script looks for a 32-bit wine first and warns when there is none. wine's
# own diagnostics are silenced: the tests compare standard error byte for
# byte.
find_program(CN_WINE NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
find_program(CN_ENV env REQUIRED)
set(CN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CN_ENV} WINEPREFIX=${CN_WINE_PREFIX} WINEDEBUG=-all ${CN_WINE})

# Every executable, the test programs included, carries its C++ and GCC
# run-time libraries: it needs no DLL beyond those Windows itself has
# (KERNEL32.dll and the C library msvcrt.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
