# What every cross build for a Debian Linux architecture shares, included by
# its toolchain file after it has set CN_PORT, the port's row in
# cmake/ports.txt (its columns are explained there). From the row:
#   CN_CROSS_TRIPLET    the GNU cross compiler's prefix
#   CN_CROSS_MULTIARCH  where the port's libraries come from: set, Debian's
#                       multiarch packages; unset, tools/port-libraries.sh
#                       has put MPFR and GMP in build/port-libraries/<triplet>
#                       (unpacked from the archive, or built from Debian's
#                       sources), and the tests build their own GoogleTest
#   CN_PORT_EMULATOR    the emulator the programs start under where this
#                       machine's kernel does not run them itself; which of
#                       the two is probed after the compiler is known
#                       (cmake/port-emulator.cmake)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/ports.txt cn_port_rows REGEX "^${CN_PORT} ")
list(LENGTH cn_port_rows cn_port_count)
if(NOT cn_port_count EQUAL 1)
  message(FATAL_ERROR "cmake/ports.txt has no single row for the port '${CN_PORT}'")
endif()
string(REGEX REPLACE " +" ";" cn_port_row "${cn_port_rows}")
list(GET cn_port_row 2 CN_CROSS_TRIPLET)
list(GET cn_port_row 3 cn_port_processor)
list(GET cn_port_row 4 cn_port_libraries)
list(SUBLIST cn_port_row 6 -1 CN_PORT_EMULATOR)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cn_port_processor})

set(CMAKE_C_COMPILER ${CN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CN_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(NOT cn_port_libraries MATCHES "^(archive|source)$")
  set(CN_CROSS_MULTIARCH ${cn_port_libraries})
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
