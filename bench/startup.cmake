# Whole-process start-up comparison: every program against a minimal C
# program that reads one line and writes one line (bench/startup.sh runs it).
# The floor is built the way the programs are: the same flags and, where the
# programs are linked statically, statically too, so that the comparison
# leaves out no cost the programs do not pay. floor_dynamic is the same
# program with the dynamic loader, for reference.
add_executable(floor floor.c)
add_executable(floor_dynamic floor.c)
if(CN_STATIC_PROGRAMS AND NOT CN_SANITIZE AND NOT CN_BUILD_FUZZERS)
  target_link_options(floor PRIVATE -static)
endif()
add_executable(startup_bench startup_bench.c)
