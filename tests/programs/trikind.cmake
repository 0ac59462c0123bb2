add_blackbox_test(trikind)
# At a console one end-of-input key ends the input for the whole run: the
# points read as (0, 0), (4, 0) and (0, 0).
add_test(NAME console.trikind
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/console_end_of_input.py
          $<TARGET_FILE:trikind> "0 0 4" "1\\r\\n")
