// mainwin/tests/calc_mode_filter_workflow_test.cpp: the per-operation calculation modes chosen in
// their dialog reach the core: the technology table written for the run marks the nominals of the
// chosen operation for calculation ("*"), and of no other one; a project read afterwards is written
// without the marks of the one before.
#include "mainwin/tests/workbench.h"

#include "mainwin/tvl_mainform_edit.h"
#include "model/tvl_calcmodeselect.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// The lines of the run's technology table that carry a calculation mark, and their operations.
std::vector<std::string> markedOperations(Workbench& w)
{
    std::vector<std::string> out;
    for (const std::string& line : readFileLines(w.work() + "TIRVELO.TTR"))
        if (line.find('*') != std::string::npos) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

TEST(CalcModeFilter, ChosenOperationsNominalsAreMarkedForTheCoreUntilAnotherProjectIsRead)
{
    Workbench w;
    const std::string f = w.openSample();
    std::string chosen;
    editModule(*w.form)->execCalcMode = [&](Tfrm_calcmodeselect&) {
        TCalcModeSelect& s = editModule(*w.form)->cmds.calcModeSelect;
        if (s.cgSelectOpers.size() < 2) return 2;
        s.cbNomFree = true;
        s.cgSelectOpers.back().checked = true;
        chosen = s.cgSelectOpers.back().text;
        s.FormClose();
        return 6;
    };
    editModule(*w.form)->bbSelectCalcModeClick();
    ASSERT_FALSE(chosen.empty()) << "the sample offers its operations";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(w.trigger("MakeCalc_0"));
        const std::vector<std::string> marked = markedOperations(w);
        EXPECT_FALSE(marked.empty()) << "round " << round << ": the chosen operation " << chosen << " is marked";
        for (const std::string& op : marked) EXPECT_EQ(op, chosen) << "round " << round;
    }

    // The project read again starts without the selection.
    w.form->setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    w.form->actOpen()->trigger();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(markedOperations(w).empty());
}

}  // namespace
