# The main program's libraries link in one direction only, from the window on top down to the
# code-page and INI services at the bottom. Each library has a level; it may link libraries of a
# lower level, and those of its own level only inside its own folder (tvl_board -> tvl_ktm,
# tvl_board_widgets -> tvl_board_window). A link up, or sideways into another window library, is
# refused at configure time, so a change in a window cannot reach the layers it is built on and
# each library can be built and tested on what lies below it. A window library takes the logic
# of its own folder only: what it needs of another window folder it takes through a port the main
# window fills (the board window's operation names, stage template and stages file from the CAD
# link: TKtmHostLinks; its results document: TKtmWindowLinks).
#
# A library's sources include headers of the libraries it links only (directly or through
# others): a header whose source is built into a library it does not link would compile and then
# leave its calls to whoever links both (tvl_check_includes).
#
#    0 tvl_ctrfile        contour-file lines (standard library only)
#    1 tvl_servicebase    code pages, messages, INI files, formatting (QtCore)
#    2 tvl_platform       the platform layer: OS helpers, environment, settings store, started
#                         programs, support e-mail (QtCore and QtNetwork; no widget, no GUI)
#    3 tvl_services       the GUI services: message window, platform message box, dialogs;
#                         tvl_shell: shell links and the desktop's programs (no widget)
#    4 tvl_model          the project's tables
#    5 tvl_gridsvc        grid services over the model's tables; their widgets: tvl_gridsvc_widgets
#    6 tvl_exchange       the core's exchange files and runs; their dialogs and views:
#                         tvl_exchange_widgets
#    7 folder logic       what the window folders do without widgets: the CAD link, the drafting
#                         board's model, the board's plato and sketches
#    8 tvl_mainwin_logic  the main window's logic over ports, without widgets
#    9 window libraries   reports, chains and the widgets of cadlink, drafting and board
#   10 tvl_mainwin        the main window

include(${CMAKE_CURRENT_LIST_DIR}/tvl_links.cmake)

set(TVL_LAYER_tvl_ctrfile 0)
set(TVL_LAYER_tvl_servicebase 1)
set(TVL_LAYER_tvl_platform 2)
set(TVL_LAYER_tvl_services 3)
set(TVL_LAYER_tvl_shell 3)
set(TVL_LAYER_tvl_model 4)
set(TVL_LAYER_tvl_gridsvc 5)
set(TVL_LAYER_tvl_gridsvc_widgets 5)
set(TVL_LAYER_tvl_exchange 6)
set(TVL_LAYER_tvl_exchange_widgets 6)
set(TVL_FOLDER_LOGIC_LEVEL 7)
foreach(_lib tvl_cadlink tvl_drafting tvl_board tvl_ktm)
    set(TVL_LAYER_${_lib} ${TVL_FOLDER_LOGIC_LEVEL})
endforeach()
set(TVL_LAYER_tvl_mainwin_logic 8)
set(TVL_WINDOW_LEVEL 9)
foreach(_lib tvl_reports tvl_chains tvl_cadlink_widgets tvl_drafting_widgets tvl_board_widgets tvl_board_window)
    set(TVL_LAYER_${_lib} ${TVL_WINDOW_LEVEL})
endforeach()
set(TVL_LAYER_tvl_mainwin 10)

# The libraries below the GUI: they link none of Qt's GUI modules, not even through another
# library, so that a console program or a test can take them without a display.
set(TVL_NO_GUI_LIBS tvl_servicebase tvl_platform)
# Qt's modules that need a GUI.
set(TVL_GUI_MODULES Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg Qt6::OpenGL Qt6::OpenGLWidgets Qt6::SvgWidgets)

# The libraries without widgets: the window's logic and the layers it stands on (their widgets are
# in the *_widgets libraries of their folders). They link none of Qt's widget modules, not even
# through another library, and their sources include no header of those modules, so the logic
# builds and runs without a widget. QtGui stays allowed: the model's colours and the results
# document are QtGui types, and they need no display.
set(TVL_NO_WIDGET_LIBS tvl_model tvl_gridsvc tvl_exchange tvl_cadlink tvl_drafting tvl_board tvl_ktm tvl_mainwin_logic)
# Qt's widget modules, and the folders of their headers below Qt's include folder.
set(TVL_WIDGET_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::OpenGLWidgets Qt6::SvgWidgets)
set(TVL_WIDGET_HEADER_FOLDERS QtWidgets QtPrintSupport QtOpenGLWidgets QtSvgWidgets)
# Widget headers known without Qt's include folder (the rest are read from that folder when found).
set(TVL_WIDGET_HEADERS QWidget QDialog QMessageBox QApplication QMainWindow QFileDialog QInputDialog QLabel
    QPushButton QAbstractButton QLineEdit QTextEdit QPlainTextEdit QTableView QTableWidget QHeaderView QMenu
    QPrinter QPrintDialog)

