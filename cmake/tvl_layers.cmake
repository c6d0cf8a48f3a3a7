# The main program's libraries link in one direction only, from the window on top down to the
# code-page and INI services at the bottom. Each library has a level; it may link libraries of a
# lower level, and those of its own level only inside its own folder (tvl_board -> tvl_ktm ->
# tvl_board_window). A link up, or sideways into another window library, is refused at configure
# time, so a change in a window cannot reach the layers it is built on and each library can be
# built and tested on what lies below it.
#
#   0 tvl_ctrfile        contour-file lines (standard library only)
#   1 tvl_servicebase    code pages, messages, INI files, formatting (QtCore)
#   2 tvl_services       the message window, OS helpers, the platform layer
#   3 tvl_model          the project's tables
#   4 tvl_gridsvc        grid services over the model's tables
#   5 tvl_exchange       the core's exchange files and runs
#   6 window libraries   reports, chains, cadlink, drafting, board
#   7 tvl_mainwin        the main window

set(TVL_LAYER_tvl_ctrfile 0)
set(TVL_LAYER_tvl_servicebase 1)
set(TVL_LAYER_tvl_services 2)
set(TVL_LAYER_tvl_model 3)
set(TVL_LAYER_tvl_gridsvc 4)
set(TVL_LAYER_tvl_exchange 5)
foreach(_lib tvl_reports tvl_chains tvl_cadlink tvl_drafting tvl_drafting_widgets tvl_board tvl_ktm tvl_board_window)
    set(TVL_LAYER_${_lib} 6)
endforeach()
set(TVL_LAYER_tvl_mainwin 7)

# Links between two window libraries of different folders that are still direct, each with the
# reason; every other sideways link is refused. Each of these is to become a port the main
# window hands over.
set(TVL_SIDE_LINKS
    "tvl_ktm->tvl_cadlink"           # the board reads the operation list and file names of the CAD link
    "tvl_board_window->tvl_reports") # the board window puts its pictures into the results document

# tvl_check_layers([TARGETS <t>...]): refuses every link among the given targets (default: every
# target that has a level) that goes up a level or sideways between window folders.
function(tvl_check_layers)
    cmake_parse_arguments(arg "" "" "TARGETS" ${ARGN})
    set(targets ${arg_TARGETS})
    if(NOT targets)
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
                if(NOT t_dir STREQUAL l_dir AND NOT "${t}->${l}" IN_LIST TVL_SIDE_LINKS)
                    message(FATAL_ERROR "${t} links ${l}, a library of the same level in another folder: "
                                        "a window library reaches another one through a port of the main window")
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
