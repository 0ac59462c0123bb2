# latticecross's whole run, working in a scratch directory of the fuzz build.
add_whole_run_fuzz_target(latticecross)
latticecross_work_directory_header(${CMAKE_CURRENT_BINARY_DIR}/latticecross_fuzz-include
                                   ${CMAKE_CURRENT_BINARY_DIR}/latticecross-work)
target_include_directories(latticecross_fuzz PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/latticecross_fuzz-include)