# tvl_check_layers([TARGETS <t>...]): refuses every link among the given targets (default: every
# target that has a level) that goes up a level, sideways between window folders, or from a
# window library into another folder's logic. Called without targets it also keeps the libraries
# below the GUI free of it (tvl_check_no_gui), the libraries without widgets free of them
# (tvl_check_no_widgets), and every library's includes within what it links (tvl_check_includes).
function(tvl_check_layers)
    cmake_parse_arguments(arg "" "" "TARGETS" ${ARGN})
    set(targets ${arg_TARGETS})
    if(NOT targets)
        set(check_gui TRUE)
        get_cmake_property(vars VARIABLES)
        foreach(v IN LISTS vars)
            if(v MATCHES "^TVL_LAYER_(.+)$")
                list(APPEND targets ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endif()
    foreach(t IN LISTS targets)
        if(NOT TARGET ${t} OR NOT DEFINED TVL_LAYER_${t})
            continue()
        endif()
        get_target_property(libs ${t} LINK_LIBRARIES)
        if(NOT libs)
            continue()
        endif()
        get_target_property(t_dir ${t} SOURCE_DIR)
        foreach(l IN LISTS libs)
            if(NOT DEFINED TVL_LAYER_${l})
                continue()
            endif()
            if(TVL_LAYER_${l} GREATER TVL_LAYER_${t})
                message(FATAL_ERROR "${t} (level ${TVL_LAYER_${t}}) links ${l} (level ${TVL_LAYER_${l}}): "
                                    "a library links only the layers below it")
            endif()
            get_target_property(l_dir ${l} SOURCE_DIR)
            if(TVL_LAYER_${l} EQUAL TVL_LAYER_${t} AND NOT t_dir STREQUAL l_dir)
                message(FATAL_ERROR "${t} links ${l}, a library of the same level in another folder: "
                                    "a window library reaches another one through a port of the main window")
            endif()
            if(DEFINED TVL_WINDOW_LEVEL AND TVL_LAYER_${t} EQUAL TVL_WINDOW_LEVEL
               AND TVL_LAYER_${l} EQUAL TVL_FOLDER_LOGIC_LEVEL AND NOT t_dir STREQUAL l_dir)
                message(FATAL_ERROR "${t} links ${l}, the logic of another window folder: "
                                    "a window library reaches another one through a port of the main window")
            endif()
        endforeach()
    endforeach()
    if(check_gui)
        tvl_check_no_gui()
        tvl_check_no_widgets()
        tvl_check_includes()
    endif()
endfunction()

# The file a quoted include names, beside the including file first, then from the source root;
# empty when neither holds it.
function(_tvl_resolve_include name file_dir out)
    set(found)
    foreach(base_dir ${file_dir} ${CMAKE_SOURCE_DIR})
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${base_dir} NORMALIZE OUTPUT_VARIABLE candidate)
        if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
            set(found ${candidate})
            break()
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# tvl_check_includes([TARGETS <t>...]): refuses a library of the given ones (default: every target
# that has a level) one of whose sources includes a header of a library of this tree that it does
# not link, directly or through the libraries it links. A header belongs to the library that
# builds the source of its name beside it (tvl_x.h: tvl_x.cpp); a header without one belongs to
# whoever includes it, so the includes are followed through it.
function(tvl_check_includes)
    cmake_parse_arguments(arg "" "" "TARGETS" ${ARGN})
    set(all)
    get_cmake_property(vars VARIABLES)
    foreach(v IN LISTS vars)
        if(v MATCHES "^TVL_LAYER_(.+)$")
            if(TARGET ${CMAKE_MATCH_1})
                list(APPEND all ${CMAKE_MATCH_1})
            endif()
        endif()
    endforeach()
    set(targets ${arg_TARGETS})
    if(NOT targets)
        set(targets ${all})
    endif()
    # The owner of each header: the library that builds the source of the header's name.
    foreach(t IN LISTS all)
        get_target_property(t_dir ${t} SOURCE_DIR)
        get_target_property(sources ${t} SOURCES)
        foreach(src IN LISTS sources)
            if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${t_dir} NORMALIZE OUTPUT_VARIABLE file)
            foreach(ext h hpp)
                cmake_path(REPLACE_EXTENSION file LAST_ONLY ${ext} OUTPUT_VARIABLE header)
                if(EXISTS ${header})
                    string(MAKE_C_IDENTIFIER "${header}" id)
                    set(owner_${id} ${t})
                endif()
            endforeach()
        endforeach()
    endforeach()
    foreach(t IN LISTS targets)
        if(NOT TARGET ${t})
            continue()
        endif()
        _tvl_link_closure(${t} closure)
        get_target_property(t_dir ${t} SOURCE_DIR)
        get_target_property(sources ${t} SOURCES)
        set(queue)
        foreach(src IN LISTS sources)
            if(src MATCHES "\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${t_dir} NORMALIZE OUTPUT_VARIABLE file)
            if(EXISTS ${file})
                list(APPEND queue ${file})
            endif()
        endforeach()
        set(seen ${queue})
        while(queue)
            list(POP_FRONT queue file)
            get_filename_component(file_dir ${file} DIRECTORY)
            file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line IN LISTS lines)
                if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
                    continue()
                endif()
                set(name ${CMAKE_MATCH_1})
                _tvl_resolve_include(${name} ${file_dir} found)
                if(NOT found OR found IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${found})
                string(MAKE_C_IDENTIFIER "${found}" id)
                set(owner ${owner_${id}})
                if(NOT owner)
                    # A header of its own: what it includes counts as included here.
                    list(APPEND queue ${found})
                elseif(NOT owner STREQUAL t AND NOT owner IN_LIST closure)
                    file(RELATIVE_PATH rel_file ${CMAKE_SOURCE_DIR} ${file})
                    file(RELATIVE_PATH rel_found ${CMAKE_SOURCE_DIR} ${found})
                    message(FATAL_ERROR "${t} includes ${rel_found} of ${owner} (${rel_file}), which it does not "
                                        "link: a library includes headers only of the libraries it links")
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

