// board/tests/ktm_generated_project.h: a work folder of a stepped shaft machined in 100
// operations (the blank, operation 10, then operations 20..990 each turning both faces and both
// diameters again), written with the main program's fixture writer for a command-2 run of the
// core, which writes its sketches (contour and dimension files) for the board.
#pragma once

#include <filesystem>
#include <string>

#include "tools/fixtures/tvl_fixtures.h"

namespace ktmtest {

inline bool writeHundredOperationShaft(const std::filesystem::path& folder)
{
    using namespace tvl_fixtures;
    WorkFolder w;
    w.projectName = "SHAFT100";
    w.command = 2;
    w.options = {{"OPTIONS", "PRINCHEM", "0"},
                 {"NORLITH-VX", "CONTOUR_MAKE", "1"},
                 {"NORLITH-VX", "CONTOUR_SEQ0", "-4,1,5,2,6,3"},
                 {"NORLITH-VX", "DIM_MAKE", "1"}};
    w.roots = {{1, "ЛВ", 1}, {4, "ОСЬ", 2}};
    w.tkr = {{"1", "2", "ПР", "1", "30", "0.1", "-0.1"},
             {"1", "3", "ПР", "1", "100", "0", "-0.3"},
             {"4", "5", "ВАЛ", "2", "D40", "0", "-0.05"},
             {"4", "6", "ВАЛ", "2", "D30h9"}};
    w.ttr = {{"", "", "", "1", "2", "", "36", "0.5", "-0.5"},
             {"", "", "", "1", "3", "", "104", "0.8", "-0.8"},
             {"", "", "", "4", "5", "", "D44", "0.5", "-0.5"},
             {"", "", "", "4", "6", "", "D34", "0.5", "-0.5"},
             {"10", "", "", "3", "1", "", "", "", "", "h12", "0.3"}};
    for (int k = 0; k < 98; ++k) {
        const std::string op = std::to_string(20 + 10 * k);
        w.ttr.push_back({op, "", "", "1", "3", "", "", "", "", "h11", "0.01"});
        w.ttr.push_back({op, "", "", "1", "2", "", "", "", "", "h11", "0.01"});
        w.ttr.push_back({op, "", "", "4", "5", "", "", "", "", "h9", "0.01"});
        w.ttr.push_back({op, "", "", "4", "6", "", "", "", "", "h9", "0.01"});
    }
    return !writeWorkFolder(folder, w).has_value();
}

}  // namespace ktmtest
