# Configures and builds the small project of ccache_home/ in a scratch folder with HOME where
# nothing may be written (/proc: not even root writes there): the compiles go through ccache and
# succeed, with the cache kept in the build tree. Usage: cmake -DSOURCE=<dir> -DSCRATCH=<dir> -P ...
find_program(CCACHE ccache)
if(NOT CCACHE)
    message("ccache is not installed: the build compiles without a cache, nothing to check")
    return()
endif()
file(REMOVE_RECURSE ${SCRATCH})
set(run env -u CCACHE_DIR -u CCACHE_CONFIGPATH -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER
    -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME=/proc)
execute_process(COMMAND ${run} ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G Ninja RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
    execute_process(COMMAND ${run} ${CMAKE_COMMAND} --build ${SCRATCH} --verbose RESULT_VARIABLE rc
                    OUTPUT_VARIABLE bout ERROR_VARIABLE berr)
    string(APPEND out "${bout}")
    string(APPEND err "${berr}")
endif()
set(kept NO)
if(IS_DIRECTORY ${SCRATCH}/ccache)
    set(kept YES)
endif()
file(REMOVE_RECURSE ${SCRATCH})
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the build failed with HOME not writable (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "ccache" OR NOT kept)
    message(FATAL_ERROR "the build did not compile through ccache with its cache in the build tree:\n${out}")
endif()
message("compiled through ccache, its cache in the build tree")
