# cmake/test_hygiene.cmake: the temporary folder of the test run.
#   -DMODE=prepare: an empty folder TMP before the first test, with an empty home for every test
#                   program (HOMES, separated by "|"), and a list of the build folder's files;
#   -DMODE=check:   after the last test TMP must hold nothing but those homes, the homes no file,
#                   the build folder no file it did not hold before, and the source tree no run file.
# The system's temporary folder is not looked at: other runs on the same machine (other checkouts'
# suites, benchmarks, the programs of other users) make and remove folders there at any time, and
# none of them can be told from this run's. Every test of this run has its TMPDIR in TMP (the
# fixtures that set up a home of their own give it one of its own below TMP too), so what this run
# makes lands in TMP, which is this run's alone and is checked whole.
set(listing "${TMP}/.build-files")

# What a test run itself keeps in the build folder: CTest's logs, the temporary folder, what
# every `cmake --install` leaves there (the install test installs): the desktop entry it configures
# in install/ and its list of installed files, install_manifest.txt, and the list of the tests that
# failed under the full load, which the test command writes before it runs them again alone.
function(build_files out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${BUILD}" "${BUILD}/*")
    list(FILTER files EXCLUDE REGEX "^(Testing|test-tmp|install)/|^(install_manifest\\.txt|failed-under-load\\.log)$")
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "prepare")
    file(REMOVE_RECURSE "${TMP}")
    file(MAKE_DIRECTORY "${TMP}")
    string(REPLACE "|" ";" HOMES "${HOMES}")
    foreach(home IN LISTS HOMES)
        file(MAKE_DIRECTORY "${home}")
    endforeach()
    build_files(before)
    string(REPLACE ";" "\n" before "${before}")
    file(WRITE "${listing}" "${before}\n")
    return()
endif()
file(GLOB left RELATIVE "${TMP}" "${TMP}/*")
# Qt keeps its per-user runtime folder there when XDG_RUNTIME_DIR is not set: that one may stay.
list(FILTER left EXCLUDE REGEX "^(runtime-.*|home|\\.build-files)$")
# The homes may keep the empty folders programs make; a file in one was written by a test.
file(GLOB_RECURSE in_homes LIST_DIRECTORIES false RELATIVE "${TMP}/home" "${TMP}/home/*")
# Files the core writes into its work folder, found in the source tree, came from a test, and so
# did Python's byte code.
file(GLOB in_source "${SOURCE}/TIRVELO.*" "${SOURCE}/*.TVLq.BAK" "${SOURCE}/AUTOSAVE.*")
file(GLOB_RECURSE pycache LIST_DIRECTORIES true "${SOURCE}/tools/*__pycache__")
list(FILTER pycache INCLUDE REGEX "__pycache__$")
list(APPEND in_source ${pycache})
set(in_build)
if(EXISTS "${listing}")
    file(STRINGS "${listing}" before)
    build_files(in_build)
    if(before)
        list(REMOVE_ITEM in_build ${before})
    endif()
endif()
if(left OR in_homes OR in_source OR in_build)
    message(FATAL_ERROR "tests left files behind:\n  in ${TMP}: ${left}\n  in the test homes: ${in_homes}\n"
                        "  in the source tree: ${in_source}\n  in the build folder: ${in_build}")
endif()
