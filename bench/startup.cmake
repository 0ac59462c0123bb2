# Whole-process start-up comparison: every program against a minimal C
# program that does the same I/O, reading one line and writing one line
# (bench/startup.sh runs it). The floors are built the way the programs are:
# the same flags and, where the programs are linked statically, statically
# too, so that the comparison leaves out no cost the programs do not pay.
# floor_dynamic is the standard-stream floor with the dynamic loader, for
# reference.
add_executable(floor floor.c)
add_executable(floor_files floor.c)
target_compile_definitions(floor_files PRIVATE FLOOR_FILES)
add_executable(floor_dynamic floor.c)
if(CN_STATIC_PROGRAMS AND NOT CN_SANITIZE AND NOT CN_BUILD_FUZZERS)
  target_link_options(floor PRIVATE -static)
  target_link_options(floor_files PRIVATE -static)
endif()
add_executable(startup_bench startup_bench.c)
