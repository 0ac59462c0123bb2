# Windows: gridfill and segcross while another process holds input.txt or
# output.txt open. sharehold, a test-only program, holds a file with the
# access and sharing that a case asks for.
if(WIN32)
  add_executable(sharehold ${CMAKE_CURRENT_LIST_DIR}/sharehold/main.cpp)
  foreach(program gridfill segcross)
    add_test(NAME blackbox.${program}.sharing
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/blackbox.py
              ${CMAKE_CURRENT_LIST_DIR}/windows_sharing_cases.py $<TARGET_FILE:${program}>
              program=${program} holder=$<TARGET_FILE:sharehold>)
  endforeach()
endif()
