# What makes the build faster without changing what it builds: a compiler cache when one is
# installed, and precompiled headers for the targets that include Qt's (and the tests') headers in
# every source.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/tvl_links.cmake)

option(TVL_CCACHE "Compile through ccache when it is installed (unless a compiler launcher is already set)" ON)
# Off by default: with precompiled headers g++ 12 reports -Warray-bounds and -Wstringop-overflow
# inside the standard library's string code (bits/char_traits.h) for some sources that build
# without a warning otherwise, and the build treats warnings as errors.
option(TVL_PCH "Precompiled headers for the targets that use Qt" OFF)

# What ccache must overlook to cache a source compiled with a precompiled header: the macros the
# header defines, __TIME__ in it, and the times of the header itself (it is made just before).
set(_tvl_ccache_pch_sloppiness pch_defines time_macros include_file_mtime include_file_ctime)

# The compiler cache: a launcher given on the command line or in the environment
# (CMAKE_<LANG>_COMPILER_LAUNCHER) is kept as it is; otherwise ccache when it is installed.
foreach(lang C CXX)
    if(TVL_CCACHE AND NOT CMAKE_${lang}_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
        find_program(TVL_CCACHE_PROGRAM ccache)
        if(TVL_CCACHE_PROGRAM)
            set(CMAKE_${lang}_COMPILER_LAUNCHER ${TVL_CCACHE_PROGRAM})
        endif()
    endif()
endforeach()

# The cache's folder must be one the build may write: by default ccache keeps it in HOME
# (~/.cache/ccache), and where HOME is not writable (the user nobody, a read-only home of a CI
# runner) every compile through it fails. Unless CCACHE_DIR is given, a cache folder that cannot be
# written is replaced by one in the build tree (TVL_CCACHE_DIR), which the build can always write.
set(TVL_CCACHE_DIR "" CACHE PATH "ccache's folder when its own (in HOME) is not writable; empty: decided at configure")
function(_tvl_ccache_folder launcher out)
    set(${out} "" PARENT_SCOPE)
    if(DEFINED ENV{CCACHE_DIR} AND NOT "$ENV{CCACHE_DIR}" STREQUAL "")
        return()
    endif()
    if(TVL_CCACHE_DIR)
        set(${out} "${TVL_CCACHE_DIR}" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND ${launcher} --get-config cache_dir OUTPUT_VARIABLE dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND NOT dir STREQUAL "")
        # Writable: the folder, or the first of its parents that exists, may be written.
        execute_process(COMMAND sh -c "mkdir -p \"$1\" 2>/dev/null && test -w \"$1\"" sh "${dir}"
                        RESULT_VARIABLE writable)
        if(writable EQUAL 0)
            return()
        endif()
    endif()
    message(STATUS "ccache's folder ${dir} cannot be written: the cache is kept in ${CMAKE_BINARY_DIR}/ccache")
    set(${out} "${CMAKE_BINARY_DIR}/ccache" PARENT_SCOPE)
endfunction()
foreach(lang C CXX)
    set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
    list(LENGTH launcher n)
    if(NOT n EQUAL 1)
        continue()
    endif()
    get_filename_component(name "${launcher}" NAME)
    if(NOT name STREQUAL "ccache")
        continue()
    endif()
    _tvl_ccache_folder(${launcher} folder)
    if(folder)
        # A normal variable over the cache entry, as below: configuring again starts from the given one.
        set(CMAKE_${lang}_COMPILER_LAUNCHER env "CCACHE_DIR=${folder}" ${launcher})
    endif()
endforeach()

# With precompiled headers, a ccache launcher (ours or the one given) runs with the sloppiness
# those need added to what it is configured with; without it every such source would miss.
if(TVL_PCH)
    foreach(lang C CXX)
        set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
        # ccache alone, or with the cache folder set above (env CCACHE_DIR=... ccache).
        set(prefix)
        list(LENGTH launcher n)
        if(n EQUAL 3)
            list(GET launcher 0 first)
            list(GET launcher 1 prefix)
            list(GET launcher 2 launcher)
            if(NOT first STREQUAL "env" OR NOT prefix MATCHES "^CCACHE_DIR=")
                continue()
            endif()
        elseif(NOT n EQUAL 1)
            continue()
        endif()
        get_filename_component(name "${launcher}" NAME)
        if(NOT name STREQUAL "ccache")
            continue()
        endif()
        execute_process(COMMAND ${launcher} --get-config sloppiness OUTPUT_VARIABLE have
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            set(have "")
        endif()
        string(REPLACE "," ";" have "${have}")
        list(APPEND have ${_tvl_ccache_pch_sloppiness})
        list(REMOVE_DUPLICATES have)
        list(REMOVE_ITEM have "")
        list(JOIN have "," have)
        # A normal variable over the cache entry: configuring again wraps the given launcher again,
        # never the wrapped one.
        set(CMAKE_${lang}_COMPILER_LAUNCHER env ${prefix} "CCACHE_SLOPPINESS=${have}" ${launcher})
    endforeach()
endif()

# The headers precompiled for a target, by what it links: the standard library's and QtCore's
# most used headers for every Qt target; QtGui's and QtWidgets' most used for those linking them;
# GoogleTest for the tests.
set(TVL_PCH_STD <string> <vector> <map> <memory> <functional> <algorithm> <optional> <filesystem>)
set(TVL_PCH_CORE <QObject> <QString> <QStringList> <QByteArray> <QFile> <QFileInfo> <QDir> <QTimer> <QVariant>)
set(TVL_PCH_GUI <QFont> <QImage> <QPainter> <QKeyEvent> <QTextDocument>)
set(TVL_PCH_WIDGETS <QApplication> <QWidget> <QDialog> <QAction> <QPushButton> <QLabel> <QLineEdit> <QCheckBox>
    <QRadioButton> <QGroupBox> <QBoxLayout> <QTabWidget> <QTextEdit> <QPlainTextEdit> <QTableWidget> <QTableView>
    <QHeaderView> <QMenu> <QToolBar> <QComboBox> <QMessageBox>)
# A target of fewer C++ sources than this takes no precompiled header.
set(TVL_PCH_MIN_SOURCES 3)

# _tvl_targets_below(<dir> <out>): every target defined in <dir> and the folders below it.
function(_tvl_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _tvl_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tvl_precompile_headers(): every library and program of the tree that links Qt and has
# TVL_PCH_MIN_SOURCES C++ sources or more compiles them with a precompiled header (the Qt-free
# core's sources are small and include little: they are left as they are). The header
# is compiled once per kind of target, not once per target: targets that link the same Qt modules
# (and GoogleTest) share the one of a small library made for that kind (tvl_pch_<n>), which links
# what they link so that it is compiled with the same definitions and options.
function(tvl_precompile_headers)
    if(NOT TVL_PCH)
        return()
    endif()
    _tvl_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(kinds)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(sources ${t} SOURCES)
        set(cxx ${sources})
        list(FILTER cxx INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        list(LENGTH cxx count)
        if(count LESS TVL_PCH_MIN_SOURCES)
            continue()
        endif()
        _tvl_link_closure(${t} closure)
        set(libs)
        # Not Qt Test: it defines its test folder (QT_TESTCASE_BUILDDIR) for each target, and a
        # header that Qt Test's headers have seen serves no other folder.
        foreach(l IN ITEMS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Xml Qt6::Network Qt6::Svg
                           GTest::gtest GTest::gmock)
            if(l IN_LIST closure)
                list(APPEND libs ${l})
            endif()
        endforeach()
        set(headers)
        if("Qt6::Core" IN_LIST libs)
            list(APPEND headers ${TVL_PCH_STD} ${TVL_PCH_CORE})
            if("Qt6::Gui" IN_LIST libs)
                list(APPEND headers ${TVL_PCH_GUI})
            endif()
            if("Qt6::Widgets" IN_LIST libs)
                list(APPEND headers ${TVL_PCH_WIDGETS})
            endif()
        endif()
        if(headers AND "GTest::gtest" IN_LIST libs)
            list(APPEND headers <gtest/gtest.h>)
            if("GTest::gmock" IN_LIST libs)
                list(APPEND headers <gmock/gmock.h>)
            endif()
        endif()
        if(NOT headers)
            continue()
        endif()
        # The kind: what the target links of Qt and GoogleTest (their definitions reach the header).
        list(JOIN libs "," kind)
        list(FIND kinds "${kind}" n)
        if(n EQUAL -1)
            list(LENGTH kinds n)
            list(APPEND kinds "${kind}")
            set(donor tvl_pch_${n})
            file(WRITE ${CMAKE_BINARY_DIR}/pch/${donor}.cpp "// The precompiled header of ${kind}.\n")
            add_library(${donor} STATIC ${CMAKE_BINARY_DIR}/pch/${donor}.cpp)
            set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
            target_link_libraries(${donor} PRIVATE ${libs})
            list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
            list(TRANSFORM headers APPEND ">")
            target_precompile_headers(${donor} PRIVATE ${headers})
        endif()
        target_precompile_headers(${t} REUSE_FROM tvl_pch_${n})
    endforeach()
endfunction()
