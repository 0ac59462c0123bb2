# usage: cmake -DMANDOC=mandoc -DINPUT=page.1 -DOUTPUT=page.html
#              [-DWINDOWS_SECTIONS=sections.1] [-DREPLACE=old -DWITH=new]
#              -P manual_html.cmake
# Renders a manual page as one HTML page (its style inside), for the Windows
# zip, where there is no man(1): `--help` points there. The page is the one
# Linux has, told in Windows' terms where a Windows user reads it: each
# section (.SH) of WINDOWS_SECTIONS replaces the page's section of that
# name, and the text REPLACE (a Linux path in roff) reads WITH throughout.
# The HTML gets CR LF line ends, as every text file of the zip.
file(READ ${INPUT} page)

if(DEFINED WINDOWS_SECTIONS AND NOT WINDOWS_SECTIONS STREQUAL "")
  file(READ ${WINDOWS_SECTIONS} replacements)
  # Comment lines of the replacement file are not part of any section.
  string(REGEX REPLACE "(^|\n)\\.\\\\\"[^\n]*" "" replacements "${replacements}")
  # One section at a time, by position: roff text may hold semicolons,
  # which a CMake list would split at.
  string(FIND "${replacements}" ".SH " first)
  if(first EQUAL -1)
    message(FATAL_ERROR "${WINDOWS_SECTIONS}: no section (.SH) to replace")
  endif()
  string(SUBSTRING "${replacements}" ${first} -1 replacements)
  while(NOT replacements STREQUAL "")
    string(FIND "${replacements}" "\n.SH " end)
    if(end EQUAL -1)
      set(section "${replacements}")
      set(replacements "")
    else()
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${replacements}" 0 ${end} section)
      string(SUBSTRING "${replacements}" ${end} -1 replacements)
    endif()
    string(REGEX MATCH "^\\.SH ([^\n]+)\n" heading "${section}")
    set(name "${CMAKE_MATCH_1}")
    string(FIND "${page}" "\n.SH ${name}\n" start)
    if(start EQUAL -1)
      message(FATAL_ERROR "${INPUT}: no section ${name} for ${WINDOWS_SECTIONS} to replace")
    endif()
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${page}" 0 ${start} before)
    string(SUBSTRING "${page}" ${start} -1 rest)
    string(LENGTH "${heading}" heading_length)
    string(SUBSTRING "${rest}" ${heading_length} -1 after_heading)
    string(FIND "${after_heading}" "\n.SH " next)
    if(next EQUAL -1)
      set(after "")
    else()
      math(EXPR next "${next} + 1")
      string(SUBSTRING "${after_heading}" ${next} -1 after)
    endif()
    set(page "${before}${section}${after}")
  endwhile()
endif()

if(DEFINED REPLACE AND NOT REPLACE STREQUAL "")
  string(REPLACE "${REPLACE}" "${WITH}" page "${page}")
endif()

get_filename_component(name ${INPUT} NAME)
set(source ${OUTPUT}.${name})
file(WRITE ${source} "${page}")
execute_process(COMMAND ${MANDOC} -T html ${source} OUTPUT_VARIABLE html RESULT_VARIABLE status)
file(REMOVE ${source})
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "mandoc -T html ${INPUT} failed: ${status}")
endif()
string(REPLACE "\r\n" "\n" html "${html}")
string(REPLACE "\n" "\r\n" html "${html}")
file(WRITE ${OUTPUT} "${html}")
