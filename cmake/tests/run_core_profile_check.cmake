# cmake -DCHECK=tvl_core_profile_check.cmake -DSCRATCH=DIR -DCASE=complete|missing -P run_core_profile_check.cmake
# Runs the check of the core's profile on a small count folder: complete, it passes; with one
# count file named otherwise than the objects look for, it stops and names the missing file.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/counts")
file(WRITE "${SCRATCH}/counts/core#base#CMakeFiles#core_base.dir#strlib.cpp.gcda" "")
if(CASE STREQUAL "complete")
    file(WRITE "${SCRATCH}/counts/core#control#CMakeFiles#dimsolv-Q.dir#main.cpp.gcda" "")
else()
    # Named by the training build's own folder: what a missing -fprofile-prefix-path gives.
    file(WRITE "${SCRATCH}/counts/#build#train#core#control#CMakeFiles#dimsolv-Q.dir#main.cpp.gcda" "")
endif()
file(WRITE "${SCRATCH}/expected.txt"
     "core#base#CMakeFiles#core_base.dir#strlib.cpp.gcda\ncore#control#CMakeFiles#dimsolv-Q.dir#main.cpp.gcda\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DCOUNTS=${SCRATCH}/counts -DEXPECTED=${SCRATCH}/expected.txt -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE err)
file(REMOVE_RECURSE "${SCRATCH}")
message("status ${status}: ${err}")
