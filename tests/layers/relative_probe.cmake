# A probe for an include spelled as a path: a copy of common/ under WORK
# gets one more file in LAYER that includes HEADER of the layer above it by
# a relative path (SPELLING quote: "../io/stream.h", angle: <../io/stream.h>,
# which a lower layer's include directory leads to), and the layers' check
# (cmake/check-layers.cmake) must refuse it, naming the file, the include and
# the rule. The copy without the probe must pass, so that it is the probe
# that fails.
#
# usage: cmake -DROOT=<source tree> -DWORK=<scratch directory> -DLAYER=host
#              -DHEADER=../io/stream.h -DSPELLING=quote|angle -P relative_probe.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${ROOT}/common" DESTINATION "${WORK}")
set(check ${CMAKE_COMMAND} -DROOT=${WORK} -P ${ROOT}/cmake/check-layers.cmake)

execute_process(COMMAND ${check} RESULT_VARIABLE clean_result OUTPUT_VARIABLE clean_output
                ERROR_VARIABLE clean_output)
if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "the copy of common/ without the probe fails the check:\n${clean_output}")
endif()

if(SPELLING STREQUAL "angle")
  set(include "<${HEADER}>")
else()
  set(include "\"${HEADER}\"")
endif()
file(WRITE "${WORK}/common/${LAYER}/layer_probe.cpp"
  "// A ${LAYER} file that reaches a layer above it by a path.\n#include ${include}\n")
execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
string(REPLACE "." "\\." pattern "common/${LAYER}/layer_probe.cpp:2: includes ${include}")
string(REPLACE "<" "\\<" pattern "${pattern}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed ${include} in common/${LAYER}")
elseif(NOT output MATCHES "${pattern}")
  message(FATAL_ERROR "the check failed without naming common/${LAYER}/layer_probe.cpp and ${include}")
elseif(NOT output MATCHES "a file includes only headers of its own layer and the layers below it")
  message(FATAL_ERROR "the check failed without naming the rule")
endif()
file(REMOVE_RECURSE "${WORK}")
