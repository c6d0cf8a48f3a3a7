// Test of the CAD export window over its logic (offscreen).
#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "model/tvl_oper.h"
#include "testsupport/tvl_scratch.h"

#include "testsupport/tvl_qt_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>

#include <deque>
#include <map>

namespace tvl::cad {
namespace {

using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Drives the CAD windows offscreen through their real widgets and checks both what they show and
// what they change in the logic and on disk. The export window sits on a chain in which each
// object takes the one before it: TCadSelect, TNvx, TCADinterface, then the form. Two tests
// prepare the logic first and then load the operation list into the window. Questions, warnings,
// options and program starts pass through ports, which the tests replace with lambdas. A
// QApplication must exist before any widget, so qtApp() comes first.
TEST(CadInterfaceForm, ListAndEnablesFollowTheLogic)
{
    tvl::testing::qtApp();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    cad.currCADsystem = TsetOfCAD::AutoCAD;
    cad.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::AutoCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/shaft.TVLq")), {});
    nvx.Last_TVL_CALC_MODE = 2;
    writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.DIM"), " ((\"NOP\" . -1000 ))\r\n ((\"NOP\" . 10 ))\r\n");
    writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.CTR"), "");
    // Ten bytes, the size the file label has to show further down.
    writeFileBytes(d.file("proj/shaft.DWG"), "0123456789");
    TCADinterface logic(nvx, {});
    ASSERT_EQ(logic.PrepareCADexport_importForm(ModelExportMODE), 0);
    Tfrm_CADinterface form(logic);
    form.LoadOperationList();
    // The dimension file names two operations, the part and 10; the third row is the batch entry.
    ASSERT_EQ(form.RGOperations->count(), 3);
    EXPECT_EQ(form.RGOperations->item(1)->text(), QStringLiteral("Оп. 10"));
    EXPECT_TRUE(form.RGExportMode->button(irbOnlyDims)->isEnabled());  // the part drawing exists
    EXPECT_TRUE(form.lbDWGfileInfo->text().contains(QStringLiteral("(10 байт)")));
    // Changing the row signals the form at once, so the logic's selection and the buttons can be
    // checked on the next lines. Rows count from zero, and row 1 is operation 10.
    form.RGOperations->setCurrentRow(1);
    EXPECT_EQ(logic.selected, 1);
    EXPECT_FALSE(form.RGExportMode->button(irbOnlyDims)->isEnabled());  // no drawing of operation 10
    EXPECT_FALSE(form.RGExportMode->button(irbCADAPI)->isEnabled());
    form.UpdateImage_on_Panel_Import_ExportToCAD();
    // The caption takes in the name of the chosen CAD system.
    EXPECT_EQ(form.BExportToCAD->text(), QStringLiteral("Загрузка в AutoCAD"));
}

/// The drawing and template controls of the export window, each after the user's answer.
TEST(CadInterfaceForm, DrawingAndTemplateControlsAskThenAct)
{
    tvl::testing::qtApp();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    cad.currCADsystem = TsetOfCAD::AutoCAD;
    cad.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::AutoCAD);
    int starts = 0;
    TProcessPorts pp;
    // Counts the start and reports success without running a program.
    pp.startDetached = [&starts](const std::string&, const std::vector<std::string>&, const std::string&) {
        ++starts;
        return true;
    };
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/shaft.TVLq")), pp);
    nvx.Last_TVL_CALC_MODE = 2;
    writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.DIM"), " ((\"NOP\" . -1000 ))\r\n ((\"NOP\" . 10 ))\r\n");
    writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.CTR"), "");
    writeFileBytes(d.file("proj/shaft.DWG"), "part");
    writeFileBytes(d.file("tmpl.DWT"), "template");
    std::map<std::string, std::string> options;
    std::vector<std::string> asked;
    std::deque<int> answers;
    TCADinterfacePorts ports;
    ports.ask = [&](const std::string&, const std::string& t, bool) {
        asked.push_back(t);
        // Queued answers are used up in order, and an empty queue means Yes, so a test only has to
        // queue its refusals.
        const int a = answers.empty() ? mrYes : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    };
    // Reading an option that was never set creates it as an empty string, so the form sees no
    // template until one is chosen.
    ports.getOption = [&](const std::string& k) { return options[k]; };
    ports.setOption = [&](const std::string& k, const std::string& v) { options[k] = v; };
    TCADinterface logic(nvx, ports);
    ASSERT_EQ(logic.PrepareCADexport_importForm(ModelExportMODE), 0);
    Tfrm_CADinterface form(logic);
    form.LoadOperationList();

    // A double click on the drawing's name deletes the part drawing.
    QTest::mouseDClick(form.lbDWGname, Qt::LeftButton);
    // Exactly one question for the double click; the assertion also guards the index on the next
    // line.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Будет проведено удаление существующего CAD-файл проекта:\r" + d.file("proj/") + "shaft.DWG");
    // The Yes really removes the file, and the label checked next must already say so without a
    // reload by the test.
    EXPECT_FALSE(std::filesystem::exists(d.file("proj/shaft.DWG")));
    EXPECT_TRUE(form.lbDWGfileInfo->text().contains(QStringLiteral("(не найден)!")));

    // The template is chosen, then copied to the drawing of operation 10 (a new file).
    form.CbUseProjectDWT->setChecked(true);
    // Answers with a fixed path at once, so the test does not wait for a user to pick a file.
    form.chooseTemplateFile = [&](const QString&) { return QString::fromStdString(d.file("tmpl.DWT")); };
    // Clicking a disabled button does nothing in Qt, so this stops the test here rather than at a
    // puzzling failure below.
    ASSERT_TRUE(form.sbDWTselect->isEnabled());
    form.sbDWTselect->click();
    // The choice is stored through the option port as well as shown in the label.
    EXPECT_EQ(options["PROJECTDWTFILE"], d.file("tmpl.DWT"));
    EXPECT_EQ(form.lbDWTfile->text().toStdString(), d.file("tmpl.DWT"));
    form.RGOperations->setCurrentRow(1);
    ASSERT_TRUE(form.spDWTcopyToOper->isEnabled());
    form.spDWTcopyToOper->click();
    // rfind with position 0 is a starts-with test: 0 means the text begins with this sentence. The
    // wording is the one for a new file, since operation 10 has no drawing yet.
    EXPECT_EQ(
        asked.back().rfind("Будет проведено копирование шаблона проекта с созданием нового CAD-файл проекта:\r", 0),
        0u);
    // The target name comes from the selected row: operation 10 of shaft gives shaft_0010.DWG,
    // with the template's content.
    EXPECT_EQ(tvl::testing::readFileBytes(d.file("proj/shaft_0010.DWG")), "template");
    EXPECT_EQ(form.RGOperations->currentRow(), 1) << "the selection is kept";

    // A double click on the template's name asks before the CAD opens it; No starts nothing.
    answers = {mrNo};
    QTest::mouseDClick(form.lbDWTfile, Qt::LeftButton);
    EXPECT_EQ(asked.back(), "Будет проведена загрузка шаблона проекта в CAD-систему:\r" + d.file("tmpl.DWT"));
    // The counter runs from the start of the test, so this also shows that the deletion and the
    // copy launched nothing.
    EXPECT_EQ(starts, 0);
}

/// A long project root name is said through the program's messages, not a box of its own.
TEST(CadInterfaceForm, LongRootNameIsSaidThroughTheWarningPort)
{
    tvl::testing::qtApp();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    cad.currCADsystem = TsetOfCAD::AutoCAD;
    // 46 letters without the extension, one more than the 45 the message allows.
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/" + std::string(46, 'a') + ".TVLq")), {});
    std::vector<std::string> warnings;
    TCADinterfacePorts ports;
    ports.warn = [&](const std::string&, const std::string& t) { warnings.push_back(t); };
    TCADinterface logic(nvx, ports);
    Tfrm_CADinterface form(logic);
    form.show();
    // One warning exactly, so showing the window does not repeat it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Длина имени файла TVLx-проекта превышает 45 символов.", 0), 0u);
}

TEST(LoadExpCadForm, AllOperationsTicksEveryBoxLoadsAndClears)
{
    tvl::testing::qtApp();
    ScratchDir d;
    writeFileBytes(d.file("p.expCAD"), "((\"NOP\" . 20 )(\"NR\" . 7 ))\r\n((\"NOP\" . -20 )(\"NR\" . 8 ))\r\n");
    TStringGridModel g(18, 3);
    g.setCell(1, 1, "20");
    Tload_expCAD_file form;
    form.Set_TargetGrid_and_expCAD_fileName(&g, d.file("p.expCAD"));
    // Two records in the file give two operation boxes, and box 0 in front of them stands for all
    // operations.
    ASSERT_EQ(form.cgLoad_expCAD.size(), 3u);
    EXPECT_EQ(form.cgLoad_expCAD[2]->text(), QStringLiteral("20K"));
    form.cgLoad_expCAD[0]->setChecked(true);
    TTechGridOps ops;
    form.bbLoad_expCADClick(ops);
    // The operations are listed by label, so -20 from the file appears as "20K".
    EXPECT_EQ(form.operList, (std::vector<std::string>{"20", "20K"}));
    EXPECT_TRUE(form.cgLoad_expCAD[1]->isChecked());
    // Box 0 is cleared by the load while the box of an operation stays ticked.
    EXPECT_FALSE(form.cgLoad_expCAD[0]->isChecked());
    form.Clear_expCAD_fileName();
    // Clearing deletes the file on disk as well as dropping its name.
    EXPECT_FALSE(std::filesystem::exists(d.file("p.expCAD")));
}

TEST(EtTemplateForm, FaultyCellIsPaintedYellow)
{
    tvl::testing::qtApp();
    ScratchDir d;
    // The test never writes this file, so the values and the DEFAULT name checked below appear
    // without a stored library.
    TETPLibrary lib(d.file("TIRVELO.ETT"));
    TETTtable table{};
    TETTemplateEditor ed(lib, table, {});
    Tfrm_ETtemplate form(ed);
    form.show();
    EXPECT_EQ(form.GETP->item(1, 0)->text(), QStringLiteral("13"));
    form.GETP->item(1, 4)->setText(QStringLiteral("99"));
    // The marks count from one and the widget's cells from zero, so the cell at row 1, column 4 is
    // mark [2][5].
    EXPECT_EQ(ed.GETP.marks[2][5], 1);
    EXPECT_EQ(form.GETP->item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(form.lblETPTABLENAME->text(), QStringLiteral("DEFAULT"));
}

TEST(CadSelectForm, ButtonsFollowTheLink)
{
    tvl::testing::qtApp();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    Tfrm_cadselect form(cad);
    // With no CAD linked there is nothing to test-run.
    EXPECT_FALSE(form.BTestExecCADsystem->isEnabled());
    cad.SetCADsystemDefinition("/opt/zw/zwcad");
    // The test changes the selector directly, so it calls for a refresh of the window after each
    // change.
    form.UpDateAllCADselectForm();
    EXPECT_TRUE(form.BBtnResetselectCAD->isEnabled());
    EXPECT_EQ(form.CADfileName->text(), QStringLiteral("/opt/zw/zwcad"));
    // The brand is worked out from the path; the test creates no such program.
    EXPECT_EQ(form.CADsysemBrandName->text(), QStringLiteral("ZWCAD"));
    EXPECT_TRUE(form.mAutoLISP->isReadOnly());
    EXPECT_TRUE(form.mAutoLISP->toPlainText().contains(QStringLiteral("Запуск от имени Администратора")));
    // TAVRIK shows its own picture; no CAD shows none.
    cad.SelectTavrik();
    form.UpDateAllCADselectForm();
    EXPECT_FALSE(form.ImCAD->pixmap().isNull());
    // Resetting after a picture was shown checks that the old one is removed and not left on the
    // label.
    cad.ResetCAD();
    form.UpDateAllCADselectForm();
    EXPECT_TRUE(form.ImCAD->pixmap().isNull());
}

}  // namespace
}  // namespace tvl::cad
