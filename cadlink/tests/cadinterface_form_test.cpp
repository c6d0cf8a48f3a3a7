// Test of the CAD export window over its logic (offscreen).
#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "model/tvl_oper.h"
#include "cadlink/tests/cadlink_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QTableWidget>

namespace tvl::cad {
namespace {

using testing::ScratchDir;
using testing::writeFile;

QApplication& app()
{
    static int argc = 1;
    static char name[] = "cadlink_form_test";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: destroying it in the exit handlers is not safe.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(CadInterfaceForm, ListAndEnablesFollowTheLogic)
{
    app();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    cad.currCADsystem = TsetOfCAD::AutoCAD;
    cad.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::AutoCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/shaft.TVLq")), {});
    nvx.Last_TVL_CALC_MODE = 2;
    writeFile(d.file("proj/TVLs.tmp/TIRVELO.DIM"), " ((\"NOP\" . -1000 ))\r\n ((\"NOP\" . 10 ))\r\n");
    writeFile(d.file("proj/TVLs.tmp/TIRVELO.CTR"), "");
    writeFile(d.file("proj/shaft.DWG"), "0123456789");
    TCADinterface logic(nvx, {});
    ASSERT_EQ(logic.PrepareCADexport_importForm(ModelExportMODE), 0);
    Tfrm_CADinterface form(logic);
    form.LoadOperationList();
    ASSERT_EQ(form.RGOperations->count(), 3);
    EXPECT_EQ(form.RGOperations->item(1)->text(), QStringLiteral("Оп. 10"));
    EXPECT_TRUE(form.RGExportMode->button(irbOnlyDims)->isEnabled());  // the part drawing exists
    EXPECT_TRUE(form.lbDWGfileInfo->text().contains(QStringLiteral("(10 байт)")));
    form.RGOperations->setCurrentRow(1);
    EXPECT_EQ(logic.selected, 1);
    EXPECT_FALSE(form.RGExportMode->button(irbOnlyDims)->isEnabled());  // no drawing of operation 10
    EXPECT_FALSE(form.RGExportMode->button(irbCADAPI)->isEnabled());
    form.UpdateImage_on_Panel_Import_ExportToCAD();
    EXPECT_EQ(form.BExportToCAD->text(), QStringLiteral("Загрузка в AutoCAD"));
}

TEST(LoadExpCadForm, AllOperationsTicksEveryBoxLoadsAndClears)
{
    app();
    ScratchDir d;
    writeFile(d.file("p.expCAD"), "((\"NOP\" . 20 )(\"NR\" . 7 ))\r\n((\"NOP\" . -20 )(\"NR\" . 8 ))\r\n");
    TStringGridModel g(18, 3);
    g.setCell(1, 1, "20");
    Tload_expCAD_file form;
    form.Set_TargetGrid_and_expCAD_fileName(&g, d.file("p.expCAD"));
    ASSERT_EQ(form.cgLoad_expCAD.size(), 3u);
    EXPECT_EQ(form.cgLoad_expCAD[2]->text(), QStringLiteral("20K"));
    form.cgLoad_expCAD[0]->setChecked(true);
    TTechGridOps ops;
    form.bbLoad_expCADClick(ops);
    EXPECT_EQ(form.operList, (std::vector<std::string>{"20", "20K"}));
    EXPECT_TRUE(form.cgLoad_expCAD[1]->isChecked());
    EXPECT_FALSE(form.cgLoad_expCAD[0]->isChecked());
    form.Clear_expCAD_fileName();
    EXPECT_FALSE(std::filesystem::exists(d.file("p.expCAD")));
}

TEST(EtTemplateForm, FaultyCellIsPaintedYellow)
{
    app();
    ScratchDir d;
    TETPLibrary lib(d.file("TIRVELO.ETT"));
    TETTtable table{};
    TETTemplateEditor ed(lib, table, {});
    Tfrm_ETtemplate form(ed);
    form.show();
    EXPECT_EQ(form.GETP->item(1, 0)->text(), QStringLiteral("13"));
    form.GETP->item(1, 4)->setText(QStringLiteral("99"));
    EXPECT_EQ(ed.GETP.marks[2][5], 1);
    EXPECT_EQ(form.GETP->item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(form.lblETPTABLENAME->text(), QStringLiteral("DEFAULT"));
}

TEST(CadSelectForm, ButtonsFollowTheLink)
{
    app();
    ScratchDir d;
    TCadSelect cad(d.file("sys/"), {});
    Tfrm_cadselect form(cad);
    EXPECT_FALSE(form.BTestExecCADsystem->isEnabled());
    cad.SetCADsystemDefinition("/opt/zw/zwcad");
    form.UpDateAllCADselectForm();
    EXPECT_TRUE(form.BBtnResetselectCAD->isEnabled());
    EXPECT_EQ(form.CADfileName->text(), QStringLiteral("/opt/zw/zwcad"));
    EXPECT_EQ(form.CADsysemBrandName->text(), QStringLiteral("ZWCAD"));
}

}  // namespace
}  // namespace tvl::cad
