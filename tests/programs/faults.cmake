# Arithmetic faults, seen from outside: a test-only probe program built once
# per report form (exception on standard error, run-time error on standard
# output, exception on standard output with LF layout), run against one case
# table.
set(faultprobe_forms exception runtime lf)
foreach(form_index RANGE 2)
  list(GET faultprobe_forms ${form_index} form)
  add_executable(faultprobe_${form} ${CMAKE_CURRENT_LIST_DIR}/faultprobe/main.cpp)
  target_compile_definitions(faultprobe_${form} PRIVATE FAULTPROBE_FORM=${form_index})
  target_link_libraries(faultprobe_${form} PRIVATE common)
  add_test(NAME blackbox.faults.${form}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/blackbox.py
            ${CMAKE_CURRENT_LIST_DIR}/faults_cases.py $<TARGET_FILE:faultprobe_${form}> FORM=${form})
endforeach()
