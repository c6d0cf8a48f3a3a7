# Grid services of the main program: string-grid helpers, undo and redo, hints, the row filter and
# column dialogs, help topics and grid snapshots. They work over the model's grid types, so they
# form their own library above tvl_model (tvl_gridsvc -> tvl_model -> tvl_services).
tvl_add_library(tvl_gridsvc
    SOURCES
        componentscommfunc.cpp
        tvl_gridundo.cpp
        tnvx_grids_hint.cpp
        tnvx_grids_hint_texts.cpp
        tnvx_helpchm.cpp
        tvl_gridutils.cpp
        tvl_gridgeometry.cpp
        tvl_filterttrdims.cpp
        tnvx_grid_columns.cpp
        tvl_stringgrid_view.cpp
    LIBS tvl_model tvl_services Qt6::Core Qt6::Gui Qt6::Widgets)

if(TVL_TESTS)
    tvl_add_tests(tvl_gridsvc_tests
        SOURCES
            tests/componentscommfunc_test.cpp
            tests/gridundo_test.cpp
            tests/grids_hint_test.cpp
            tests/helpchm_test.cpp
            tests/gridutils_test.cpp
            tests/grid_dialogs_test.cpp
            tests/stringgrid_view_test.cpp
        LIBS tvl_gridsvc Qt6::Test)
endif()

if(TVL_FUZZ)
    target_compile_options(tvl_gridsvc PRIVATE -fsanitize=fuzzer-no-link,address)
    add_executable(fuzz_gridcsv ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_gridcsv.cpp)
    set_target_properties(fuzz_gridcsv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(fuzz_gridcsv PRIVATE -fsanitize=fuzzer,address)
    target_link_options(fuzz_gridcsv PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(fuzz_gridcsv PRIVATE tvl_gridsvc)
endif()
