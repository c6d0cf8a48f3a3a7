// Tests of the CAD kinds, the override file and the start-up link.
#include "cadlink/tvl_cadselect.h"
#include "testsupport/tvl_scratch.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <map>

namespace tvl::cad {
namespace {

using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Checks how an executable name, a saved setting, an override file or a desktop shortcut decides
// the linked CAD, its table row and its file extensions. Settings stands in for the program's
// stored options: a TCadSelect reads and writes the map through the ports, and the tests look at
// the map afterwards. Each test builds its own selector on a scratch folder that serves as the
// program folder, so the override file EXT/TIRVELO.CAD has to be written before the call that
// reads it.
struct Settings {
    std::map<std::string, std::string> values;
    // The lambdas capture this, so the Settings object must outlive the selector that uses its
    // ports; the tests declare it first for that reason.
    TCadSelectPorts ports()
    {
        TCadSelectPorts p;
        p.getSetting = [this](const std::string& k) { return values[k]; };
        p.setSetting = [this](const std::string& k, const std::string& v) { values[k] = v; };
        return p;
    }
};

struct KindRow {
    const char* name;
    const char* exe;
    TsetOfCAD kind;
};
class CadKindTest : public ::testing::TestWithParam<KindRow> {};
// The kind follows from the file name alone, whatever the folder, the letter case or a trailing
// .exe: "/opt/ac/AcAd" and "/opt/ac/acad.exe" both give AutoCAD. Unknown and empty names give
// emptyCAD.
TEST_P(CadKindTest, ExecutableNameGivesTheKind)
{
    ScratchDir d;
    TCadSelect c(d.dir(), {});
    EXPECT_EQ(c.LoadCADsystemSetDef(GetParam().exe), GetParam().kind);
}
INSTANTIATE_TEST_SUITE_P(Kinds, CadKindTest,
                         ::testing::Values(KindRow{"acad_lower", "/opt/ac/acad.exe", TsetOfCAD::AutoCAD},
                                           KindRow{"acad_mixed", "/opt/ac/AcAd", TsetOfCAD::AutoCAD},
                                           KindRow{"brand_bricscad", "/opt/b/BricsCAD.exe", TsetOfCAD::BricsCAD},
                                           KindRow{"ncad", "/opt/n/ncad.exe", TsetOfCAD::nanoCAD},
                                           KindRow{"zwcad", "/opt/z/ZWCAD", TsetOfCAD::ZWCAD},
                                           KindRow{"bridge", "/opt/tvl/tavrix", TsetOfCAD::TavrikCAD},
                                           KindRow{"unknown", "/usr/bin/gimp", TsetOfCAD::emptyCAD},
                                           KindRow{"empty", "", TsetOfCAD::emptyCAD}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CadSelect, ExtensionsFollowTheKind)
{
    ScratchDir d;
    TCadSelect c(d.dir(), {});
    c.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::GstarCAD);
    EXPECT_EQ(c.extCAD, ".DWG");
    EXPECT_EQ(c.cad_0000K_mask, "_????K.DWG");
    c.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::TavrikCAD);
    EXPECT_EQ(c.extCAD, ".FRW");
    c.ResetCAD();
    EXPECT_EQ(c.extCAD, ".???");
    EXPECT_EQ(c.cad_0000_mask, "_????.???");
    EXPECT_EQ(c.cad_0000K_mask, "_????K.???");
}

TEST(CadSelect, OverrideFileReplacesTheWholeTavrikRow)
{
    ScratchDir d;
    // The brand name is encoded in CP866 in the file, yet it is expected back in UTF-8, so the
    // reader has to convert it.
    std::string ini = "[CAD]\r\nCADBRANDNAME=" + UTF8ToCP866("Таврик-Про") +
                      "\r\nCADVER=abc\r\nCADEXEFILE=tvx.exe\r\nCADFULLEXEFILE=/opt/tvx/tvx.exe\r\nCADEXT=.TVX\r\n";
    writeFileBytes(d.file("EXT/TIRVELO.CAD"), ini);
    Settings s;
    TCadSelect c(d.dir(), s.ports());
    EXPECT_TRUE(c.SelectTavrik());
    const TCADdef& r = c.CADlist[int(TsetOfCAD::TavrikCAD)];
    EXPECT_EQ(r.CADbrandName, "Таврик-Про");
    // "abc" is not a number, so the version falls back to 1.0.
    EXPECT_DOUBLE_EQ(r.CADver, 1.0);
    // The executable name is stored in upper case although the file has it in lower case.
    EXPECT_EQ(r.CADexe, "TVX.EXE");
    EXPECT_EQ(r.CADNVXLoader, "");  // nothing of the built-in row survives
    EXPECT_EQ(c.extCAD, ".TVX");
    EXPECT_EQ(c.currCADsystem, TsetOfCAD::TavrikCAD);

    std::filesystem::remove(d.file("EXT/TIRVELO.CAD"));
    // False here does not mean failure: without the override file the built-in row is restored on
    // the same object, its program is expected in the program folder, and that path is saved as
    // the link.
    EXPECT_FALSE(c.SelectTavrik());
    EXPECT_EQ(c.CADlist[int(TsetOfCAD::TavrikCAD)].CADbrandName, "ТАВРИК");
    EXPECT_EQ(c.CADlist[int(TsetOfCAD::TavrikCAD)].CADfullExeFileName, d.dir() + "tavrix");
    EXPECT_EQ(s.values["CAD-system"], d.dir() + "tavrix");
    EXPECT_EQ(c.extCAD, ".FRW");
}

TEST(CadSelect, StartUpRestoresTheLinkAndSetsTheEnvironment)
{
    ScratchDir d;
    Settings s;
    s.values["CAD-system"] = "/opt/acad/acad";
    ::unsetenv("NORLITH-VX");
    TCadSelect c(d.dir(), s.ports());
    c.InitTIRVELO_CAD_OpenSCAD_ENV_REG();
    EXPECT_EQ(c.currCADsystem, TsetOfCAD::AutoCAD);
    EXPECT_EQ(c.current().CADfullExeFileName, "/opt/acad/acad");
    // The variable was removed before the selector was built, so a value inherited from the shell
    // cannot make this check pass.
    EXPECT_STREQ(std::getenv("NORLITH-VX"), "LOAD");
    EXPECT_TRUE(c.show_CAD_NOT_VALID_VERSION);
    EXPECT_EQ(c.OpenSCADlnk_exeName, d.dir() + "OpenSCAD/OpenSCAD");
}

TEST(CadSelect, EmptySettingWithOverrideMakesTavrikCurrentWithEmptyPath)
{
    ScratchDir d;
    // The file names no full path, and no link is saved either. The override file alone is enough
    // to make this kind current, with its path left empty.
    writeFileBytes(d.file("EXT/TIRVELO.CAD"), "[CAD]\r\nCADEXEFILE=tvx.exe\r\n");
    Settings s;
    TCadSelect c(d.dir(), s.ports());
    c.InitTIRVELO_CAD_OpenSCAD_ENV_REG();
    EXPECT_EQ(c.currCADsystem, TsetOfCAD::TavrikCAD);
    EXPECT_EQ(c.current().CADfullExeFileName, "");
}

}  // namespace
}  // namespace tvl::cad

