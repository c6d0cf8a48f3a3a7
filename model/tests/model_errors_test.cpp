// model/tests/model_errors_test.cpp: the model error list, its protocol lines and listing, the
// cell marks it sets, and the in-place replacement of a section body.
#include "model/tests/model_test_support.h"
#include "model/tvl_model.h"
#include "servicebase/tvl_inifile.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

// Pins the exact text and side effects of reporting a model error. An error passed to WriteError
// goes three ways: a line in the protocol file, an entry in the list kept in memory, and marks on
// the grid cells its triples name; PrintAllErrors builds the listing from memory, so it still
// works once the file is closed. Tests on the fixture get a fresh scratch directory and model,
// with the protocol opened before the body runs. The free-standing tests build their own model and
// pass a recording view where the shown result matters.
class ModelErrors : public ::testing::Test {
protected:
    ScratchDir dir{"errors"};
    TTvlModel model;
    // Closing comes first so that text still held in the stream's buffer reaches the disk before
    // the bytes are read.
    std::string protocol()
    {
        model.errors().CloseProtokolFile();
        return readFileBytes(model.errors().fnProtokol());
    }
    void SetUp() override { model.errors().OpenProtokolFile(dir.file("p.TVLq")); }
};

TEST_F(ModelErrors, ErrorWithoutParametersWritesCodeAndMessage)
{
    // The code is negative in memory. The protocol drops the sign and puts a blank in front, the
    // listing keeps the sign, and the two also differ in their line ends: \n against \r.
    model.errors().WriteError(_BadSurfType_);
    EXPECT_EQ(protocol(), " 101: Поверхность. Неверный тип\n");
    EXPECT_EQ(model.errors().PrintAllErrors(), "-101: Поверхность. Неверный тип\r");
}

TEST_F(ModelErrors, EmptyParameterIsStoredAsQuestionMark)
{
    // Each parameter gets its own angle brackets. An empty one becomes a question mark, so a
    // reader can still tell which position had no value.
    model.errors().WriteError(_BadLinkDimSurfID_, {"5", ""});
    EXPECT_EQ(protocol(), " 104: Размер. Поверхности размера нет в таблице \"Поверхности\": <5><?>\n");
    EXPECT_EQ(model.errors().PrintAllErrors(),
              "-104: Размер. Поверхности размера нет в таблице \"Поверхности\": <5><?>\r");
}

TEST_F(ModelErrors, MinusFiveIsPaddedToThreeCharacters)
{
    // The number is right-aligned in three places before the colon: 5 takes two blanks and 42
    // takes one.
    EXPECT_EQ(model.errors()._getErrMsgViaErrCode(-5).substr(0, 5), "  5: ");
    EXPECT_EQ(model.errors()._getErrMsgViaErrCode(-42), " 42: ");
}

TEST_F(ModelErrors, TwoTreeSegmentErrorsEndWithOneRecommendation)
{
    model.errors().WriteError(_BadDimTreeSegs_);
    model.errors().WriteError(_BadDimTreeSegs_);
    const std::string list = model.errors().PrintAllErrors();
    const std::string rec(_BadDimTreeSegs_Recommendation);
    // The extra 2 in the offset covers the two \r characters: the end of the last entry and the
    // empty line before the recommendation.
    EXPECT_EQ(list.substr(list.size() - rec.size() - 2), "\r\r" + rec);
    EXPECT_EQ(list.find(rec), list.rfind(rec));
}

TEST_F(ModelErrors, UnknownCodeListsNotFoundMessage)
{
    // A code without a message still counts as an error. Its protocol line is left with an empty
    // text, while the listing puts a substitute sentence there.
    model.errors().WriteError(-7);
    EXPECT_EQ(protocol(), "   7: \n");
    EXPECT_EQ(model.errors().PrintAllErrors(), "-7: Сообщение об Ошибке не найдено\r");
}

