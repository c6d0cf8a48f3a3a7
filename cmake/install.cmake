# cmake/install.cmake: `cmake --install build --prefix DIR` puts the programs with their data in
# DIR/lib/tirvelo-q (each program finds its data beside itself, as in build/bin), the main
# program's command in DIR/bin, and its desktop entry, icon and project file type in DIR/share.
include(GNUInstallDirs)
set(TVL_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/tirvelo-q)

install(TARGETS dimsolv-Q RUNTIME DESTINATION ${TVL_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/EXT/ DESTINATION ${TVL_INSTALL_PROGRAM_DIR}/EXT)
# The sample projects, as in build/bin/EXT.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/testdata/projects/ DESTINATION ${TVL_INSTALL_PROGRAM_DIR}/EXT/SAMPLES
        PATTERN shaft_1251.TVLq EXCLUDE)

if(TVL_GUI)
    install(TARGETS Tirvelo-Q tavrix Tirvelo_RaduVeriz TIRVELO_DLG RUNTIME DESTINATION ${TVL_INSTALL_PROGRAM_DIR})
    install(TARGETS Tirvelo_GraphViz RUNTIME DESTINATION ${TVL_INSTALL_PROGRAM_DIR}/GraphViz)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/cadlink/NVX/ DESTINATION ${TVL_INSTALL_PROGRAM_DIR}/NVX)

    set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
    install(FILES ${desktop}/tirvelo-q.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${desktop}/tirvelo-q-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME tirvelo-q.xml)
    # The command and the desktop entry name the program by the prefix given at install time.
    install(CODE "
        set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
        set(TVL_INSTALL_PROGRAM_DIR \"\${prefix}/${TVL_INSTALL_PROGRAM_DIR}\")
        configure_file(\"${desktop}/tirvelo-q.desktop.in\" \"${CMAKE_BINARY_DIR}/install/tirvelo-q.desktop\" @ONLY)
        file(INSTALL \"${CMAKE_BINARY_DIR}/install/tirvelo-q.desktop\"
             DESTINATION \"\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"../${TVL_INSTALL_PROGRAM_DIR}/Tirvelo-Q\"
             \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_BINDIR}/Tirvelo-Q\" SYMBOLIC)
        message(STATUS \"Installing: \$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_BINDIR}/Tirvelo-Q\")
    ")
endif()

if(TVL_TESTS)
    # The install into a scratch prefix, checked, and the installed core run on a sample.
    add_test(NAME install.into_scratch_prefix
        COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}
                -DPREFIX=${TVL_TEST_TMP}/install_prefix -DGUI=${TVL_GUI}
                -P ${CMAKE_SOURCE_DIR}/cmake/install_test.cmake)
    set_tests_properties(install.into_scratch_prefix PROPERTIES LABELS "install;e2e" TIMEOUT ${TVL_TEST_TIMEOUT}
        FIXTURES_REQUIRED tvl_test_tmp RUN_SERIAL TRUE)
endif()
