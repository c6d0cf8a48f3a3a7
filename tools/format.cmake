# Registers the layout check of the C++ sources (tools/check-format.sh) as a test with the label "format".
# Include it from the top-level CMakeLists.txt. Without clang-format 14 the test reports "skipped".
if(TVL_TESTS)
    add_test(NAME format.check COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-format.sh)
    set_tests_properties(format.check PROPERTIES
        LABELS format
        SKIP_RETURN_CODE 77
        ENVIRONMENT "TVL_CHECK_FORMAT_MISSING_STATUS=77")
endif()
