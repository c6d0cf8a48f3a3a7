// exchange/tests/project_roundtrip_test.cpp: a sample project (model sections in code page 1251,
// option sections in 866) read and saved again, the load protocol, the template, and the transfers.
#include "model/tvl_project_check.h"
#include "model/tests/model_test_access.h"
#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "model/tests/model_test_support.h"
#include "model/tvl_model.h"
#include "servicebase/tvl_codepage.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

const std::string kSample = std::string(TVL_TESTDATA_DIR) + "/projects/shaft_1251.TVLq";

/// One application's worth of project state around a scratch copy of the program folder.
struct Project {
    // The order of the members matters: the options take the addresses of the record, colours and
    // message service, the locks and project options refer to the options, and the model gets
    // pointers to all of these. Each must be constructed before the one that uses it, and the
    // model must be destroyed first.
    ScratchDir dir{"project"};
    TTirvelo record;
    TKtmColorState colors;
    Messages messages;
    TOptionsTable options{&record, &colors, &messages.service};
    TModelConfig locks{options};
    TProjectOptions projectOptions{options, locks};
    RecordingView view;
    TTvlModel model{{&messages.service, &locks, &projectOptions, &view, nullptr}};

    Project()
    {
        // The template is copied too, so a test may change or remove it without touching the
        // source tree. The model finds it through the system folder set below.
        std::filesystem::create_directories(dir.path() / "EXT");
        tvl::testing::copyFile(std::string(TVL_SOURCE_DIR) + "/data/EXT/TIRVELO_TVLq.INI",
                               dir.file("EXT/TIRVELO_TVLq.INI"));
        model.setSystemDir(dir.path().string() + "/");
    }
    std::string copySample(const std::string& name = "shaft_1251.TVLq")
    {
        const std::string f = dir.file(name);
        tvl::testing::copyFile(kSample, f);
        // The record is told the project file here, but nothing is read yet. Tests that build
        // their own file have to call setProjectFile themselves.
        record.setProjectFile(f);
        return f;
    }
};

// A save writes the running program's version into the file, so the expected bytes need the same
// text between the key and the line end. The key must be present in the bytes, because its
// position is used directly.
std::string withCurrentVersion(std::string bytes)
{
    const std::string key = "SYSTEMVERSION=A'TIRVELO-Q ";
    const auto p = bytes.find(key);
    const auto e = bytes.find("\r\n", p);
    return bytes.replace(p + key.size(), e - p - key.size(), GetTIRVELOversion());
}

TEST(ProjectRoundTrip, ReadAndSavedAgainIsByteIdentical)
{
    Project p;
    const std::string f = p.copySample();
    // The expected bytes are taken before the first read, so they cannot depend on anything the
    // model does to the file.
    const std::string before = withCurrentVersion(readFileBytes(f));
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(readFileBytes(f), readFileBytes(kSample)) << "reading must not rewrite the file";
    EXPECT_EQ(p.model.errors().errorCount(), 0) << p.model.errors().PrintAllErrors();
    // The file as read, byte for byte, with the save's record at its end.
    ASSERT_EQ(p.model.SaveTVLtTables(f), 0);
    EXPECT_EQ(readFileBytes(f), WithSaveRecord(before));
    EXPECT_EQ(SaveRecordOf(readFileBytes(f)), TSaveRecord::whole);
    // and once more, from the saved file: one record, the body unchanged
    Project q;
    // The second project starts from an empty model but works on the file in the first one's
    // scratch folder, so p has to live until the end of the test. Comparing with the same expected
    // bytes shows that the old save record is replaced and not followed by a second one.
    q.record.setProjectFile(f);
    ASSERT_EQ(q.model.Read_TVLT_file(f), 0);
    ASSERT_EQ(q.model.SaveTVLtTables(f), 0);
    EXPECT_EQ(readFileBytes(f), WithSaveRecord(before));
}

