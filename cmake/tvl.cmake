# Helpers shared by every folder's CMakeLists.txt.
include(${CMAKE_CURRENT_LIST_DIR}/tvl_links.cmake)

# tvl_add_library(<name> SOURCES ... [LIBS ...])
# A static library of one subsystem folder; the repository root is on its include path,
# so headers are included as "core/input/fixed_field.h".
function(tvl_add_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS;LABELS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    if(A_LIBS)
        target_link_libraries(${name} PUBLIC ${A_LIBS})
    endif()
endfunction()

# The temporary folder of every test: emptied before the first test, and checked after the last one,
# so a test that leaves a file behind (or writes into the source tree, the build folder or its home)
# fails the run. Every test runs with HOME and the XDG folders in a home of its program below it
# (TVL_TEST_TMP/home/<program>), never the user's own.
set(TVL_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
set(TVL_TEST_HOMES ${TVL_TEST_TMP}/home)

# tvl_test_launcher(<home> <out-var>): the command that runs a test program with HOME and the XDG
# folders in <home>, no byte code written by Python and no session runtime folder of the user's
# (Qt then keeps its own below TMPDIR), and desktop settings kept in memory, never in a file.
function(tvl_test_launcher home out)
    set(${out} env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS HOME=${home} XDG_CONFIG_HOME=${home}/.config
        XDG_CACHE_HOME=${home}/.cache XDG_DATA_HOME=${home}/.local/share XDG_STATE_HOME=${home}/.local/state
        PYTHONDONTWRITEBYTECODE=1 GSETTINGS_BACKEND=memory PARENT_SCOPE)
endfunction()

# tvl_test_environment(<test> ...): a test registered with add_test (not through tvl_add_tests)
# runs as the others do: in the run's temporary folder, with a home of its own below it, writing no
# Python byte code; the run checks both for leftovers at its end.
function(tvl_test_environment)
    if(NOT TVL_TESTS)
        return()
    endif()
    foreach(t IN LISTS ARGN)
        set(home ${TVL_TEST_HOMES}/${t})
        set_property(GLOBAL APPEND PROPERTY TVL_TEST_PROGRAMS ${t})
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT_MODIFICATION TMPDIR=set:${TVL_TEST_TMP} HOME=set:${home}
            XDG_CONFIG_HOME=set:${home}/.config XDG_CACHE_HOME=set:${home}/.cache
            XDG_DATA_HOME=set:${home}/.local/share XDG_STATE_HOME=set:${home}/.local/state XDG_RUNTIME_DIR=unset:
            DBUS_SESSION_BUS_ADDRESS=unset: PYTHONDONTWRITEBYTECODE=set:1 GSETTINGS_BACKEND=set:memory)
        set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED tvl_test_tmp)
    endforeach()
endfunction()

function(tvl_add_test_hygiene)
    if(NOT TVL_TESTS)
        return()
    endif()
    set(homes)
    get_property(programs GLOBAL PROPERTY TVL_TEST_PROGRAMS)
    foreach(p IN LISTS programs)
        list(APPEND homes ${TVL_TEST_HOMES}/${p})
    endforeach()
    string(REPLACE ";" "|" homes "${homes}")
    add_test(NAME test_hygiene.prepare COMMAND ${CMAKE_COMMAND} -DTMP=${TVL_TEST_TMP} -DMODE=prepare
        "-DHOMES=${homes}" -DBUILD=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/test_hygiene.cmake)
    add_test(NAME test_hygiene.nothing_left COMMAND ${CMAKE_COMMAND} -DTMP=${TVL_TEST_TMP} -DMODE=check
        -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/test_hygiene.cmake)
    set_tests_properties(test_hygiene.prepare PROPERTIES FIXTURES_SETUP tvl_test_tmp)
    set_tests_properties(test_hygiene.nothing_left PROPERTIES FIXTURES_CLEANUP tvl_test_tmp)
endfunction()

