// Test of the CAD export window over its logic (offscreen).
#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tests/cadlink_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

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

}  // namespace
}  // namespace tvl::cad
