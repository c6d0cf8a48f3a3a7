// mainwin/tests/calc_mode_filter_workflow_test.cpp: the per-operation calculation modes chosen in
// their dialog reach the core: the technology table written for the run marks the nominals of the
// chosen operation for calculation ("*"), and of no other one; a project read afterwards is written
// without the marks of the one before; with the minimum allowances taken from the operation, a row
// of the chosen operation that ends on an axis of the drawing is written with none.
#include "mainwin/tests/workbench.h"

#include "mainwin/tvl_mainform_edit.h"
#include "model/tvl_calcmodeselect.h"
#include "servicebase/tvl_text.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <map>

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
    w.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    w.form->actOpen()->trigger();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(markedOperations(w).empty());
}

/// The sample with a second axis 101 of the shaft, placed from the main axis in the drawing and
/// reached by operation 20.
std::string sampleWithSecondAxis(Workbench& w)
{
    std::string text = readFileBytes(std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/shaft_1251.TVLq");
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const auto after = [&](const std::string& line, const std::string& added) {
        const std::size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) text.insert(at + line.size(), added);
    };
    after("surfsLIST=1, 2, 3, 4, 5, 100", ", 101");
    after("100=4, 1, , , 0, 0, 60, 0, , , , , , *", eol + "101=4, 1, , , 0, 5, 60, 5, , , , , , *");
    after("5*=1, 3, 31, 0.1, -0.1, , , , , , ", eol + "6=100, 101, 5, 0.05, -0.05, , , , , , ");
    after("*6=20, , , , 100, 2, , , , 10, 0.2, , , , , , ", eol + "7=20, , , , 100, 101, , , , 10, 0.2, , , , , , ");
    const std::string f = w.project("axis_1251.TVLq");
    EXPECT_TRUE(writeFileBytes(f, text));
    return f;
}

/// Minimum allowance of each row of the run's technology table by its operation and end surface.
std::map<std::string, std::string> allowances(Workbench& w)
{
    const auto field = [](const std::string& line, std::size_t from, std::size_t width) {
        return line.size() > from ? std::string(tvl::trimBlanks(line.substr(from, width))) : std::string();
    };
    std::map<std::string, std::string> out;
    // Fixed fields: operation 10, base 4, runout 10, start 4, end 4, direction 2, nominal 11,
    // deviations 7 and 7, grade 4, minimum allowance 11.
    for (const std::string& line : readFileLines(w.work() + "TIRVELO.TTR"))
        out[field(line, 0, 10) + "/" + field(line, 28, 4)] = field(line, 63, 11);
    return out;
}

TEST(CalcModeFilter, RowOfTheChosenOperationEndingOnAnAxisIsWrittenWithoutAllowance)
{
    Workbench w;
    const std::string f = sampleWithSecondAxis(w);
    w.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    w.form->actOpen()->trigger();
    bool offered = false;
    editModule(*w.form)->execCalcMode = [&](Tfrm_calcmodeselect&) {
        TCalcModeSelect& s = editModule(*w.form)->cmds.calcModeSelect;
        s.cbNomFree = false;
        s.cbZminFree = true;
        s.sgSelectOpers = {{"Операция", "Zmin", "Квалитет"}};
        for (TCheckItem& item : s.cgSelectOpers) {
            item.checked = item.text == "20";
            offered = offered || item.checked;
            s.sgSelectOpers.push_back({item.text, "0.7", ""});
        }
        s.FormClose();
        return 6;
    };
    editModule(*w.form)->bbSelectCalcModeClick();
    ASSERT_TRUE(offered) << "operation 20 is offered";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(w.trigger("MakeCalc_0"));
        const std::map<std::string, std::string> z = allowances(w);
        ASSERT_TRUE(z.count("20/101")) << "round " << round << ": the row ending on the axis is written";
        EXPECT_EQ(z.at("20/101"), "") << "round " << round;
        EXPECT_EQ(z.at("20/4"), "0.7") << "round " << round << ": the operation's other row takes its allowance";
        EXPECT_EQ(z.at("10/5"), "0.3") << "round " << round << ": an operation not chosen keeps its own";
    }
}

}  // namespace