# tvl_add_tests(<name> SOURCES ... [LIBS ...] [DEPENDS ...] [LABELS ...] [TIMEOUT <s>])
# A GoogleTest executable of a folder's tests/, registered with CTest. Tests know where the
# built programs and the shared fixtures are through TVL_BIN_DIR and TVL_TESTDATA_DIR; DEPENDS
# names the programs the tests run, LABELS the CTest labels of every test of the executable.
function(tvl_add_tests name)
    if(NOT TVL_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;DEPENDS;LABELS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TVL_BIN_DIR="${TVL_BIN_DIR}" TVL_TESTDATA_DIR="${TVL_TESTDATA_DIR}"
        TVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(${name} ext_data ${A_DEPENDS})
    set(timeout)
    if(A_TIMEOUT)
        set(timeout TIMEOUT ${A_TIMEOUT})
    endif()
    tvl_discover_tests(${name} ${timeout} LABELS ${A_LABELS})
endfunction()

# tvl_discover_tests(<target> [TIMEOUT <s>] [LABELS ...]): registers the GoogleTest cases of a
# test program built elsewhere, run as tvl_add_tests runs its own: in the run's temporary folder,
# with a home of its own, under a time limit (TVL_TEST_TIMEOUT unless given).
function(tvl_discover_tests name)
    cmake_parse_arguments(A "" "TIMEOUT" "LABELS" ${ARGN})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT ${TVL_TEST_TIMEOUT})
    endif()
    set(labels "")
    if(A_LABELS)
        set(labels LABELS ${A_LABELS})
    endif()
    # The program runs (and is listed) through the launcher that gives it its own home.
    set_property(GLOBAL APPEND PROPERTY TVL_TEST_PROGRAMS ${name})
    tvl_test_launcher(${TVL_TEST_HOMES}/${name} launcher)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    # Every test ends within its limit (TVL_TEST_TIMEOUT: 120 s, 400 with the sanitizers, unless
    # the caller gives its own): a hanging test fails on its own instead of stalling the run.
    # Its temporary folder is one the run checks for leftovers at the end (tvl_add_test_hygiene).
    # One variable per property: the discovered tests' properties cannot carry a list.
    # The names of value-parameterized tests are the ones their name generators give, never the
    # printed parameter (a struct prints as its bytes, which change from build to build).
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "TMPDIR=${TVL_TEST_TMP}" ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
                   TIMEOUT ${A_TIMEOUT}
                   FIXTURES_REQUIRED tvl_test_tmp
                   ${labels})
endfunction()

