# usage: cmake -DMANDOC=mandoc -DINPUT=page.1 -DOUTPUT=page.html -P manual_html.cmake
# Renders a manual page as one HTML page (its style inside), for the Windows
# zip, where there is no man(1): `--help` points there.
execute_process(COMMAND ${MANDOC} -T html ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "mandoc -T html ${INPUT} failed: ${status}")
endif()
