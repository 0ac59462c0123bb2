# latticecross works in a directory fixed when it is built: its black-box
# table runs the builds made for the tests (latticecross/CMakeLists.txt).
function(add_latticecross_blackbox_test variant target)
  add_test(NAME blackbox.latticecross.${variant}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox.py
            ${CMAKE_CURRENT_SOURCE_DIR}/latticecross_cases.py $<TARGET_FILE:${target}>
            variant=${variant} workdir=$<TARGET_PROPERTY:${target},LATTICECROSS_WORKDIR>
            ${ARGN})
endfunction()

# On Linux, runs on a host without unnamed files take the other way to a
# private answer file.
set(no_unnamed_files "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_executable(no_unnamed_files ${CMAKE_CURRENT_SOURCE_DIR}/no_unnamed_files.cpp)
  set(no_unnamed_files no_unnamed_files=$<TARGET_FILE:no_unnamed_files>)
endif()

add_latticecross_blackbox_test(workdir latticecross_test_workdir ${no_unnamed_files})
add_latticecross_blackbox_test(missing latticecross_missing_workdir)
add_latticecross_blackbox_test(absent latticecross_absent_workdir)

# Two members' runs at the same moment in the shared directory; fewer of
# them under wine, where a run takes a tenth of a second to start.
set(mailbox_runs 100)
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(mailbox_runs 25)
endif()
add_test(NAME mailbox.latticecross
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/mailbox.py
          $<TARGET_FILE:latticecross_test_workdir>
          $<TARGET_PROPERTY:latticecross_test_workdir,LATTICECROSS_WORKDIR> ${mailbox_runs})
# It fills the working directory that the build's other tests use too.
set_tests_properties(mailbox.latticecross PROPERTIES RESOURCE_LOCK latticecross-test-workdir)
