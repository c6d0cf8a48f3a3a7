# Configures the small layer-guard project for one case in a scratch folder, prints what the
# configure step said, and removes the folder again: the test's verdict comes from that output.
# Usage: cmake -DSOURCE=<dir> -DSCRATCH=<dir> -DCASE=<case> -P run_layer_guard.cmake
file(REMOVE_RECURSE ${SCRATCH})
# The small project compiles only CMake's compiler probe: no compiler launcher (a cache would
# write into the test's home).
unset(ENV{CMAKE_C_COMPILER_LAUNCHER})
unset(ENV{CMAKE_CXX_COMPILER_LAUNCHER})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -DCASE=${CASE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
message("${out}${err}")
