# The main program's libraries link in one direction only, from the window on top down to the
# code-page and INI services at the bottom. Each library has a level; it may link libraries of a
# lower level, and those of its own level only inside its own folder (tvl_board -> tvl_ktm ->
# tvl_board_window). A link up, or sideways into another window library, is refused at configure
# time, so a change in a window cannot reach the layers it is built on and each library can be
# built and tested on what lies below it. What a window library needs of another one it takes
# through a port the main window fills (the board window's operation names, stage template and
# stages file from the CAD link: TKtmHostLinks; its results document: TKtmWindowLinks).
#
#   0 tvl_ctrfile        contour-file lines (standard library only)
#   1 tvl_servicebase    code pages, messages, INI files, formatting (QtCore)
#   2 tvl_platform       the platform layer: OS helpers, environment, settings store, started
#                        programs, support e-mail (QtCore and QtNetwork; no widget, no GUI)
#   3 tvl_services       the GUI services: message window, platform message box, dialogs
#   4 tvl_model          the project's tables
#   5 tvl_gridsvc        grid services over the model's tables
#   6 tvl_exchange       the core's exchange files and runs
#   7 window libraries   reports, chains, cadlink, drafting, board
#   8 tvl_mainwin        the main window

set(TVL_LAYER_tvl_ctrfile 0)
set(TVL_LAYER_tvl_servicebase 1)
set(TVL_LAYER_tvl_platform 2)
set(TVL_LAYER_tvl_services 3)
set(TVL_LAYER_tvl_model 4)
set(TVL_LAYER_tvl_gridsvc 5)
set(TVL_LAYER_tvl_exchange 6)
foreach(_lib tvl_reports tvl_chains tvl_cadlink tvl_drafting tvl_drafting_widgets tvl_board tvl_ktm tvl_board_window)
    set(TVL_LAYER_${_lib} 7)
endforeach()
set(TVL_LAYER_tvl_mainwin 8)

# The libraries below the GUI: they link none of Qt's GUI modules, not even through another
# library, so that a console program or a test can take them without a display.
set(TVL_NO_GUI_LIBS tvl_servicebase tvl_platform)
# Qt's modules that need a GUI.
set(TVL_GUI_MODULES Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg Qt6::OpenGL Qt6::OpenGLWidgets Qt6::SvgWidgets)

# tvl_check_layers([TARGETS <t>...]): refuses every link among the given targets (default: every
# target that has a level) that goes up a level or sideways between window folders. Called
# without targets it also keeps the libraries below the GUI free of it (tvl_check_no_gui).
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
            if(TVL_LAYER_${l} EQUAL TVL_LAYER_${t})
                get_target_property(l_dir ${l} SOURCE_DIR)
                if(NOT t_dir STREQUAL l_dir)
                    message(FATAL_ERROR "${t} links ${l}, a library of the same level in another folder: "
                                        "a window library reaches another one through a port of the main window")
                endif()
            endif()
        endforeach()
    endforeach()
    if(check_gui)
        tvl_check_no_gui()
    endif()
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
        if(NOT TARGET ${t})
            continue()
        endif()
        # Walk the link graph breadth first, remembering the path to each library for the message.
        set(queue ${t})
        set(seen ${t})
        set(path_${t} ${t})
        while(queue)
            list(POP_FRONT queue cur)
            get_target_property(cur_type ${cur} TYPE)
            set(libs)
            if(NOT cur_type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${cur} LINK_LIBRARIES)
                if(direct)
                    list(APPEND libs ${direct})
                endif()
            endif()
            get_target_property(iface ${cur} INTERFACE_LINK_LIBRARIES)
            if(iface)
                list(APPEND libs ${iface})
            endif()
            foreach(l IN LISTS libs)
                # A private link of a static library stands in its interface as $<LINK_ONLY:name>.
                if(l MATCHES "^\\$<LINK_ONLY:(.+)>$")
                    set(l ${CMAKE_MATCH_1})
                endif()
                if(l IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${l})
                set(path_${l} "${path_${cur}} -> ${l}")
                if(l IN_LIST TVL_GUI_MODULES)
                    message(FATAL_ERROR "${t} links ${l} (${path_${l}}): it lies below the GUI and links "
                                        "no GUI module; a widget belongs in tvl_services or above")
                endif()
                if(TARGET ${l})
                    list(APPEND queue ${l})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()
