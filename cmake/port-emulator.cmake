# How a cross build's programs and tests start, decided once at configure
# time by what this machine can do rather than by what the port is: a small
# program built with the port's compiler is started directly, and where the
# kernel runs it (i386 on most x86-64 kernels) the programs run natively;
# where it does not ("Exec format error", as on a kernel built without
# 32-bit support, or any foreign processor), they run under the port's
# emulator from cmake/ports.txt. A port on which neither works stops the
# configure here, not at its first test.
#
# The answer is CMAKE_CROSSCOMPILING_EMULATOR (empty: natively), which every
# target made after this takes for its tests, and emulator.txt in the build
# directory, from which every script starts the port's programs.
if(NOT DEFINED CN_PORT)
  return()
endif()
if(NOT DEFINED CN_PORT_RUNS_NATIVELY)
  set(probe_dir ${CMAKE_BINARY_DIR}/port-probe)
  file(WRITE ${probe_dir}/probe.c "int main(void) { return 0; }\n")
  try_compile(probe_built ${probe_dir}/build ${probe_dir}/probe.c
              COPY_FILE ${probe_dir}/probe OUTPUT_VARIABLE probe_log)
  if(NOT probe_built)
    message(FATAL_ERROR "The ${CN_PORT} compiler cannot build a program:\n${probe_log}")
  endif()
  execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE native_result
                  OUTPUT_QUIET ERROR_QUIET)
  if(native_result STREQUAL "0")
    set(runs_natively ON)
  else()
    execute_process(COMMAND ${CN_PORT_EMULATOR} ${probe_dir}/probe RESULT_VARIABLE emulated_result
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT emulated_result STREQUAL "0")
      list(JOIN CN_PORT_EMULATOR " " shown)
      message(FATAL_ERROR "This machine runs ${CN_PORT} programs neither natively (${native_result}) "
                          "nor under '${shown}' (${emulated_result}); tools/install-deps.sh installs the emulator")
    endif()
    set(runs_natively OFF)
  endif()
  set(CN_PORT_RUNS_NATIVELY ${runs_natively} CACHE BOOL "Whether this machine runs ${CN_PORT} programs natively (probed)")
endif()
if(CN_PORT_RUNS_NATIVELY)
  message(STATUS "${CN_PORT} programs run natively here")
  set(CMAKE_CROSSCOMPILING_EMULATOR "")
else()
  list(JOIN CN_PORT_EMULATOR " " shown)
  message(STATUS "${CN_PORT} programs run under ${shown} here")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CN_PORT_EMULATOR})
endif()
