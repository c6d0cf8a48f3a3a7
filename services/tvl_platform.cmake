# tvl_platform, the platform layer of the main program: QtCore (with QtNetwork for the network
# state), curl and xcb; no widget. Included by this folder's CMakeLists.txt.
find_package(CURL REQUIRED)

# Version data of the program, fixed when the build is configured.
string(TIMESTAMP TVL_BUILD_DATE "%Y/%m/%d")
set(TVL_RELEASE_NAME "Vega")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tvl_version.h.in
               ${CMAKE_BINARY_DIR}/generated/services/tvl_version.h @ONLY)

tvl_add_library(tvl_platform
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/tnvx_os_utils.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_os_bridge.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_settings_store.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_environment_registry.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_filesystem.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_mail.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_sslprepare.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_threadunit.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_mailsend.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_antivirus.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_extapp.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_linux_wine.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/os_win_env.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tvl_init.cpp
    LIBS tvl_servicebase Qt6::Core Qt6::Network CURL::libcurl xcb xcb-ewmh)
if(TVL_FUZZ)
    target_compile_options(tvl_platform PRIVATE -fsanitize=fuzzer-no-link,address)
endif()

# Tests of the platform layer on its own: they link no GUI library, so a platform routine that
# reaches into the GUI services does not link.
tvl_add_tests(tvl_platform_tests
    SOURCES
        tests/tvl_settings_store_test.cpp
        tests/tvl_environment_registry_test.cpp
        tests/os_utils_test.cpp
    LIBS tvl_testsupport_base tvl_platform)

# Tests of the start-up and the GUI services built on the platform layer (the start-up, its setup
# window, the exception panel, the support e-mail form, shell links and the OS environment).
tvl_add_tests(tvl_startup_tests
    SOURCES
        tests/tvl_mail_test.cpp
        tests/tvl_start_test.cpp
        tests/os_env_test.cpp
        tests/userselectnt_test.cpp
        tests/tnvx_debug_test.cpp
        tests/tvl_startup_process_test.cpp
    LIBS tvl_testsupport tvl_services)

if(TVL_TESTS)
    # The start-up services as a real process, for the process tests.
    add_executable(tvl_platform_probe tests/tvl_platform_probe.cpp)
    set_target_properties(tvl_platform_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(tvl_platform_probe PRIVATE tvl_services xcb xcb-ewmh)
    add_dependencies(tvl_startup_tests tvl_platform_probe)
    target_compile_definitions(tvl_startup_tests PRIVATE TVL_PROBE="$<TARGET_FILE:tvl_platform_probe>")
endif()
