add_blackbox_test(quadroots)
# At a console one end-of-input key ends the input for the whole run: c
# reads as 0.
add_test(NAME console.quadroots
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/console_end_of_input.py
          $<TARGET_FILE:quadroots> "1 -3" "\\r\\n2 0.00 3.00\\r\\n")
