# The configure-time check of the core's test programs, run on the small project of this folder:
# tests of their own layer and below configure; a test that links an upper layer, one beside its
# own, or an upper layer through a fixture is refused with the way it links it.
foreach(case allowed upward sideways upward_through_a_fixture)
    add_test(NAME cmake_core_layer_guard.${case}
             COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}
                     -DSCRATCH=${TVL_TEST_TMP}/core_layer_guard_${case} -DCASE=${case}
                     -P ${CMAKE_CURRENT_LIST_DIR}/../run_layer_guard.cmake)
    set_tests_properties(cmake_core_layer_guard.${case} PROPERTIES LABELS structure TIMEOUT 60)
    # Its scratch folder lies in the run's temporary folder: the run's leftover check waits for it.
    tvl_test_environment(cmake_core_layer_guard.${case})
endforeach()
set_tests_properties(cmake_core_layer_guard.allowed PROPERTIES PASS_REGULAR_EXPRESSION "Generating done")
# The refusals as CMake prints them, wrapped at any space.
foreach(refusal
        "upward|core_structure_tests (on the layer of core_structure) links core_input (core_structure_tests -> core_input)"
        "sideways|core_sketches_tests (on the layer of core_sketches) links core_structure (core_sketches_tests -> core_structure)"
        "upward_through_a_fixture|core_input_tests (on the layer of core_input) links core_control (core_input_tests -> tvl_fixtures -> core_control)")
    string(REPLACE "|" ";" refusal "${refusal}")
    list(GET refusal 0 case)
    list(GET refusal 1 text)
    string(REGEX REPLACE "([().])" "\\\\\\1" text "${text}")
    string(REPLACE " " "[ \n]+" text "${text}")
    set_tests_properties(cmake_core_layer_guard.${case} PROPERTIES PASS_REGULAR_EXPRESSION "${text}")
endforeach()