TEST(ProjectRoundTrip, ModelHoldsTheRowsAsTheFileHasThem)
{
    Project p;
    const std::string f = p.copySample();
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    TTvlModel& m = p.model;
    EXPECT_EQ(m.codePage().ModelCodePage(), _CP1251_);
    // Rows of these arrays count from 1, and cell 0 holds the comment mark, so the commented rows
    // are part of the counts.
    EXPECT_EQ(m.surfaces().surfsPARAMarr().count(), 6);
    EXPECT_EQ(m.codePage().FromModelCodePageToUTF8(m.surfaces().surfsPARAMarr()[3][iSURF_TYPE]), "ВАЛ");
    EXPECT_EQ(m.surfaces().surfsPARAMarr()[4][iSURF_ROUGH], "10..20;35");
    EXPECT_EQ(m.dimensions().dimsPARAMarr().count(), 5);
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[5][0], "*");
    // The tag is held in 866, while the surface type above is held in the model's code page, 1251
    // here. The two need different conversions, and swapping them would give wrong letters.
    EXPECT_EQ(CP866ToUTF8(m.dimensions().dimsPARAMarr()[1][indTAG]), "А1");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[3][inddimDIR], "1");
    EXPECT_EQ(m.technology().dimsTPARAMarr().count(), 6);
    EXPECT_EQ(m.technology().dimsTPARAMarr()[4][indsuboperSEQ], "1");
    EXPECT_EQ(m.technology().dimsTPARAMarr()[6][0], "*");
    EXPECT_EQ(m.surfaces()._roots(), (TIntArr{1, 100}));
    EXPECT_EQ(m.technology().opersPARAMarr().count(), 3);
    EXPECT_EQ(m.surfaces().surfsGROUPlist(), "100,1,(2,3,4),5");
    // The directions count from 0, unlike the rows above, and run parallel to the roots: the first
    // belongs to 1 and the second to 100.
    EXPECT_EQ(m.surfaces().SurfDirsArr()[0], 1);
    EXPECT_EQ(m.surfaces().SurfDirsArr()[1], 100);
    // grid tables in 866
    EXPECT_EQ(CP866ToUTF8(m.aSURF().at(iSURF_TYPE, 5)), "ВАЛ");
    EXPECT_EQ(m.aTKR().at(3, 1), "?");
    // The grid has one operation column, so operation 10 and the sub-operation 1 checked above
    // appear joined as 10.1.
    EXPECT_EQ(m.aTTR().at(iTTR_NOP, 4), "10.1");
    EXPECT_EQ(m.aTTR().at(iTTR_IT, 4), "12");
    // the contour list goes into the option and the main window's fields
    EXPECT_EQ(p.options.value(iCONTOUR_SEQ0), "100,1,(2,3,4),5");
    EXPECT_EQ(p.view.surfListField, "100,1,(2,3,4),5");
    // custom board colours and sizes survive the load
    EXPECT_EQ(p.colors.GetCurrentKTMcolorSet()[_coneDiag], 255);
    EXPECT_EQ(p.colors.GetCurrentKTMentitySizeDef()[_dimArrow], 12);
    EXPECT_EQ(p.options.value(iNOTES), "Заметки");
    EXPECT_EQ(p.options.value(iPARTNUMBER), "ВАЛ-01");
}

TEST(ProjectRoundTrip, RootsStayInTheRootListAndAreNoDrawingRows)
{
    // A root kept as a drawing row as well would reach the core twice: once among the generated
    // root rows and once as a row (K117 at the second one).
    Project p;
    const std::string f = p.copySample();
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.surfaces()._roots(), (TIntArr{1, 100}));
    EXPECT_EQ(p.model.aTKR().maxRow, p.model.dimensions().dimsPARAMarr().count());
    // A root shows up as a row with an empty start surface and no comment mark. The row count
    // above must also equal the number of dimensions, so an extra row of any kind would be
    // noticed.
    for (int r = 1; r <= p.model.aTKR().maxRow; ++r)
        EXPECT_FALSE(TrimTVL(p.model.aTKR().at(iTKR_KH, r)).empty() && TrimTVL(p.model.aTKR().at(0, r)) != "*")
            << "row " << r << " is a root";
    // and the list is written back unchanged
    ASSERT_EQ(p.model.SaveTVLtTables(f), 0);
    EXPECT_NE(readFileBytes(f).find("surfsROOT=1,100"), std::string::npos);
}

