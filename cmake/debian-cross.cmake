# What every cross build for a Debian Linux architecture shares, included by
# its toolchain file after it has set:
#   CN_CROSS_TRIPLET    the GNU cross compiler's prefix (g++-<triplet>), whose
#                       C library lies in /usr/<triplet>
#   CN_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR
#   CN_CROSS_MULTIARCH  Debian's multiarch directory of the target's MPFR, GMP
#                       and GoogleTest packages, installed beside the host's;
#                       unset where they cannot be installed, and then
#                       tools/port-libraries.sh builds MPFR and GMP from
#                       Debian's sources into build/port-libraries/<triplet>,
#                       and the tests build their own GoogleTest
#   CN_CROSS_EMULATOR   how the programs and tests run (unset: natively)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CN_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${CN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CN_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(DEFINED CN_CROSS_MULTIARCH)
  set(CMAKE_LIBRARY_ARCHITECTURE ${CN_CROSS_MULTIARCH})
  set(CMAKE_FIND_ROOT_PATH /usr/${CN_CROSS_TRIPLET})
  set(cn_find_mode BOTH)
else()
  get_filename_component(CN_PORT_LIBRARIES
                         "${CMAKE_CURRENT_LIST_DIR}/../build/port-libraries/${CN_CROSS_TRIPLET}" ABSOLUTE)
  set(CMAKE_FIND_ROOT_PATH ${CN_PORT_LIBRARIES} /usr/${CN_CROSS_TRIPLET})
  set(cn_find_mode ONLY)
  set(CN_GOOGLETEST_FROM_SOURCE ON)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ${cn_find_mode})
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ${cn_find_mode})
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ${cn_find_mode})

if(DEFINED CN_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CN_CROSS_EMULATOR})
endif()