TEST_F(ModelErrors, TripleWithoutColumnMarksNoCellButNamesTheTable)
{
    // The numbers are read in threes as table, column, row. Column 0 names no cell, so table 1 is
    // remembered but row 7 stays unmarked in all its columns.
    model.errors().WriteError(_BadSurfID_, {}, {1, 0, 7});
    EXPECT_EQ(model.errors().LAST_ERROR_TABLE_INDEX(), 1);
    for (int c = 1; c <= kMarkCols; ++c) EXPECT_EQ(model.errors().CheckGRIDsCellsArr().get(1, c, 7), 0);
    model.errors().WriteError(_BadSurfID_, {}, {2, 4, 9});
    EXPECT_EQ(model.errors().CheckGRIDsCellsArr().get(2, 4, 9), 1);
    EXPECT_EQ(model.errors().LAST_ERROR_TABLE_INDEX(), 2);
}

TEST_F(ModelErrors, MarksOutsideTheGridsAreIgnored)
{
    // Three triples, each breaking a different bound: table 7, column 43, row 1602. The error
    // itself must still be stored.
    model.errors().WriteError(_BadSurfID_, {}, {7, 1, 1, 0, 43, 1, 0, 1, 1602});
    EXPECT_EQ(model.errors().errorCount(), 1);
}

TEST_F(ModelErrors, ListStopsAtItsLimitAndSaysSo)
{
    // The modulo keeps the rows within 1..1600 however large i grows; i = 1004 lands on row 1005,
    // the cell checked at the end.
    for (int i = 0; i < _MAX_ERROR_ + 5; ++i)
        model.errors().WriteError(_BadSurfID_, {std::to_string(i)}, {0, 1, 1 + i % 1600});
    EXPECT_EQ(model.errors().errorCount(), _MAX_ERROR_);
    EXPECT_EQ(model.errors().droppedErrors(), 5);
    const std::string list = model.errors().PrintAllErrors();
    EXPECT_NE(list.find("-1000: Список ошибок модели переполнен: дальнейшие ошибки не записаны: <5>"),
              std::string::npos);
    const std::string prot = protocol();
    EXPECT_NE(prot.find("1000: Список ошибок модели переполнен"), std::string::npos);
    // marks of the dropped errors still show the user the cells
    EXPECT_EQ(model.errors().CheckGRIDsCellsArr().get(0, 1, 1 + 1004 % 1600), 1);
}

TEST_F(ModelErrors, EleventhParameterIsNotStored)
{
    std::vector<std::string> p;
    for (int i = 0; i < 12; ++i) p.push_back(std::to_string(i));
    model.errors().WriteError(_BadSurfID_, p);
    // Twelve parameters go in and errCount reads 9: it is the index of the last one stored,
    // counted from 0, not their number.
    EXPECT_EQ(model.errors().errors().front().errText.errCount, 9);
}

TEST(ClearCommentAndTrim, CutsAtTheFirstSemicolon)
{
    EXPECT_EQ(ClearCommentAndTrim("  866 ; comment ; more"), "866");
    EXPECT_EQ(ClearCommentAndTrim(" UTF8 "), "UTF8");
    EXPECT_EQ(ClearCommentAndTrim(";only"), "");
}

TEST(CodePages, UnreadModelPassesUtf8Unchanged)
{
    TTvlModel m;
    EXPECT_EQ(m.codePage().FromUTF8toModelCodePage("ВАЛ"), "ВАЛ");
    m.codePage().setModelCodePage(_CP1251_);
    // The same three letters are one byte each in CP1251 and two each in UTF-8, so the expected
    // bytes are written as escapes.
    EXPECT_EQ(m.codePage().FromUTF8toModelCodePage("ВАЛ"), "\xC2\xC0\xCB");
    EXPECT_EQ(m.codePage().fromModelCodePageToInternalCP866("\xC2\xC0\xCB"), "\x82\x80\x8B");
    EXPECT_EQ(m.codePage().FromInternalCP866toModelCodePage("\x82\x80\x8B"), "\xC2\xC0\xCB");
}