TEST(ProjectRoundTrip, MissingHeadsComeFromTheTemplateAndAreLogged)
{
    Project p;
    const std::string f = p.copySample();
    std::string bytes = readFileBytes(f);
    const std::string cut = "[DIMS]\r\n";
    const auto a = bytes.find(cut);
    const auto b = bytes.find("[DIMS.T]");
    // The whole [DIMS] section goes, up to the heading of the next one, while the surface heads
    // stay. The protocol must therefore name dimsHEAD as reloaded and must not name surfsHEAD.
    bytes.erase(a, b - a);
    // one error on top, so that the protocol stays beside the project
    bytes.replace(bytes.find("2=7, 1, A"), 9, "2=7, 12, A");
    writeFileBytes(f, bytes);
    // The wrong direction 12 of surface 2 is recorded in the protocol, but it does not fail the
    // load: the result is still 0.
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.sections().dimsHEADALIASarr().count(), 11);
    EXPECT_EQ(p.model.sections().dimsHEADALIASarr()[3], "Номинал");
    const std::string prot = readFileBytes(f + ".LOG");
    EXPECT_NE(prot.find("ERROR:  RELOAD dimsHEAD from SysEtalon: " + p.model.templateFile()), std::string::npos);
    EXPECT_EQ(prot.find("RELOAD surfsHEAD"), std::string::npos);
    for (const char* line :
         {"------BEGIN MODEL DATA LOAD  -----", "ProjectModelFile: ", "surfsLIST=100, 1, 2, 3, 4, 5",
          "surfsROOT=NULL A'TIRVELO-Q-util style1,100", "dirLIST=  0  1", "------  END MODEL DATA LOAD  -----",
          "------BEGIN MODEL DATA TRANS -----", "------  END MODEL DATA TRANS -----", "OpersList=0, 10, 20, ",
          " 110: Поверхность. Неверное направление: <2><12>"})
        EXPECT_NE(prot.find(line), std::string::npos) << line;
    // The save writes the heads the model took from the template; the project keeps its code page.
    ASSERT_EQ(p.model.SaveTVLtTables(f), 0);
    const std::string saved = readFileBytes(f);
    EXPECT_NE(saved.find("dimsHEAD=NR, KR, NOM,"), std::string::npos);
    EXPECT_NE(saved.find("CODEPAGE=1251\r\n"), std::string::npos);
    // The aliases come from a UTF-8 template and are compared in UTF-8 above, yet they have to be
    // written in 1251, since the project's own code page decides the encoding of the saved file.
    EXPECT_NE(saved.find("dimsHEADALIAS=" + UTF8ToCP1251("Нач., Кон., Номинал")), std::string::npos);
}

TEST(ProjectRoundTrip, CodePageFollowedByCommentIsReadAsItsValue)
{
    Project p;
    const std::string f = p.copySample();
    std::string bytes = readFileBytes(f);
    // The length 13 covers exactly "CODEPAGE=1251", so the rest of the line is kept after the
    // added comment. The save writes the bare value again, without that comment.
    bytes.replace(bytes.find("CODEPAGE=1251"), 13, "CODEPAGE=1251 ; Windows");
    writeFileBytes(f, bytes);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.codePage().ModelCodePage(), _CP1251_);
    ASSERT_EQ(p.model.SaveTVLtTables(f), 0);
    EXPECT_NE(readFileBytes(f).find("CODEPAGE=1251\r\n"), std::string::npos);
}

TEST(ProjectRoundTrip, MissingFileGivesFourAndLeavesTheModel)
{
    Project p;
    EXPECT_EQ(p.model.Read_TVLT_file(p.dir.file("none.TVLq")), 4);
    // The count only shows that a fresh model stays empty, as nothing was loaded before the
    // failing call.
    EXPECT_EQ(p.model.surfaces().surfsPARAMarr().count(), 0);
}

