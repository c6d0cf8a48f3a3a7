# The calculation core of the Release build compiled with the profile of real runs.
#
# The window starts dimsolv-Q for every calculation, and a run is short: its time goes to many
# small routines, each a few branches deep. Compiled with the counts of real runs (which branch
# is taken, which loop runs long, which call is hot) GCC lays out and inlines the core for what it
# does; at the limit projects a run takes about 8 % fewer instructions and 7-11 % less time. The
# code is the same code: only its layout and inlining follow the counts, so every output byte
# stays as it is (the Release suite's golden outputs check it).
#
# How: a second build of the core alone (core-profile/train/ in the build tree, the same sources,
# compiler, flags and assertions) compiled to count (-fprofile-generate) runs on every sample work
# folder and on the two limit projects (tools/train-core-profile.sh); the core's libraries and
# dimsolv-Q of this build are then compiled with those counts (-fprofile-use). The counts are made
# again whenever a source of the core changes. Both builds name a count file by the object's path
# below their own build folder (-fprofile-prefix-path), so each object finds its own counts.
# -fprofile-partial-training: code no training run reached is optimised as without counts.
#
# TVL_CORE_PROFILE (default: on in a Release build with GCC, without the sanitizers or the fuzz
# build). The training build itself is configured with TVL_PROFILE_TRAIN_DIR, where its runs
# leave their counts.

set(_tvl_profile_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT TVL_SANITIZE
   AND NOT TVL_FUZZ AND NOT TVL_PROFILE_TRAIN_DIR)
    set(_tvl_profile_default ON)
endif()
option(TVL_CORE_PROFILE "Compile the calculation core with the profile of training runs (Release, GCC)"
       ${_tvl_profile_default})
set(TVL_PROFILE_TRAIN_DIR "" CACHE PATH "Set only in the core's training build: where its runs leave their counts")
if(TVL_PROFILE_TRAIN_DIR)
    # Every program of the training build links the counting runtime (the limit projects' maker
    # links the core's libraries too). Set before the folders make their programs.
    add_link_options(-fprofile-generate)
endif()

# The core's targets: every target of a core folder named core_* and the program dimsolv-Q.
function(_tvl_core_targets out)
    set(targets)
    foreach(dir IN LISTS TVL_CORE_FOLDERS)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
            get_property(t DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
            foreach(name IN LISTS t)
                if(name MATCHES "^core_" OR name STREQUAL "dimsolv-Q")
                    get_target_property(type ${name} TYPE)
                    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
                        list(APPEND targets ${name})
                    endif()
                endif()
            endforeach()
        endif()
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tvl_core_profile)
    _tvl_core_targets(core_targets)
    if(TVL_PROFILE_TRAIN_DIR)
        # The training build: the core counts.
        foreach(t IN LISTS core_targets)
            target_compile_options(${t} PRIVATE -fprofile-generate -fprofile-update=single
                                   "-fprofile-dir=${TVL_PROFILE_TRAIN_DIR}" "-fprofile-prefix-path=${CMAKE_BINARY_DIR}")
        endforeach()
        return()
    endif()
    if(NOT TVL_CORE_PROFILE)
        return()
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        message(WARNING "TVL_CORE_PROFILE needs GCC: the core is compiled without a profile")
        return()
    endif()
    set(root ${CMAKE_BINARY_DIR}/core-profile)
    set(train ${root}/train)
    set(counts ${root}/counts)
    set(stamp ${root}/trained.stamp)
    # The training build compiles what this build compiles: the same assertions (they change the
    # code's branches), compiler and flags.
    if(TVL_ASSERTIONS OR TVL_TESTS)
        set(assertions ON)
    else()
        set(assertions OFF)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/core/*.h
         ${CMAKE_SOURCE_DIR}/tools/fixtures/*.cpp ${CMAKE_SOURCE_DIR}/tools/fixtures/*.h)
    list(FILTER sources EXCLUDE REGEX "/(tests|fuzz|bench)/")
    file(GLOB_RECURSE samples CONFIGURE_DEPENDS ${TVL_TESTDATA_DIR}/samples/*)
    file(GLOB_RECURSE ext CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/EXT/*)
    # The count file every object of the core must find (named as -fprofile-prefix-path names
    # it): checked after the training, so that counts named otherwise stop the build rather than
    # leave the core compiled without them (-Wno-missing-profile keeps GCC quiet about it).
    set(expected)
    foreach(t IN LISTS core_targets)
        get_target_property(srcs ${t} SOURCES)
        get_target_property(dir ${t} SOURCE_DIR)
        file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR} ${dir})
        foreach(src IN LISTS srcs)
            if(src MATCHES "\\.cpp$" AND NOT IS_ABSOLUTE "${src}" AND NOT src MATCHES "\\.\\.")
                string(REPLACE "/" "#" name "${reldir}/CMakeFiles/${t}.dir/${src}.gcda")
                list(APPEND expected "${name}")
            endif()
        endforeach()
    endforeach()
    list(JOIN expected "\n" lines)
    file(WRITE ${root}/expected-counts.txt "${lines}\n")
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${train} -G ${CMAKE_GENERATOR}
                -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
                -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}" -DTVL_TESTS=OFF -DTVL_GUI=OFF -DTVL_BENCHMARKS=OFF
                -DTVL_ASSERTIONS=${assertions} -DTVL_CORE_PROFILE=OFF -DTVL_PROFILE_TRAIN_DIR=${counts}
                "-DCMAKE_CXX_FLAGS_RELEASE=${CMAKE_CXX_FLAGS_RELEASE}" "-DCMAKE_C_FLAGS_RELEASE=${CMAKE_C_FLAGS_RELEASE}"
                -DTVL_CCACHE=${TVL_CCACHE} "-DTVL_CCACHE_DIR=${TVL_CCACHE_DIR}" -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
        COMMAND ${CMAKE_COMMAND} --build ${train} --target dimsolv-Q tvl_make_bench_project ext_data
        COMMAND sh ${CMAKE_SOURCE_DIR}/tools/train-core-profile.sh ${train}/bin ${counts} ${TVL_TESTDATA_DIR}/samples
        COMMAND ${CMAKE_COMMAND} "-DCOUNTS=${counts}" "-DEXPECTED=${root}/expected-counts.txt" -P
                ${CMAKE_SOURCE_DIR}/cmake/tvl_core_profile_check.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources} ${samples} ${ext} ${CMAKE_SOURCE_DIR}/tools/train-core-profile.sh
                ${CMAKE_SOURCE_DIR}/cmake/tvl_core_profile_check.cmake
        COMMENT "Counting the calculation core's runs for its profile (core-profile/train)"
        VERBATIM)
    add_custom_target(core_profile DEPENDS ${stamp})
    foreach(t IN LISTS core_targets)
        add_dependencies(${t} core_profile)
        target_compile_options(${t} PRIVATE -fprofile-use -fprofile-partial-training "-fprofile-dir=${counts}"
                               "-fprofile-prefix-path=${CMAKE_BINARY_DIR}" -Wno-missing-profile)
        # A new profile compiles the core anew.
        get_target_property(srcs ${t} SOURCES)
        get_target_property(dir ${t} SOURCE_DIR)
        set_source_files_properties(${srcs} DIRECTORY ${dir} PROPERTIES OBJECT_DEPENDS ${stamp})
    endforeach()
endfunction()
