# cmake/test_hygiene.cmake: the temporary folder of the test run.
#   -DMODE=prepare: an empty folder TMP before the first test, with an empty home for every test
#                   program (HOMES, separated by "|"), and a list of the build folder's files;
#   -DMODE=check:   after the last test TMP must hold nothing but those homes, the homes no file,
#                   the build folder no file it did not hold before, the source tree no run file,
#                   and the system's temporary folder nothing new of this system's or of Qt's.
set(listing "${TMP}/.build-files")
set(system_listing "${TMP}/.system-tmp-files")

# The system's temporary folders: the one of the user who runs the tests (TMPDIR), and /tmp, where
# a program lands whose TMPDIR a test has unset.
set(system_tmps /tmp)
if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
    get_filename_component(user_tmp "$ENV{TMPDIR}" REALPATH)
    list(APPEND system_tmps "${user_tmp}")
    list(REMOVE_DUPLICATES system_tmps)
endif()
function(system_tmp_files out)
    set(all)
    foreach(dir IN LISTS system_tmps)
        file(GLOB entries LIST_DIRECTORIES true "${dir}/*")
        list(APPEND all ${entries})
    endforeach()
    set(${out} "${all}" PARENT_SCOPE)
endfunction()
# What a test run itself keeps in the build folder: CTest's logs, the temporary folder, and what
# every `cmake --install` leaves there (the install test installs): the desktop entry it configures
# in install/ and its list of installed files, install_manifest.txt.
function(build_files out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${BUILD}" "${BUILD}/*")
    list(FILTER files EXCLUDE REGEX "^(Testing|test-tmp|install)/|^install_manifest\\.txt$")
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
    system_tmp_files(before)
    string(REPLACE ";" "\n" before "${before}")
    file(WRITE "${system_listing}" "${before}\n")
    return()
endif()
file(GLOB left RELATIVE "${TMP}" "${TMP}/*")
# Qt keeps its per-user runtime folder there when XDG_RUNTIME_DIR is not set: that one may stay.
list(FILTER left EXCLUDE REGEX "^(runtime-.*|home|\\.build-files|\\.system-tmp-files)$")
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
# What is new in the system's temporary folder and named as this system's files, its tests' scratch
# folders and Qt's temporary files and runtime folder are named (other programs of the machine
# may use the folder at the same time: their files are not the tests').
set(in_system_tmp)
if(EXISTS "${system_listing}")
    file(STRINGS "${system_listing}" before)
    system_tmp_files(now)
    if(before)
        list(REMOVE_ITEM now ${before})
    endif()
    set(user "$ENV{USER}")
    if(user STREQUAL "")
        execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    string(TOLOWER "${user}" user)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(p IN LISTS now)
        get_filename_component(name "${p}" NAME)
        string(TOLOWER "${name}" name)
        if(NOT name MATCHES "^(tvl|tirvelo|dimsolv|tavrix|normaliser|qt_temp)" AND NOT name STREQUAL "runtime-${user}")
            continue()
        endif()
        # Only what is still there and belongs to the user who runs the tests: another user's
        # program (or a benchmark run beside the tests) is not theirs.
        execute_process(COMMAND stat -c %u "${p}" OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET RESULT_VARIABLE rc)
        if(rc EQUAL 0 AND owner STREQUAL uid)
            list(APPEND in_system_tmp "${p}")
        endif()
    endforeach()
endif()
if(left OR in_homes OR in_source OR in_build OR in_system_tmp)
    message(FATAL_ERROR "tests left files behind:\n  in ${TMP}: ${left}\n  in the test homes: ${in_homes}\n"
                        "  in the source tree: ${in_source}\n  in the build folder: ${in_build}\n"
                        "  in the system's temporary folder: ${in_system_tmp}")
endif()