TEST(ProjectRoundTrip, NewProjectFromTheTemplateSavesItsTables)
{
    Project p;
    const std::string f = p.dir.file("new.TVLq");
    tvl::testing::copyFile(p.model.templateFile(), f);
    p.record.setProjectFile(f);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.codePage().ModelCodePage(), _UTF8_);
    EXPECT_EQ(p.model.sections().surfsHEADALIASarr()[1], "Тип");
    // The main window's grids handed back one surface and one drawing row.
    TTvlModel& m = p.model;
    // The grid arrays are addressed as column, then row, and maxRow has to be set by hand, because
    // writing a cell does not show how many rows are in use. Text goes in as 866, as the grids
    // hold it, although this project is saved in UTF-8.
    ClearTABLEarr(m.aSURF());
    m.aSURF().maxRow = 1;
    m.aSURF().at(1, 1) = "7";
    m.aSURF().at(2, 1) = UTF8ToCP866("ОТВ");
    m.aSURF().at(3, 1) = "1";
    ClearTABLEarr(m.aTKR());
    m.aTKR().maxRow = 2;
    // With only the end surface filled, this row goes into surfsROOT and takes no number among the
    // dimensions. The second grid row is therefore saved as 1.
    m.aTKR().at(2, 1) = "7";  // a root
    m.aTKR().at(1, 2) = "7";
    m.aTKR().at(2, 2) = "7";
    m.aTKR().at(5, 2) = UTF8ToCP866("D20");
    m.aTKR().at(9, 2) = UTF8ToCP866("Ж1");
    ASSERT_EQ(m.SaveTVLtTables(f), 0);
    const std::string saved = readFileBytes(f);
    // The surface type is saved as its code, here 2, and not as the text given in the grid.
    EXPECT_NE(saved.find("[surfsPARAM]\r\n7=2, 1, , , , , , , , , , , , *\r\n"), std::string::npos) << saved;
    // Columns 5 and 9 of the grid become the third and seventh values of the saved row, because
    // the type and direction columns have no place in this format.
    EXPECT_NE(saved.find("[dimsPARAM]\r\n1=7, 7, D20, , , , Ж1, , , , \r\n"), std::string::npos);
    EXPECT_NE(saved.find("surfsROOT=7\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[OPTIONS]\r\nPROJECT_NAME=new\r\n"), std::string::npos);
}

TEST(Transfers, RangeNominalWhenNominalEqualsUpperDeviation)
{
    TTvlModel m;
    TTvlModelTestAccess::dims(m).append();
    TTvlModelTestAccess::dims(m).append();
    TTvlModelTestAccess::dims(m)[1][5] = "20";
    TTvlModelTestAccess::dims(m)[1][6] = "20";
    TTvlModelTestAccess::dims(m)[1][7] = "0.1";
    TTvlModelTestAccess::dims(m)[2][5] = "-20";
    TTvlModelTestAccess::dims(m)[2][6] = "20";
    TTvlModelTestAccess::dims(m)[2][7] = "0.1";
    m.TransferModelToTKRarr();
    // When the nominal equals the upper deviation, the cell shows a range: 20 + 0.1 gives 20.1 and
    // 20 + 20 gives 40. The deviations are kept with a star in front. For -20 the same sums are
    // made with the absolute value, and the minus is put before the range, so it does not read
    // -19.9..0.
    EXPECT_EQ(m.aTKR().at(5, 1), "20.1..40");
    EXPECT_EQ(m.aTKR().at(6, 1), "*20");
    EXPECT_EQ(m.aTKR().at(7, 1), "*0.1");
    EXPECT_EQ(m.aTKR().at(5, 2), "-20.1..40");
}