# The calculation core links against nothing of the rest of the system: a core_* target may
# name only other core_* targets and plain system libraries. The core's libraries form layers
# (core_base at the bottom, the subsystems above it, core_control on top): a cycle among the
# core's targets is refused, so that every library can be built and tested on what lies below.
function(tvl_check_core_boundary)
    set(all_targets)
    foreach(dir IN LISTS TVL_CORE_FOLDERS)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
            get_property(t DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
            list(APPEND all_targets ${t})
        endif()
    endforeach()
    set(core_targets)
    foreach(t IN LISTS all_targets)
        if(t MATCHES "^core_" OR t STREQUAL "dimsolv-Q")
            list(APPEND core_targets ${t})
            get_target_property(libs ${t} LINK_LIBRARIES)
            set(deps_${t})
            if(libs)
                foreach(l IN LISTS libs)
                    if(TARGET ${l} AND NOT l MATCHES "^core_")
                        message(FATAL_ERROR "${t} links ${l}: the core links only core_* targets")
                    endif()
                    if(TARGET ${l})
                        list(APPEND deps_${t} ${l})
                    endif()
                endforeach()
            endif()
        endif()
    endforeach()
    _tvl_refuse_link_cycle("${core_targets}")
    _tvl_check_core_test_layers("${core_targets}")
endfunction()

# Every target of a core folder's subfolders (its tests, its benchmarks) stands on the folder's own
# layer: each core library it links, directly or through a test support library or fixture, is the
# folder's own or one that the folder's library itself links, directly or not. A test that needs an
# upper layer (or one beside its own) belongs to that layer's tests.
function(_tvl_check_core_test_layers core_targets)
    foreach(dir IN LISTS TVL_CORE_FOLDERS)
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
            continue()
        endif()
        get_property(own DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
        list(FILTER own INCLUDE REGEX "^core_")
        if(NOT own)
            continue()
        endif()
        set(below)
        foreach(lib IN LISTS own)
            _tvl_link_closure(${lib} closure)
            list(APPEND below ${closure})
        endforeach()
        set(allowed ${own})
        foreach(lib IN LISTS below)
            if(lib IN_LIST core_targets)
                list(APPEND allowed ${lib})
            endif()
        endforeach()
        list(JOIN own ", " own_text)
        get_property(subdirs DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY SUBDIRECTORIES)
        while(subdirs)
            list(POP_FRONT subdirs sub)
            get_property(more DIRECTORY ${sub} PROPERTY SUBDIRECTORIES)
            list(APPEND subdirs ${more})
            get_property(tests DIRECTORY ${sub} PROPERTY BUILDSYSTEM_TARGETS)
            foreach(t IN LISTS tests)
                _tvl_link_closure(${t} closure)
                foreach(lib IN LISTS closure)
                    if(lib IN_LIST core_targets AND NOT lib IN_LIST allowed)
                        message(FATAL_ERROR "${t} (on the layer of ${own_text}) links ${lib} (${path_${lib}}): "
                                            "a core test links only its own layer and the layers below it")
                    endif()
                endforeach()
            endforeach()
        endwhile()
    endforeach()
endfunction()

# Fails when the link graph of the given targets (deps_<target> in the caller's scope) has a
# cycle: targets whose links all lie among the targets already taken are taken, round by round;
# whatever is left holds a cycle.
macro(_tvl_refuse_link_cycle targets)
    set(_left ${targets})
    set(_taken)
    set(_progress TRUE)
    while(_left AND _progress)
        set(_progress FALSE)
        set(_next)
        foreach(_t IN LISTS _left)
            set(_ready TRUE)
            foreach(_d IN LISTS deps_${_t})
                if(_d IN_LIST _left)
                    set(_ready FALSE)
                endif()
            endforeach()
            if(_ready)
                list(APPEND _taken ${_t})
                set(_progress TRUE)
            else()
                list(APPEND _next ${_t})
            endif()
        endforeach()
        set(_left ${_next})
    endwhile()
    if(_left)
        set(_edges)
        foreach(_t IN LISTS _left)
            foreach(_d IN LISTS deps_${_t})
                if(_d IN_LIST _left)
                    list(APPEND _edges "${_t} -> ${_d}")
                endif()
            endforeach()
        endforeach()
        list(JOIN _edges ", " _edges)
        message(FATAL_ERROR "The core's targets link in a cycle: ${_edges}. "
                            "A library may link only the layers below it.")
    endif()
endmacro()

# tvl_add_fuzz_target(<name> SOURCES ... [LIBS ...] [REPLAY_ONLY])
# A fuzz target over one reader. With TVL_FUZZ (clang) it is a libFuzzer program in build/fuzz
# (REPLAY_ONLY: its own folder builds that program). In the normal test build the same source is
# linked with fuzz/replay_main.cpp into replay_<name> and run by CTest (label fuzz-replay) over
# fuzz/corpus/<name>/: the seeds and every crash reproducer found so far.
function(tvl_add_fuzz_target name)
    cmake_parse_arguments(A "REPLAY_ONLY" "" "SOURCES;LIBS" ${ARGN})
    if(TVL_FUZZ)
        if(A_REPLAY_ONLY OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            return()
        endif()
        add_executable(${name} ${A_SOURCES})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz AUTOMOC OFF)
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${A_LIBS})
        target_compile_definitions(${name} PRIVATE TVL_BIN_DIR="${TVL_BIN_DIR}" TVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
        add_dependencies(${name} ext_data)
        return()
    endif()
    if(NOT TVL_TESTS)
        return()
    endif()
    set(replay replay_${name})
    add_executable(${replay} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    set_target_properties(${replay} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
    target_include_directories(${replay} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${replay} PRIVATE ${A_LIBS})
    target_compile_definitions(${replay} PRIVATE TVL_BIN_DIR="${TVL_BIN_DIR}" TVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(${replay} ext_data)
    add_test(NAME fuzz_replay.${name} COMMAND ${replay} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz-replay TIMEOUT ${TVL_TEST_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=${TVL_TEST_TMP}" FIXTURES_REQUIRED tvl_test_tmp)
    tvl_test_environment(fuzz_replay.${name})
    add_test(NAME fuzz_replay.${name}.corpus COMMAND ${CMAKE_COMMAND} -DCORPUS=${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
             -DMIN=3 -P ${CMAKE_SOURCE_DIR}/cmake/fuzz_corpus_check.cmake)
    set_tests_properties(fuzz_replay.${name}.corpus PROPERTIES LABELS fuzz-replay TIMEOUT 60)
endfunction()

# tvl_check_std_only(<target> ...): a library of the standard library only links nothing, so every
# program (the Qt-free ones too) can take it without pulling in another layer.
function(tvl_check_std_only)
    foreach(t IN LISTS ARGN)
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(libs ${t} LINK_LIBRARIES)
        if(libs)
            message(FATAL_ERROR "${t} links ${libs}: it uses the standard library only and links nothing")
        endif()
    endforeach()
endfunction()

# The font sets the windows' fixed-pitch texts are tested with: a system with nothing but the
# fonts of one package the install step installs (name, then the package's font folder).
set(TVL_FONT_SETS
    dejavu /usr/share/fonts/truetype/dejavu
    noto-mono /usr/share/fonts/truetype/noto
    urw /usr/share/fonts/opentype/urw-base35)

# tvl_add_font_set_tests(<target> <count> <test> ...): runs the given GoogleTest cases of <target>
# (all <count> of them must pass) once per font set, as test font_set.<set>.<target>: fontconfig
# then knows only that set's fonts and its own rules (which font stands in for which name), read
# from the system's cache, never written.
function(tvl_add_font_set_tests target count)
    if(NOT TVL_TESTS)
        return()
    endif()
    list(JOIN ARGN ":" filter)
    set(sets ${TVL_FONT_SETS})
    while(sets)
        list(POP_FRONT sets set dir)
        set(conf ${CMAKE_BINARY_DIR}/fontsets/${set}.conf)
        file(CONFIGURE OUTPUT ${conf} CONTENT [[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>@dir@</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>/var/cache/fontconfig</cachedir>
</fontconfig>
]] @ONLY)
        set(test font_set.${set}.${target})
        add_test(NAME ${test}
                 COMMAND sh -c "test -d \"$1\" || { echo \"font set ${set}: $1 is missing (tools/install-deps.sh installs it)\"; exit 1; }; shift; exec \"$@\""
                         sh ${dir} $<TARGET_FILE:${target}> --gtest_filter=${filter})
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${conf};TMPDIR=${TVL_TEST_TMP}"
            PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] ${count} tests?\\."
            TIMEOUT ${TVL_TEST_TIMEOUT} FIXTURES_REQUIRED tvl_test_tmp LABELS fonts)
        tvl_test_environment(${test})
    endwhile()
endfunction()
