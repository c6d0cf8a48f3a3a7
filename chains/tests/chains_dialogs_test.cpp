// chains/tests/chains_dialogs_test.cpp: the windows of the chain and graph commands, offscreen.
#include "chains/dimschain_askuser_calcmodeselect.h"
#include "chains/tnvx_calcmodeselect_form.h"
#include "chains/tvl_bien_det_zag.h"
#include "chains/tvl_graphviz_form.h"
#include "chains_test_util.h"

#include "testsupport/tvl_qt_app.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace chains_test;

class Dialogs : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, so it is made ahead
    // of all tests of the suite.
    static void SetUpTestSuite() { tvl::testing::qtApp(); }
    /// Closes the next modal dialog as Esc does.
    static void escapeSoon(QDialog& d)
    {
        // The zero timer fires only once an event loop runs, that is inside the modal call that
        // follows, so escapeSoon must be called before ask or exec. Passing the dialog as context
        // cancels the timer if the dialog is destroyed first.
        QTimer::singleShot(0, &d, [&d] { d.reject(); });
    }
    // The chain takes the state and the box in its constructor, so both must be declared ahead of
    // it.
    tvl::TErrState state;
    tvl::testing::RecordingMessageBox box;
    tvl::TDimsChain chain{state, box};
};

struct AskCase {
    const char* name;
    // Button id in the method group; it is compared with _DeviationValues below.
    int item;
    bool tick;
    tvl::TDimChainCalcKind kind;
};
// The tick changes the result for item 2 alone, which turns from the MINMAX to the probabilistic
// kind. The other ticked cases show that a tick left in the box does not alter their kind.
const AskCase kAskCases[] = {
    {"limit_values", 0, false, tvl::ReverseTask_LimValues_MINMAX},
    {"mid_values", 1, true, tvl::ReverseTask_MidValues_MINMAX},
    {"deviations_without_box", 2, false, tvl::ReverseTask_DeviationValuesMINMAX},
    {"deviations_with_box", 2, true, tvl::ReverseTask_DeviationValuesprobability},
    {"box_kept_for_direct_task", 3, true, tvl::DirectTask_MINMAX_Tolerance_EQ},
    {"equal_grades", 4, false, tvl::DirectTask_MINMAX_Qualitet_EQ},
};
class AskKind : public Dialogs, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskKind, EscapeReturnsTheSelectedKind)
{
    const AskCase& c = GetParam();
    tvl::Tfrm_dimschain_askuser_calcmodeselect form;
    form.cbGAUSS->setEnabled(true);
    // The tick is set before the method is clicked, so the click has to work out the enabled
    // states from both.
    form.cbGAUSS->setChecked(c.tick);
    form.rgCalcMode->button(c.item)->click();
    EXPECT_EQ(form.cbGAUSS->isEnabled(), c.item == tvl::_DeviationValues);
    // The risk choice needs two things at once: the deviation method and the ticked box.
    EXPECT_EQ(form.rgLaplasRisk->isEnabled(), c.item == tvl::_DeviationValues && c.tick);
    escapeSoon(form);
    EXPECT_EQ(tvl::Func_NeedUserAskAbout_DimCalc(form, chain), c.kind);
    // Disabling the box must not clear it, so that the user's tick is still there on a return to
    // the deviation method.
    EXPECT_EQ(form.cbGAUSS->isChecked(), c.tick);
}
INSTANTIATE_TEST_SUITE_P(Chain, AskKind, ::testing::ValuesIn(kAskCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Dialogs, ProbabilisticChoicesReachTheChain)
{
    tvl::Tfrm_dimschain_askuser_calcmodeselect form;
    form.rgCalcMode->button(tvl::_DeviationValues)->click();
    form.cbGAUSS->setChecked(true);
    form.riskButtons->button(tvl::_0_1)->click();
    form.lambdaButtons->button(tvl::_EQPROBABILITY_)->click();
    escapeSoon(form);
    tvl::TKDimsChainRun run(chain);
    // This installs the dialog as the run's question. Calling the installed function shows the
    // form, returns the kind and stores the chosen risk and distribution in the chain.
    tvl::SetDialogAsker(run, form, chain);
    EXPECT_EQ(run.ptrFunc_NeedUserAskAbout_DimCalc(), tvl::ReverseTask_DeviationValuesprobability);
    EXPECT_EQ(chain.defaultLaplasRisk, tvl::_0_1);
    EXPECT_EQ(chain.defaultLambdaType, tvl::_EQPROBABILITY_);
}

TEST_F(Dialogs, RunoutPanelsFollowTheirToggles)
{
    tvl::Tfrm_BIEN_DET_ZAG form;
    // The two toggles are set to opposite states so that one test covers both sides: checked
    // enables the value field, unchecked enables the HKL class.
    form.BIEN_DET_MODE->setChecked(true);
    form.BIEN_ZAG_MODE->setChecked(false);
    form.show();
    EXPECT_EQ(form.BIEN_DET_MODE->text(), "Значение");
    EXPECT_TRUE(form.BIEN_DET_VALUE->isEnabled());
    EXPECT_FALSE(form.BIEN_DET_CLASS_HKL->isEnabled());
    EXPECT_EQ(form.BIEN_ZAG_MODE->text(), "Класс HKL");
    EXPECT_FALSE(form.BIEN_ZAG_VALUE->isEnabled());
    EXPECT_TRUE(form.BIEN_ZAG_CLASS_HKL->isEnabled());
    EXPECT_FALSE(form.lbl_BIEN_ZAG_VALUE->isEnabled());
    EXPECT_EQ(form.BIEN_ZAG_CLASS_HKL_items->checkedId(), 1);
    EXPECT_EQ(form.BIEN_PATRON_CLASS->checkedId(), 3);
    form.close();
}

TEST_F(Dialogs, CalcModeWindowColumnRule)
{
    tvl::TCalcModeSelect logic;
    // The logic is filled before the form is built on it, and the form then shows these settings.
    logic.cgSelectOpers = {{"005", true}, {"010", false}};
    logic.cbNomFree = true;
    tvl::Tfrm_calcmodeselect form(logic);
    form.show();
    EXPECT_TRUE(form.cbNomFree->isChecked());
    EXPECT_FALSE(form.sgSelectOpers->isEnabled());
    form.cbITfree->setChecked(true);
    EXPECT_TRUE(form.sgSelectOpers->isEnabled());
    // The table widget keeps its header apart, so its row 0 is the first operation, whereas row 0
    // of the logic's grid is the header. Column 2 is the grade, opened by cbITfree; column 1 stays
    // locked.
    EXPECT_TRUE(form.sgSelectOpers->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(form.sgSelectOpers->item(0, 1)->flags() & Qt::ItemIsEditable);
    // Row 1 is operation 010, which is unticked and therefore grey.
    EXPECT_EQ(form.sgSelectOpers->item(1, 0)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    // The edit is made in the widget alone; the last check of this test proves that closing
    // carries it into the logic, even when the window is left by Esc.
    form.sgSelectOpers->item(0, 2)->setText("12");
    escapeSoon(form);
    form.exec();
    // Nominals and grades together give 9.
    EXPECT_EQ(logic.calcmodeselect_STATUS, 9);
    EXPECT_EQ(logic.calcmodeselect_OPERS_msg, " 005");
    EXPECT_EQ(logic.Get_ITfree_calcmodeselect("005"), "12");
}

TEST_F(Dialogs, GraphChoiceAndCancel)
{
    tvl::TGraphVizPorts ports;
    tvl::TGraphVizLauncher launcher("/opt/tvl", ports, box);
    tvl::Tfrm_GraphViz form(launcher);
    EXPECT_TRUE(form.sbConfig->toolTip().endsWith("/opt/tvl/GraphViz/Tirvelo_GraphViz"));
    // The clicks are queued and run inside the modal loop of ask, where btLoad ends the dialog
    // with a choice.
    QTimer::singleShot(0, &form, [&form] {
        form.graphButtons->button(1)->click();
        form.rgEXTlist->button(1)->click();
        form.btLoad->click();
    });
    const auto choice = form.ask({"Граф отклонений расположения", "Граф размерных связей по направлению 0"});
    ASSERT_TRUE(choice.has_value());
    // The graph is returned as a zero-based index into the list passed in, so 1 is the second
    // entry; the format comes back as its text.
    EXPECT_EQ(choice->first, 1);
    EXPECT_EQ(choice->second, "svg");
    // The same form is asked again after a successful choice, so an answer left over from the
    // first round would be noticed here.
    escapeSoon(form);
    EXPECT_FALSE(form.ask({"Граф отклонений расположения"}).has_value());
}

}  // namespace