TEST(ShowErrors, NoErrorsPutsProtocolIntoResultsAndDeletesIt)
{
    ScratchDir dir("show");
    RecordingView view;
    TTvlModel m({nullptr, nullptr, nullptr, &view, nullptr});
    m.errors().OpenProtokolFile(dir.file("a.TVLq"));
    m.errors().WriteProtokolLine("some load lines");
    m.errors().CloseProtokolFile();
    // The recording view reads the file during the call, which is why its text can still be
    // compared after the file is gone.
    EXPECT_FALSE(m.errors().IsNeedPrepareAndShowModelErrors(true, true));
    EXPECT_EQ(view.resultsFileText, "some load lines\n");
    EXPECT_FALSE(std::filesystem::exists(m.errors().fnProtokol()));
    EXPECT_EQ(view.modelConfigCalls, 0);
}

TEST(ShowErrors, ErrorsAreShownAndProtocolKept)
{
    ScratchDir dir("show2");
    RecordingView view;
    FakeLocks locks;
    locks.wrtStruct = true;
    TTvlModel m({nullptr, &locks, nullptr, &view, nullptr});
    m.errors().OpenProtokolFile(dir.file("a.TVLq"));
    m.errors().WriteError(_BadSurfType_, {"3", "XX"});
    m.errors().CloseProtokolFile();
    EXPECT_TRUE(m.errors().IsNeedPrepareAndShowModelErrors(false, true));
    EXPECT_EQ(view.results, "-101: Поверхность. Неверный тип: <3><XX>\r");
    EXPECT_EQ(view.fixedFontCaption, "«A'TIRVELO-Норлит ВХ» (Ошибки модели)");
    EXPECT_EQ(view.modelConfigCalls, 1);
    EXPECT_TRUE(std::filesystem::exists(m.errors().fnProtokol()));
}

TEST(ReplaceSectionBody, KeepsPositionSpacingAndDuplicateKeys)
{
    TIniFile ini;
    ini.loadFromBytes("[A]\r\nx=1\r\n\r\n[B]\r\n; c\r\n1=old\r\n\r\n[C]\r\ny=2\r\n");
    // The lower-case name finds [B]. Its comment and old key go, the empty line before [C] stays,
    // and both entries with key 7 are written in the order given.
    ReplaceSectionBody(ini, "b", {{"7", "a"}, {"7", "b"}});
    EXPECT_EQ(ini.toBytes(), "[A]\r\nx=1\r\n\r\n[B]\r\n7=a\r\n7=b\r\n\r\n[C]\r\ny=2\r\n");
    // A section that does not exist is added at the end, after an empty line.
    ReplaceSectionBody(ini, "D", {{"k", "v"}});
    EXPECT_EQ(ini.toBytes(), "[A]\r\nx=1\r\n\r\n[B]\r\n7=a\r\n7=b\r\n\r\n[C]\r\ny=2\r\n\r\n[D]\r\nk=v\r\n");
}

// The error list keeps no project name of its own: a protocol opened without a name goes beside
// the project file the model reads, whichever part set it.
TEST(ShowErrors, ProtocolWithoutANameGoesBesideTheProjectRead)
{
    ScratchDir dir("beside");
    TTvlModel m;
    const std::string project = dir.file("shaft.TVLq");
    m.SetTirveloModeVia_EXT_of_FileName(project);
    EXPECT_EQ(m.sections().projectFile(), project);
    m.errors().OpenProtokolFile({});
    m.errors().WriteProtokolLine("a line");
    m.errors().CloseProtokolFile();
    EXPECT_EQ(m.errors().fnProtokol(), project + ".LOG");
    EXPECT_EQ(readFileBytes(project + ".LOG"), "a line\n");
}

}  // namespace
