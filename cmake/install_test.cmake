# cmake/install_test.cmake: installs the build into PREFIX, checks what the desktop needs and runs
# the installed core on a sample work folder; PREFIX is removed at the end.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

# The programs' folder below the library folder the build was configured with (GNUInstallDirs:
# "lib", or "lib/x86_64-linux-gnu" for a /usr prefix on Debian).
file(STRINGS "${BUILD}/CMakeCache.txt" libdir REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" libdir "${libdir}")
if(libdir STREQUAL "")
    message(FATAL_ERROR "CMAKE_INSTALL_LIBDIR is not in ${BUILD}/CMakeCache.txt")
endif()
set(dir "${PREFIX}/${libdir}/tirvelo-q")
set(expected "${dir}/dimsolv-Q" "${dir}/EXT/ERRORS13.CNT" "${dir}/EXT/EXTEKVO13.FMT" "${dir}/EXT/TIRVELO_TVLq.INI")
if(GUI)
    list(APPEND expected "${dir}/Tirvelo-Q" "${dir}/tavrix" "${dir}/Tirvelo_RaduVeriz" "${dir}/TIRVELO_DLG"
         "${dir}/GraphViz/Tirvelo_GraphViz" "${dir}/NVX/TVL-NVX-Loader.LSP" "${PREFIX}/bin/Tirvelo-Q"
         "${PREFIX}/share/applications/tirvelo-q.desktop" "${PREFIX}/share/icons/hicolor/scalable/apps/tirvelo-q.svg"
         "${PREFIX}/share/mime/packages/tirvelo-q.xml")
endif()
foreach(f IN LISTS expected)
    if(NOT EXISTS "${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

if(GUI)
    file(READ "${PREFIX}/share/applications/tirvelo-q.desktop" desktop)
    if(NOT desktop MATCHES "Exec=${dir}/Tirvelo-Q %f" OR NOT desktop MATCHES "MimeType=application/x-tirvelo-project;")
        message(FATAL_ERROR "desktop entry does not start the installed program:\n${desktop}")
    endif()
    find_program(VALIDATE desktop-file-validate)
    if(VALIDATE)
        execute_process(COMMAND ${VALIDATE} "${PREFIX}/share/applications/tirvelo-q.desktop" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "desktop-file-validate refused the desktop entry")
        endif()
    endif()
    # The project file type is known once the MIME database of the prefix is built.
    find_program(UPDATE_MIME update-mime-database)
    if(UPDATE_MIME)
        execute_process(COMMAND ${UPDATE_MIME} "${PREFIX}/share/mime" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        file(READ "${PREFIX}/share/mime/globs2" globs)
        if(NOT rc EQUAL 0 OR NOT globs MATCHES "application/x-tirvelo-project:\\*\\.tvlq")
            message(FATAL_ERROR "the project file type is not registered:\n${globs}")
        endif()
        # Every kind of project the program opens (the list of its --help) is a project file to
        # the desktop: xdg-mime, as a file manager asks, names the type for a file of each.
        execute_process(COMMAND "${dir}/Tirvelo-Q" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
        string(REGEX MATCHALL "\\.TVL[A-Za-z]" kinds "${help}")
        list(REMOVE_DUPLICATES kinds)
        list(LENGTH kinds n)
        if(NOT rc EQUAL 0 OR n LESS 3)
            message(FATAL_ERROR "Tirvelo-Q --help names no project kinds (${rc}):\n${help}")
        endif()
        find_program(XDG_MIME xdg-mime)
        if(NOT XDG_MIME)
            message(FATAL_ERROR "xdg-mime is not installed (tools/install-deps.sh installs xdg-utils)")
        endif()
        set(files "${PREFIX}/mime-check")
        file(MAKE_DIRECTORY "${files}")
        foreach(kind IN LISTS kinds)
            set(f "${files}/project${kind}")
            file(WRITE "${f}" "[COMMONDATA]\n")
            execute_process(COMMAND env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID
                                    "XDG_DATA_HOME=${PREFIX}/share" "XDG_DATA_DIRS=${PREFIX}/share:/usr/share"
                                    ${XDG_MIME} query filetype "${f}"
                            OUTPUT_VARIABLE type OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
            if(NOT rc EQUAL 0 OR NOT type STREQUAL "application/x-tirvelo-project")
                message(FATAL_ERROR "xdg-mime names \"${type}\" (${rc}) for a ${kind} project, not "
                                    "application/x-tirvelo-project")
            endif()
        endforeach()
    endif()
endif()

# The installed core on a sample, started from another folder, finds its data beside itself.
set(work "${PREFIX}/work/shaft")
# The copy is the test's own, writable whatever the checkout's mode.
file(COPY "${SOURCE}/testdata/samples/shaft/" DESTINATION "${work}" NO_SOURCE_PERMISSIONS)
execute_process(COMMAND "${dir}/dimsolv-Q" "${work}/" TIRVELO.REZ "" WORKING_DIRECTORY "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(SIZE "${work}/TIRVELO.REZ" rez)
if(NOT rc EQUAL 0 OR rez EQUAL 0)
    message(FATAL_ERROR "the installed core failed on the sample (${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
