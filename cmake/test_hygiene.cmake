# cmake/test_hygiene.cmake: the temporary folder of the test run.
#   -DMODE=prepare: an empty folder TMP before the first test;
#   -DMODE=check:   after the last test TMP must be empty and the source tree free of run files.
if(MODE STREQUAL "prepare")
    file(REMOVE_RECURSE "${TMP}")
    file(MAKE_DIRECTORY "${TMP}")
    return()
endif()
file(GLOB left RELATIVE "${TMP}" "${TMP}/*")
# Qt keeps its per-user runtime folder there when XDG_RUNTIME_DIR is not set: that one may stay.
list(FILTER left EXCLUDE REGEX "^runtime-")
# Files the core writes into its work folder, found in the source tree, came from a test.
file(GLOB in_source "${SOURCE}/TIRVELO.*" "${SOURCE}/*.TVLq.BAK" "${SOURCE}/AUTOSAVE.*")
if(left OR in_source)
    message(FATAL_ERROR "tests left files behind:\n  in ${TMP}: ${left}\n  in the source tree: ${in_source}")
endif()