# tvl_check_no_gui([TARGETS <t>...]): refuses a library of the given ones (default:
# TVL_NO_GUI_LIBS) that links one of TVL_GUI_MODULES, directly or through any library it links.
function(tvl_check_no_gui)
    cmake_parse_arguments(arg "" "" "TARGETS" ${ARGN})
    set(targets ${arg_TARGETS})
    if(NOT targets)
        set(targets ${TVL_NO_GUI_LIBS})
    endif()
    foreach(t IN LISTS targets)
        _tvl_find_module_link(${t} "${TVL_GUI_MODULES}" module path)
        if(module)
            message(FATAL_ERROR "${t} links ${module} (${path}): it lies below the GUI and links "
                                "no GUI module; a widget belongs in tvl_services or above")
        endif()
    endforeach()
endfunction()

# tvl_check_no_widgets([TARGETS <t>...]): refuses a library of the given ones (default:
# TVL_NO_WIDGET_LIBS) that links one of TVL_WIDGET_MODULES, directly or through any library it
# links, or one of whose sources includes a header of those modules, directly or through the
# headers of this source tree it includes.
function(tvl_check_no_widgets)
    cmake_parse_arguments(arg "" "" "TARGETS" ${ARGN})
    set(targets ${arg_TARGETS})
    if(NOT targets)
        set(targets ${TVL_NO_WIDGET_LIBS})
    endif()
    _tvl_widget_headers(widget_headers)
    foreach(t IN LISTS targets)
        if(NOT TARGET ${t})
            continue()
        endif()
        _tvl_find_module_link(${t} "${TVL_WIDGET_MODULES}" module path)
        if(module)
            message(FATAL_ERROR "${t} links ${module} (${path}): it holds no widget; a widget belongs in "
                                "a *_widgets library of its folder or in a window library")
        endif()
        _tvl_find_widget_include(${t} "${widget_headers}" header path)
        if(header)
            message(FATAL_ERROR "${t} includes the widget header <${header}> (${path}): it holds no widget; "
                                "a widget belongs in a *_widgets library of its folder or in a window library")
        endif()
    endforeach()
