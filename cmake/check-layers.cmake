# The layers of common/ point one way: host -> io -> reals -> run. A file of
# one layer includes only headers of its own layer and the layers below it.
# The include paths already keep a plain `#include "stream.h"` in host from
# compiling; this check also catches every spelling that a path can take
# past them (`"../io/stream.h"`, `<../io/stream.h>` through a lower layer's
# include directory, a way out to a program's folder), and headers that no
# file of their own layer compiles.
#
# usage: cmake -DROOT=<source tree> [-DSTAMP=<file to touch on success>] -P check-layers.cmake
#
# Fails with one line per wrong-way include and the rule.
cmake_minimum_required(VERSION 3.25)

set(layers host io reals run)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check-layers: ROOT (the source tree) is not set")
endif()
cmake_path(SET root NORMALIZE "${ROOT}")
cmake_path(APPEND root "common" OUTPUT_VARIABLE common)

# The layer that `path` (normalised, absolute) lies in: its index in
# `layers`, "outside" for a file of the tree outside common/, or "" for a
# file that is not the tree's.
# (Compared as paths, not as patterns: a clone's path may hold "+" or ".".)
function(layer_of path out)
  set(result "")
  cmake_path(IS_PREFIX common "${path}" in_common)
  cmake_path(IS_PREFIX root "${path}" in_root)
  if(in_common)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${common}" OUTPUT_VARIABLE inside)
    string(REGEX MATCH "^[^/]+" folder "${inside}")
    list(FIND layers "${folder}" index)
    if(index GREATER_EQUAL 0)
      set(result ${index})
    endif()
  elseif(in_root)
    set(result outside)
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} level)
  file(GLOB files "${common}/${layer}/*.h" "${common}/${layer}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(quote STREQUAL "<")
        set(spelled "<${name}>")
      else()
        set(spelled "\"${name}\"")
      endif()
      # Where the name can lead: next to the file (a quoted name), or from
      # any layer's include directory, as a file of a higher layer that
      # includes this one puts them all on the path.
      set(candidates "")
      if(quote STREQUAL "\"")
        cmake_path(GET file PARENT_PATH directory)
        list(APPEND candidates "${directory}/${name}")
      endif()
      foreach(any IN LISTS layers)
        list(APPEND candidates "${common}/${any}/${name}")
      endforeach()
      foreach(candidate IN LISTS candidates)
        cmake_path(NORMAL_PATH candidate)
        if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
          continue()
        endif()
        layer_of("${candidate}" target)
        if(target STREQUAL "")
          continue()
        endif()
        if(target STREQUAL "outside" OR target GREATER level)
          cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${root}" OUTPUT_VARIABLE shown)
          cmake_path(RELATIVE_PATH candidate BASE_DIRECTORY "${root}" OUTPUT_VARIABLE reached)
          list(APPEND faults "${shown}:${number}: includes ${spelled}, which is ${reached}")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  message(NOTICE "layers of common/: a file includes only headers of its own layer and the "
    "layers below it (host -> io -> reals -> run), however the include is spelled, and "
    "nothing outside common/")
  message(FATAL_ERROR "check-layers: a wrong-way include")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
