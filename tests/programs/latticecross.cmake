# latticecross works in a directory fixed when it is built: its black-box
# table runs the builds made for the tests (latticecross/CMakeLists.txt).
function(add_latticecross_blackbox_test variant target)
  add_test(NAME blackbox.latticecross.${variant}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox.py
            ${CMAKE_CURRENT_SOURCE_DIR}/latticecross_cases.py $<TARGET_FILE:${target}>
            variant=${variant} workdir=$<TARGET_PROPERTY:${target},LATTICECROSS_WORKDIR>)
endfunction()

add_latticecross_blackbox_test(workdir latticecross_test_workdir)
add_latticecross_blackbox_test(missing latticecross_missing_workdir)
add_latticecross_blackbox_test(absent latticecross_absent_workdir)