endfunction()

# _tvl_find_module_link(<target> <modules> <module-var> <path-var>): the first of the modules that
# the target links, directly or through any library it links, and the path of links to it; empty
# when it links none.
function(_tvl_find_module_link t modules module_var path_var)
    set(${module_var} "" PARENT_SCOPE)
    set(${path_var} "" PARENT_SCOPE)
    if(NOT TARGET ${t})
        return()
    endif()
    # The closure lists the linked libraries nearest first: the first module is the nearest one.
    _tvl_link_closure(${t} closure)
    foreach(l IN LISTS closure)
        if(l IN_LIST modules)
            set(${module_var} ${l} PARENT_SCOPE)
            set(${path_var} "${path_${l}}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# _tvl_widget_headers(<out-var>): the names of the widget modules' headers: TVL_WIDGET_HEADERS and,
# when Qt's include folder is known (from Qt6::Core), every header of TVL_WIDGET_HEADER_FOLDERS in it.
function(_tvl_widget_headers out)
    set(names ${TVL_WIDGET_HEADERS} ${TVL_WIDGET_HEADER_FOLDERS})
    if(TARGET Qt6::Core)
        get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
        foreach(d IN LISTS dirs)
            if(NOT d MATCHES "^(.+)/QtCore$")
                continue()
            endif()
            set(root ${CMAKE_MATCH_1})
            foreach(folder IN LISTS TVL_WIDGET_HEADER_FOLDERS)
                if(IS_DIRECTORY ${root}/${folder})
                    # The class headers have no extension: QWidget, QtWidgets, ...
                    file(GLOB headers RELATIVE ${root}/${folder} ${root}/${folder}/Q*)
                    list(FILTER headers EXCLUDE REGEX "\\.")
                    list(APPEND names ${headers})
                endif()
            endforeach()
        endforeach()
    endif()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# _tvl_find_widget_include(<target> <widget-headers> <header-var> <path-var>): the first widget
# header that a source of the target includes, directly or through the quoted includes it finds in
# this source tree (next to the including file or below the tree's root), and the files on the way;
# empty when none does. <QtWidgets/QDialog> and the like count by their folder.
function(_tvl_find_widget_include t widget_headers header_var path_var)
    set(${header_var} "" PARENT_SCOPE)
    set(${path_var} "" PARENT_SCOPE)
    get_target_property(sources ${t} SOURCES)
    get_target_property(t_dir ${t} SOURCE_DIR)
    set(queue)
    foreach(src IN LISTS sources)
        if(src MATCHES "\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${t_dir} NORMALIZE OUTPUT_VARIABLE file)
        if(EXISTS ${file} AND NOT file IN_LIST queue)
            list(APPEND queue ${file})
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${file})
            string(MAKE_C_IDENTIFIER "${file}" id)
            set(via_${id} ${rel})
        endif()
    endforeach()
    set(seen ${queue})
    while(queue)
        list(POP_FRONT queue file)
        string(MAKE_C_IDENTIFIER "${file}" id)
        get_filename_component(file_dir ${file} DIRECTORY)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS lines)
            if(line MATCHES "include[ \t]*<([^>]+)>")
                set(name ${CMAKE_MATCH_1})
                string(REGEX REPLACE "/.*$" "" folder "${name}")
                get_filename_component(base "${name}" NAME)
                if(base IN_LIST widget_headers OR (name MATCHES "/" AND folder IN_LIST TVL_WIDGET_HEADER_FOLDERS))
                    set(${header_var} ${name} PARENT_SCOPE)
                    set(${path_var} "${via_${id}}" PARENT_SCOPE)
                    return()
                endif()
            elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
                set(name ${CMAKE_MATCH_1})
                _tvl_resolve_include(${name} ${file_dir} found)
                if(found AND NOT found IN_LIST seen)
                    list(APPEND seen ${found})
                    list(APPEND queue ${found})
                    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${found})
                    string(MAKE_C_IDENTIFIER "${found}" found_id)
                    set(via_${found_id} "${via_${id}} -> ${rel}")
                endif()
            endif()
        endforeach()
    endwhile()
endfunction()
