# The checked-in table of strong pseudoprimes (strong_pseudoprimes.inc) is
# what its generator finds now: the generator's search below BOUND gives
# exactly the table's rows below BOUND, and the table says it searched up to
# 2^31. (The whole search takes minutes; a prefix shows a changed generator.)
#
# usage: cmake -DGENERATOR=<strong_pseudoprimes> -DTABLE=<.inc> -DBOUND=N -P pseudoprimes_current.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${GENERATOR} ${BOUND} RESULT_VARIABLE result OUTPUT_VARIABLE found)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} ${BOUND} failed: ${result}")
endif()
file(READ ${TABLE} table)
if(NOT table MATCHES "the odd composites below 2147483648\n")
  message(FATAL_ERROR "${TABLE} was not written for the search below 2^31")
endif()

# The rows ({n, "bases"}) of a text, those with n below BOUND.
function(rows_below text out)
  string(REGEX MATCHALL "{[0-9]+u, \"[0-9 ]+\"}," all "${text}")
  set(kept "")
  foreach(row IN LISTS all)
    string(REGEX MATCH "[0-9]+" n "${row}")
    if(n LESS BOUND)
      list(APPEND kept "${row}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

rows_below("${found}" from_search)
rows_below("${table}" from_table)
list(LENGTH from_search count)
if(count EQUAL 0)
  message(FATAL_ERROR "the search below ${BOUND} found nothing: no prefix to compare")
endif()
if(NOT from_search STREQUAL from_table)
  message(FATAL_ERROR "${TABLE} is not what the generator finds below ${BOUND}; run\n"
    "  build/release/tests/unit/primesplit/strong_pseudoprimes > tests/unit/primesplit/strong_pseudoprimes.inc\n"
    "search: ${from_search}\ntable: ${from_table}")
endif()
message("the table's ${count} rows below ${BOUND} are the search's")
