// drafting/tests/zorora_config_test.cpp: the board and its panel in the project options.
#include "drafting/tvl_zorora_config.h"
#include "drafting/tvl_zorora_prn.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

TEST(ZororaOptions, UploadAndDownloadKeepBoardAndPanel)
{
    RecordingZororaHost host;
    TZororaModel model(host);
    addPair(model, 1, {10, 20}, {30, 20}, "5", surfType_NORMAL, {20, 21});
    TZororaConfig cfg;
    cfg.FSEkulmanScale = 2.5;
    cfg.CBautoLinkPlatoNVX = false;
    cfg.CBStretchZORORA = true;
    TOptionsTable options;
    options.setValue(iZORORAPRNCOEF, "1");
    ZororaOptionsUpload(model, cfg, options, true, "2");
    EXPECT_EQ(options.value(iZORORA), "2     10    20   30    20  0   20    21         5 -1");
    EXPECT_EQ(options.value(iZORORASCALE), "2.50");
    EXPECT_EQ(options.value(iZORORAUPDATEMODE), "0");
    EXPECT_EQ(options.value(iZORORASTRETCH), "1");
    EXPECT_EQ(options.value(iZORORAPRN), "1");
    EXPECT_EQ(options.value(iZORORAPRNCOEF), "2.00");
    // The picture was made with the coefficient stored before (1): columns 11..31, with the number at column 21.
    EXPECT_NE(options.value(iZORORAPRNDUMP).find("*---------5---------*"), std::string::npos);

    TZororaModel back(host);
    TZororaConfig cfg2;
    ZororaOptionsDownload(back, cfg2, options);
    EXPECT_EQ(back.AllNodesPairEdits[1], "5");
    EXPECT_DOUBLE_EQ(cfg2.FSEkulmanScale, 2.5);
    EXPECT_DOUBLE_EQ(back.ZororaScale, 2.5);
    EXPECT_FALSE(cfg2.CBautoLinkPlatoNVX);
    EXPECT_FALSE(cfg2.scaleEnabled);
    EXPECT_TRUE(cfg2.CBStretchZORORA);

    ZororaOptionsUpload(model, cfg, options, false, "");
    EXPECT_EQ(options.value(iZORORAPRN), "0");
    EXPECT_EQ(options.value(iZORORAPRNDUMP), "");
    EXPECT_EQ(options.value(iZORORAPRNCOEF), "1.00");
}

TEST(ZororaOptions, AutoLinkBoxDrivesTheOptionAndTheOtherBoxes)
{
    RecordingZororaHost host;
    TZororaModel model(host);
    TOptionsTable options;
    TZororaConfig cfg;
    cfg.CBautoLinkPlatoNVX = false;
    cfg.CBautoLinkPlatoNVXChange(options);
    EXPECT_EQ(options.value(iZORORAUPDATEMODE), "0");
    EXPECT_FALSE(cfg.stretchEnabled);
    cfg.setZororaHardLINKfor_OVEK_RaduVeriz(options);
    EXPECT_EQ(options.value(iZORORAUPDATEMODE), "1");
    EXPECT_TRUE(cfg.CBautoLinkPlatoNVX);
    cfg.SEsurfIDstep = 4;
    cfg.pZororaConfigClose(model);
    EXPECT_EQ(model.ZororaSurfIDstep, 4);
}

}  // namespace

#include "drafting/tvl_kulmanpreview.h"
#include "servicebase/tvl_inifile.h"
#include "testsupport/tvl_scratch.h"

#include <filesystem>

namespace {

// The preview reads the board text straight from the project file: what the options writer stores
// must come back byte for byte.
TEST(ZororaOptions, BoardTextSurvivesTheProjectFileForThePreview)
{
    RecordingZororaHost host;
    TZororaModel model(host);
    addPair(model, 1, {10, 5}, {60, 5}, "1", surfType_NORMAL, {30, 6});
    addPair(model, 2, {60, 5}, {60, 40}, "2");
    TOptionsTable options;
    ZororaOptionsUpload(model, TZororaConfig{}, options, false, "1");
    TIniFile ini;
    options.writeOptions(ini);
    const tvl::testing::ScratchDir dir("zorora_options");
    const auto file = dir / "roundtrip.TVLq";
    ASSERT_TRUE(ini.saveToFile(file.string()));
    TZororaPreview pv;
    EXPECT_EQ(pv.LoadZororaFromIni(file.string()), options.value(iZORORA));
    EXPECT_EQ(pv.LoadZororaForPreview(200, 150, file.string()), 2);
}

// The drawing the options keep as the sketch changes is the text and picture a save of the board
// writes, made without the sort's messages (a number half typed would warn at every key) and with
// the sort's work arrays as they were.
struct QuietCase {
    const char* name;
    int sortMode;
    bool contourForBoard;
    std::string secondNumber;
};

class DrawingForOptions : public ::testing::TestWithParam<QuietCase> {};

TEST_P(DrawingForOptions, IsTheSavedTextAndPictureWithoutAMessage)
{
    const QuietCase& c = GetParam();
    RecordingZororaHost host;
    host.seqs.useForBoard = c.contourForBoard;
    TZororaModel model(host);
    addPair(model, 1, {10, 20}, {30, 20}, "5");
    addPair(model, 2, {30, 20}, {30, 40}, c.secondNumber);
    model.CurrentNodesSortMode = c.sortMode;
    model.sort.keyIndArr[1] = 77;  // the work arrays as some earlier sort left them
    host.boardWarning = "before";
    const TZororaDrawingOptions quiet = ZororaDrawingForOptions(model, true, "1");
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    EXPECT_EQ(host.boardWarning, "before");
    EXPECT_EQ(model.sort.keyIndArr[1], 77);

    const std::string text = model.SaveSemanticToStr();
    const std::string picture = MakeZororaPrnDump(model, "1");
    EXPECT_FALSE(host.messages.empty()) << "the case is one where the board speaks";
    EXPECT_EQ(quiet.text, text);
    EXPECT_EQ(quiet.picture, picture);
    EXPECT_EQ(ZororaDrawingForOptions(model, false, "1").picture, "") << "no picture with the print box off";
}

INSTANTIATE_TEST_SUITE_P(ZororaOptions, DrawingForOptions,
                         ::testing::Values(QuietCase{"contour_order_without_a_contour", nsmSortViaNVXplatoCTR, true,
                                                     "6"},
                                           QuietCase{"number_being_typed", nsmSortViaAutoNumbering, true, "6x"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