TEST(Transfers, TechnologyOperationJoinsItsSubOperation)
{
    TTvlModel m;
    TTvlModelTestAccess::techDims(m).append();
    TTvlModelTestAccess::techDims(m).append();
    TTvlModelTestAccess::techDims(m)[1][indoperID] = "10";
    TTvlModelTestAccess::techDims(m)[1][indsuboperSEQ] = "2";
    // The second row has no sub-operation, so its operation must come out without a trailing
    // point.
    TTvlModelTestAccess::techDims(m)[2][indoperID] = "10";
    EXPECT_EQ(m.technology().TransferModelToTTRarrViaNOP(m.aTTR()), 2);
    EXPECT_EQ(m.aTTR().at(1, 1), "10.2");
    EXPECT_EQ(m.aTTR().at(1, 2), "10");
}

// Every field of a technology row reaches the core's technology table, each in its column (the
// base, the surfaces, the nominal and deviations, the allowance, the CAD fields).
TEST(Transfers, TechnologyRowGoesWholeToTheCoresTable)
{
    TTvlModel m;
    TTvlModelTestAccess::techDims(m).append();
    TTvlModelTestAccess::techDims(m)[1][indoperID] = "20";
    // The model has separate cells for operation and sub-operation where the core's table has one,
    // so column c of the table is cell c + 1 of the model. Each cell gets a different text, and a
    // value that lands in a neighbouring column is noticed.
    for (int c = iTTR_TBase; c <= iTTR_CADid; ++c)
        TTvlModelTestAccess::techDims(m)[1][std::size_t(c + 1)] = "v" + std::to_string(c);
    ASSERT_EQ(m.technology().TransferModelToTTRarrViaNOP(m.aTTR()), 1);
    EXPECT_EQ(m.aTTR().at(iTTR_NOP, 1), "20");
    for (int c = iTTR_TBase; c <= iTTR_CADid; ++c) EXPECT_EQ(m.aTTR().at(c, 1), "v" + std::to_string(c)) << c;
}

TEST(Transfers, EmptyModelGivesOneBlankRow)
{
    TTvlModel m;
    m.TransferModelToSURFarr();
    EXPECT_EQ(m.aSURF().maxRow, 1);
    // The row is filled with single spaces, so a comparison with an empty string would fail here.
    EXPECT_EQ(m.aSURF().at(14, 1), " ");
}

TEST(Transfers, ContourLockKeepsTheOptionButFillsTheListField)
{
    Project p;
    FakeLocks locks;
    locks.contour = true;
    // A second model is built on the same options and view, but with locks the test controls,
    // because the project's own locks follow its options.
    TTvlModel model{{&p.messages.service, &locks, &p.projectOptions, &p.view, nullptr}};
    p.options.setValue(iCONTOUR_SEQ0, "kept");
    model.RegenCONTOUR_SEQ0("1,2");
    EXPECT_EQ(p.options.value(iCONTOUR_SEQ0), "kept");
    // The locked option is not copied into the contour field either. Only the surface list field
    // gets the new order.
    EXPECT_EQ(p.view.contourField, "");
    EXPECT_EQ(p.view.surfListField, "1,2");
}