namespace tvl::cad {
namespace {

TEST(CadSelect, ShortcutMapsByTheProgramItStarts)
{
    ScratchDir d;
    writeFileBytes(d.file("bin/acad"), "#!/bin/sh\n");
    // The Exec line carries arguments after the program; only the first part may end up as the
    // executable path. The file name has a space and Cyrillic letters, which must survive into the
    // saved setting.
    writeFileBytes(d.file("Мой чертёжник.desktop"), "[Desktop Entry]\nType=Application\nExec=" + d.file("bin/acad") +
                                                        " /p profile\nPath=" + d.file("work") + "\n");
    Settings s;
    TCadSelect c(d.dir(), s.ports());
    EXPECT_EQ(c.SetCADsystemDefinition(d.file("Мой чертёжник.desktop")), TsetOfCAD::AutoCAD);
    EXPECT_EQ(c.current().CADlnk, d.file("Мой чертёжник.desktop"));
    EXPECT_EQ(c.current().CADfullExeFileName, d.file("bin/acad"));
    EXPECT_EQ(c.current().CADlnkWorkDir, d.file("work"));
    // The setting keeps the shortcut itself and not the program behind it.
    EXPECT_EQ(s.values["CAD-system"], d.file("Мой чертёжник.desktop"));
}

}  // namespace
}  // namespace tvl::cad
