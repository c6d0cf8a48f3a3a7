// Tests of the stage-template editor's commands.
#include "cadlink/tvl_ettemplate_editor.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <map>

namespace tvl::cad {
namespace {

using tvl::testing::ScratchDir;

// Runs the template editor against a library in a scratch folder, with project options, warnings
// and the confirmation answer held in fixture members instead of a real project or dialog. The
// tests open the form with FormShow, change cells or the chosen template, then look at the grid,
// the options map, the stage table or the library file.
struct EditorFixture : public ::testing::Test {
    ScratchDir d;
    TETPLibrary lib{d.file("TIRVELO.ETT")};
    TETTtable table{};
    std::map<std::string, std::string> options;
    std::vector<std::string> warnings;
    bool yes = true;
    // Members are initialised in declaration order, so ports() runs after the objects its lambdas
    // reach through this have been built; keep ed below them.
    TETTemplateEditor ed{lib, table, ports()};
    TETTemplateEditorPorts ports()
    {
        TETTemplateEditorPorts p;
        p.getOption = [this](const std::string& k) { return options[k]; };
        p.setOption = [this](const std::string& k, const std::string& v) { options[k] = v; };
        p.warn = [this](const std::string& t) { warnings.push_back(t); };
        p.confirm = [this](const std::string&) { return yes; };
        return p;
    }
};

TEST_F(EditorFixture, OpensOnTheDefaultAndCreatesTheLibrary)
{
    ed.FormShow();
    EXPECT_EQ(ed.lblETPTABLENAME, "DEFAULT");
    EXPECT_EQ(ed.GETP.cells[2][1], "13");
    EXPECT_EQ(warnings.size(), 1u);  // the library was missing
    EXPECT_TRUE(std::filesystem::exists(d.file("TIRVELO.ETT")));
}

TEST_F(EditorFixture, DamagedProjectTemplateShowsTheDefaultAndKeepsTheOption)
{
    // Two values instead of the 55 a template needs.
    options["ETPTABLE"] = "1,2";
    ed.FormShow();
    EXPECT_EQ(ed.GETP.cells[2][1], "13");
    EXPECT_EQ(options["ETPTABLE"], "1,2");
    EXPECT_EQ(warnings.front().rfind("Шаблон параметров этапов обработки поврежден!", 0), 0u);
}

TEST_F(EditorFixture, SaveWithEmptyComboUsesTheLabelNameAndNewNameCreatesSection)
{
    ed.FormShow();
    ASSERT_TRUE(ed.btSaveToSystemClick());
    // The combo text is still empty here, so the name in the label, DEFAULT, becomes the section.
    EXPECT_EQ(lib.ReadTemplate("DEFAULT").substr(0, 11), "13,17,12.5,");
    ed.comboText = "Втулки";
    ed.EditCell(2, 1, "12");
    ASSERT_TRUE(ed.btSaveToSystemClick());
    EXPECT_EQ(lib.ReadTemplate("Втулки").substr(0, 3), "12,");
    std::vector<std::string> names;
    lib.LoadNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT", "Втулки"}));
}

TEST_F(EditorFixture, FaultyCellBlocksStoringIntoTheProject)
{
    ed.FormShow();
    // Column 5 holds Zmin, whose upper limit is 10, so 11 marks the cell and both save paths
    // return false.
    ed.EditCell(2, 5, "11");
    EXPECT_EQ(ed.GETP.marks[2][5], 1);
    EXPECT_FALSE(ed.btStoreToProjectClick());
    EXPECT_FALSE(ed.btSaveToSystemClick());
    EXPECT_TRUE(options["ETPTABLE"].empty());
    ed.EditCell(2, 5, "0.0");
    ASSERT_TRUE(ed.btStoreToProjectClick());
    EXPECT_EQ(options["ETPTABLENAME"], "DEFAULT");
    EXPECT_FLOAT_EQ(table[2].Zmin, 0.0f);
}

TEST_F(EditorFixture, MissingLibraryTemplateFallsBackWithoutChangingTheGrid)
{
    lib.WriteTemplate("Пустой", "");
    ed.FormShow();
    ed.EditCell(2, 1, "10");
    ed.cmbETPLIBRARYSelect(0);
    // The empty template puts the default into sETPTABLE, but the grid keeps the typed 10 rather
    // than the default 13.
    EXPECT_EQ(ed.GETP.cells[2][1], "10");
    EXPECT_EQ(ed.sETPTABLE, _default_ETT_template);
}

}  // namespace
}  // namespace tvl::cad