struct DecomposeRow {
    const char* name;
    const char* in;
    const char* oper;
    const char* sub;
};
// An empty operation becomes "0", while a missing sub-operation stays empty. Both parts are
// handled as text, so 10.05 keeps its "05" and is not confused with 10.5.
class Decompose : public ::testing::TestWithParam<DecomposeRow> {};
TEST_P(Decompose, SplitsAtTheFirstPoint)
{
    std::string o, s;
    TModelTechnology::_decomposeOper(GetParam().in, o, s);
    EXPECT_EQ(o, GetParam().oper);
    EXPECT_EQ(s, GetParam().sub);
}
INSTANTIATE_TEST_SUITE_P(Rows, Decompose,
                         ::testing::Values(DecomposeRow{"sub", "10.2", "10", "2"},
                                           DecomposeRow{"plain", "10", "10", ""}, DecomposeRow{"empty", "", "0", ""},
                                           DecomposeRow{"keeps_zeros", "10.05", "10", "05"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(ProjectLimits, RowsBeyondTheTablesAreReportedNotOverrun)
{
    Project p;
    const std::string f = p.dir.file("big.TVLq");
    std::string s = readFileBytes(p.model.templateFile());
    s += "\r\n[surfsPARAM]\r\n";
    // Each table gets five rows more than it holds: 305 for 300 surfaces, 1605 for 1600 technology
    // rows and 505 for 500 operations. The rows up to the limit are kept and the load still
    // returns 0.
    for (int i = 1; i <= 305; ++i) s += std::to_string(i) + "=1, 0, , , 0, 0, 0, 1, , , , , , *\r\n";
    s += "\r\n[dimsPARAM.T]\r\n";
    for (int i = 1; i <= 1605; ++i) s += std::to_string(i) + "=10, , , , 1, 2, , , , , , , , , , , \r\n";
    std::string ops;
    for (int i = 1; i <= 505; ++i) ops += std::to_string(i * 5) + ", ";
    // The 14 characters are "opersLIST=NULL", the empty list in the template. The operations run
    // from 5 to 2525 in steps of 5, so operation 10, used by all the technology rows, is among
    // them.
    s.replace(s.find("opersLIST=NULL"), 14, "opersLIST=" + ops);
    writeFileBytes(f, s);
    p.record.setProjectFile(f);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.surfaces().surfsPARAMarr().count(), 300);
    EXPECT_EQ(p.model.technology().dimsTPARAMarr().count(), 1600);
    EXPECT_EQ(p.model.technology().opersPARAMarr().count(), 500);
    int tooMany = 0;
    for (const auto& e : p.model.errors().errors())
        if (e.err == _BadTableTooManyRows_) ++tooMany;
    // Fifteen rows are left out altogether, but the error is recorded once for each table and not
    // once for each row.
    EXPECT_EQ(tooMany, 3);
}

TEST(ProjectLimits, LongOperationListIsKeptWhole)
{
    Project p;
    const std::string f = p.copySample();
    std::string s = readFileBytes(f);
    std::string list;
    // The sixty numbers and their separators make a value of 280 characters. The last operation
    // must be exactly 300: a list cut short would lose it or leave part of a number.
    for (int i = 1; i <= 60; ++i) list += std::to_string(i * 5) + ", ";
    s.replace(s.find("opersLIST=0, 10, 20"), 19, "opersLIST=" + list);
    writeFileBytes(f, s);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.technology().opersPARAMarr().count(), 60);
    EXPECT_EQ(p.model.technology().opersPARAMarr()[60][indOperName], "300");
}

}  // namespace

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(ProjectSave, HeadsMissingEverywhereStopTheSave)
{
    Project p;
    // Without the template there is no second source for the heads. Reading still succeeds, and it
    // is the save that refuses with -1, before it touches the file.
    std::filesystem::remove(p.model.templateFile());
    const std::string f = p.dir.file("nohead.TVLq");
    writeFileBytes(f, "[COMMONDATA]\r\nCODEPAGE=UTF8\r\n");
    p.record.setProjectFile(f);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    const std::string before = readFileBytes(f);
    EXPECT_EQ(p.model.SaveTVLtTables(f), -1);
    EXPECT_EQ(readFileBytes(f), before);
    ASSERT_FALSE(p.messages.window.shown.empty());
    EXPECT_NE(p.messages.window.shown.back().find("Сохранение файла модели не выполнено"), std::string::npos);
}

TEST(ProjectSave, FileThatCannotBeReplacedStaysAndTheUserIsTold)
{
    Project p;
    const std::string f = p.copySample();
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    std::filesystem::remove(f);
    // A directory under the project's name makes the replacement fail without any change of access
    // rights. The code -2 sets this apart from the -1 of missing heads, and the message has to
    // name the file.
    std::filesystem::create_directory(f);
    EXPECT_EQ(p.model.SaveTVLtTables(f), -2);
    EXPECT_TRUE(std::filesystem::is_directory(f));
    ASSERT_FALSE(p.messages.window.shown.empty());
    EXPECT_NE(p.messages.window.shown.back().find("shaft_1251.TVLq"), std::string::npos)
        << p.messages.window.shown.back();
}

