# Whole-process start-up comparison: every program against a minimal C
# program that reads one line and writes one line (bench/startup.sh runs it).
add_executable(floor floor.c)
add_executable(startup_bench startup_bench.c)
