# gridfill: MaxFlow and the whole completion on the slowest matrix the limits
# allow. bench/gridfill_worst_case.py writes the same matrix as an input file
# for whole-process timing (bench/startup.sh uses it).
add_executable(gridfill_bench ${CMAKE_CURRENT_SOURCE_DIR}/gridfill_bench.cpp)
target_link_libraries(gridfill_bench PRIVATE gridfill_logic benchmark::benchmark)