TEST(ProjectFiles, ExtensionsOfThisSystem)
{
    // Only the name is judged, as none of these files exist. Upper and lower case do not matter,
    // but the last letter does: q and t are accepted, x is not.
    EXPECT_TRUE(TTvlModel::IsItTirveloProjectFile("/a/b.tvlq"));
    EXPECT_TRUE(TTvlModel::IsItTirveloProjectFile("b.TVLt"));
    EXPECT_FALSE(TTvlModel::IsItTirveloProjectFile("b.TVLx"));
}

TEST(ProjectFiles, SurfacesFromTheDrawing)
{
    TTvlModel m;
    m.codePage().setModelCodePage(_UTF8_);
    m.codePage().SetPovAndBienTypeListCodePage();
    m.aTKR().maxRow = 4;
    // Only the mark, the end surface, the type and the direction are set. The start surface in
    // column 1 stays as it was.
    auto row = [&](int r, const char* mark, const char* kr, const char* type, const char* dir) {
        m.aTKR().at(0, r) = mark;
        m.aTKR().at(2, r) = kr;
        m.aTKR().at(3, r) = UTF8ToCP866(type);
        m.aTKR().at(4, r) = dir;
    };
    row(1, "", "5", "ПР", "0");
    row(2, "*", "6", "ЛВ", "0");
    row(3, "", "205", "ПР", "0");
    row(4, "", "7", "РБ", "1");
    EXPECT_EQ(m.TransfertDetailDimsToDetailSurfs(), 0);
    // Of the four rows only the first becomes a surface. The others each differ from it in one way
    // that matters: a comment mark, the number 205, or another type together with direction 1.
    EXPECT_EQ(m.aSURF().maxRow, 1);
    EXPECT_EQ(m.aSURF().at(1, 1), "5");
    EXPECT_EQ(CP866ToUTF8(m.aSURF().at(2, 1)), "ПР");
}

TEST(ProjectFiles, PreviousVersionRowsAreReadAndSavedInTheCurrentForm)
{
    Project p;
    const std::string f = p.dir.file("old.TVLq");
    std::string s = readFileBytes(p.model.templateFile());
    s += "\r\n[surfsPARAM]\r\n1=ЛВ, 0, , , 0, 0, 0, 10\r\n2=ПР, 0, , , 5, 0, 5, 10\r\n";
    s += "\r\n[dimsPARAM]\r\n1=1, 2, ПР, 0, 5, 0.1, -0.1\r\n";
    writeFileBytes(f, s);
    p.record.setProjectFile(f);
    // The flag must be set before the read, since it decides how the rows are split. In the old
    // form a surface has its type as text and a dimension has type and direction before the
    // nominal, so the value 5 is the fifth on its line.
    p.model.sections().setOldStyleFormat(true);
    ASSERT_EQ(p.model.Read_TVLT_file(f), 0);
    EXPECT_EQ(p.model.surfaces().surfsPARAMarr()[2][iSURF_TYPE], "ПР");
    EXPECT_EQ(p.model.dimensions().dimsPARAMarr()[1][inddimVAL], "5");
    ASSERT_EQ(p.model.SaveTVLtTables(f), 0);
    // The save clears the flag, because the file now holds the current form: type ПР is written as
    // code 6, the surface row gets its further fields, and the dimension row loses type and
    // direction. Reading it again as the old form would shift the values.
    EXPECT_FALSE(p.model.sections().OLD_STYLE_FORMAT_TVLt());
    const std::string saved = readFileBytes(f);
    EXPECT_NE(saved.find("2=6, 0, , , 5, 0, 5, 10, , , , , , *\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("1=1, 2, 5, 0.1, -0.1, , , , , , \r\n"), std::string::npos);
}

}  // namespace
