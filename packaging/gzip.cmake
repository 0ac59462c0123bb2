# usage: cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
# Compresses the way Debian wants installed documentation: best compression,
# no file name or time stamp inside, so the same input gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
