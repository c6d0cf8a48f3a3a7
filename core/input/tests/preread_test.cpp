// Tests of the pre-read of the drawing and technology tables on fixture files.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <fstream>
#include <vector>

#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/input/table_rows.h"
#include "core/base/tests/run_fixture.h"

namespace {

using testing_run::RunTest;

class Preread : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, testing_run::kExt + "/EXTEKVO13.FMT"), 0);
    }
    /// Copies a fixture of testdata/preread as the work folder's file.
    void fixture(const std::string& name, const std::string& as)
    {
        std::filesystem::copy_file(std::string(TVL_TESTDATA_DIR) + "/preread/" + name, dir_ / as,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void directions(std::initializer_list<std::int16_t> d, std::int16_t single)
    {
        ctx_->tvl.dir.fill(-7);
        long i = 1;
        for (std::int16_t v : d) ctx_->tvl.dir[i++] = v;
        ctx_->tvl.nomdir_single = single;
    }
    std::vector<std::int16_t> dir() const
    {
        std::vector<std::int16_t> v;
        for (long i = 1; i <= 10 && ctx_->tvl.dir[i] != -7; ++i) v.push_back(ctx_->tvl.dir[i]);
        return v;
    }
    core::tvl_preread pr_;
};

TEST_F(Preread, AllDirectionsSortedAndSurfacesCollected)
{
    fixture("DIRS31.TKR", "TIRVELO.TKR");
    directions({-1}, -1);
    core::prereadtkrfordirdefined(*ctx_, pr_);
    EXPECT_EQ(pr_.allprereaddirs[1], 3);
    EXPECT_EQ(pr_.allprereaddirs[2], 1);
    EXPECT_EQ(pr_.allprereaddirssize, 2);
    EXPECT_EQ(dir(), (std::vector<std::int16_t>{1, 3}));
    EXPECT_EQ(pr_.dirlist[1], 1);
    EXPECT_EQ(pr_.saveddir[2], 3);
    // Runout records (sign or kind 15..26) are no surface lines.
    EXPECT_EQ(ctx_->common.all_detail_surfs_num, 9);
    EXPECT_EQ(pr_.savedsurflistcurrdirsize, 9);
    EXPECT_EQ(core::getdirbysurf(pr_, 5), 1);
    EXPECT_EQ(core::getdirbysurf(pr_, 2), 3);
    EXPECT_EQ(ctx_->common.lk[9], 3012);
    EXPECT_EQ(ctx_->common.vl[1], 1);   // a face
    EXPECT_EQ(ctx_->common.vl[2], 0);   // an axis
    EXPECT_EQ(ctx_->common.vl[4], -1);  // a shaft
    // 5 -> 405 is a coating; 405 -> 205 and 6 -> 206 are heat-treatment layers.
    EXPECT_EQ(ctx_->common.coatinglistsize, 1);
    EXPECT_EQ(ctx_->common.coatinglist[1], 5);
    EXPECT_EQ(ctx_->common.coatinglistcopy[1], 5);
    EXPECT_EQ(ctx_->common.xtolistsize, 2);
    EXPECT_EQ(ctx_->common.xtolist[1], 5);
    EXPECT_EQ(ctx_->common.xtolist[2], 6);
    EXPECT_EQ(pr_.cone_cat_erased_surfsize, 1);
    EXPECT_EQ(pr_.cone_cat_erased_surf[1], 2012);
    EXPECT_EQ(std::string(core::trimr(ctx_->dwg.kdwg[3])), "H1");
    EXPECT_EQ(pr_.detailsurfitsize, 1);  // filled in the runout pre-pass only
    EXPECT_EQ(pr_.savedkksize, 0);       // command 0 keeps no surface pairs
    EXPECT_EQ(report().find("W002"), std::string::npos);
}

TEST_F(Preread, RequestedDirectionsTheDrawingLacksAreDropped)
{
    fixture("DIRS12.TKR", "TIRVELO.TKR");
    directions({2, 5}, 2);
    core::prereadtkrfordirdefined(*ctx_, pr_);
    EXPECT_EQ(dir(), (std::vector<std::int16_t>{2}));
    const std::string r = report();
    EXPECT_NE(r.find("W002"), std::string::npos) << r;
    EXPECT_NE(r.find("не рассчитываются: 5\r\n"), std::string::npos) << r;
}

TEST_F(Preread, TwoDroppedDirectionsAreListed)
{
    fixture("DIRS12.TKR", "TIRVELO.TKR");
    directions({5, 1, 7}, 5);
    core::prereadtkrfordirdefined(*ctx_, pr_);
    EXPECT_EQ(dir(), (std::vector<std::int16_t>{1}));
    // The list is "   5,  7"; the message shows its text without the leading blanks.
    EXPECT_NE(report().find("не рассчитываются: 5,  7\r\n"), std::string::npos) << report();
}

TEST_F(Preread, RunoutPassWithOneDirection)
{
    fixture("DIRS31.TKR", "TIRVELO.TKR");
    directions({3}, 3);
    ctx_->tvl.prinbien = 1;
    ctx_->params.norlith_vx_cmd = 2;
    errorsDoNotStop();
    core::prereadtkrfordirdefined(*ctx_, pr_);
    // Lines of direction 1 count as surface lines but add no row and no direction.
    EXPECT_EQ(ctx_->common.all_detail_surfs_num, 9);
    EXPECT_EQ(pr_.savedsurflistcurrdirsize, 2);
    EXPECT_EQ(pr_.allprereaddirssize, 1);
    EXPECT_EQ(pr_.detailsurfitsize, 3);  // one above the two items stored
    EXPECT_EQ(pr_.detailsurfit_surf[2], 2);
    EXPECT_EQ(pr_.savedkksize, 2);
    const std::string r = report();
    EXPECT_NE(r.find("GR11"), std::string::npos) << r;  // sketches need two directions
    EXPECT_NE(r.find("GR10"), std::string::npos) << r;
}

TEST_F(Preread, ElevenDirectionsStopWithK009)
{
    fixture("ELEVEN.TKR", "TIRVELO.TKR");
    directions({-1}, -1);
    errorsDoNotStop();  // even then: an eleventh direction has no place
    EXPECT_STOP(core::prereadtkrfordirdefined(*ctx_, pr_), 243, "");
    EXPECT_NE(report().find("K009"), std::string::npos);
}

TEST_F(Preread, MissingOrBrokenTableIsE101)
{
    directions({-1}, -1);
    EXPECT_STOP(core::prereadtkrfordirdefined(*ctx_, pr_), 243, "");
    EXPECT_NE(report().find("E101"), std::string::npos);
    EXPECT_NE(report().find("EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR"), std::string::npos);
    fixture("BROKEN.TKR", "TIRVELO.TKR");
    EXPECT_STOP(core::prereadtkrfordirdefined(*ctx_, pr_), 243, "");
}

TEST_F(Preread, TechnologyLinesNumberedWithinOperations)
{
    fixture("TIRVELO.TTR", "TIRVELO.TTR");
    core::prereadttrfortmargenerate(*ctx_);
    const std::int16_t expected[] = {1, 2, 1, 2, 0, 0};
    for (long i = 1; i <= 6; ++i) EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[i], expected[i - 1]) << i;
}

TEST_F(Preread, TechnologyLinesDecodedOnceForTheReader)
{
    fixture("TIRVELO.TTR", "TIRVELO.TTR");
    core::prereadttrfortmargenerate(*ctx_);
    // The table stays with the run, its lines up to the heat-treatment line decoded with the
    // technology reader's layout; the lines after it wait for the reader.
    const core::table_lines& t = ctx_->inputs.ttr;
    ASSERT_TRUE(t.filled);
    EXPECT_EQ(t.lines.size(), 6u);
    ASSERT_EQ(t.decodings.size(), 1u);
    const core::table_decoding& d = t.decodings[0];
    EXPECT_EQ(d.layout, core::trimr(core::fout(ctx_->formats, 13, 45)));
    EXPECT_TRUE(d.by_field);
    using State = core::decoded_line::State;
    const State expected[] = {State::ok, State::ok, State::ok, State::ok, State::ok, State::not_yet};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(d.lines[i].state, expected[i]) << i;
}

TEST_F(Preread, WideOperationFieldReadOnItsOwn)
{
    // An operation field of 12 characters: the technology reader keeps its last 10 (which
    // lose the operation number of "5         .3"), the pre-read keeps all 12.
    ctx_->formats = core::fout_table{};
    ASSERT_EQ(core::load_extekvo_fmt_text(
                  ctx_->formats, "@LEVEL 13\nF  45#\n(A12,I4,A10,I4,I4,I2,A11,F7.4,F7.4,A4,A11,A10,A10,A50)\n"),
              0);
    std::ofstream(dir_ / "TIRVELO.TTR", std::ios::binary) << "5         .3\r\n5         .3\r\n10\r\n";
    core::prereadttrfortmargenerate(*ctx_);
    const std::int16_t expected[] = {1, 2, 1, 0};
    for (long i = 1; i <= 4; ++i) EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[i], expected[i - 1]) << i;
    // The technology reader then takes the last 10 of the same decoded field.
    core::TableRows rows(ctx_->inputs.ttr, core::fout(ctx_->formats, 13, 45), core::kTtrShape);
    ASSERT_EQ(rows.next(), 0);
    std::string op;
    ASSERT_EQ(rows.read({core::into(op, 10)}), core::ReadStatus::ok);
    EXPECT_EQ(op, "        .3");
}

TEST_F(Preread, TechnologyLinesKeptAsTexts)
{
    fixture("TIRVELO.TTR", "TIRVELO.TTR");
    core::postreadttpafterplanmake_andloadarrttrstrings(*ctx_);
    EXPECT_EQ(ctx_->bien.arrttrstrings_size, 6);
    EXPECT_EQ(ctx_->bien.arrttrstrings[3].substr(0, 4), "10  ");
    EXPECT_EQ(ctx_->bien.arrttrstrings[3].size(), 255u);
    ctx_->filesys.tirvelo_ttr_or_ttp = core::fit("TIRVELO.TTP", 20);
    core::postreadttpafterplanmake_andloadarrttrstrings(*ctx_);
    EXPECT_EQ(ctx_->bien.arrttrstrings_size, 0);
}

// Only the lines the generated table writes commented out keep their texts: a line the results
// replaced (its mark set) is written from the results' text, and its own is not made. Every
// line still counts.
TEST_F(Preread, LinesReplacedByTheResultsKeepNoTextOfTheirOwn)
{
    fixture("TIRVELO.TTR", "TIRVELO.TTR");
    for (const long replaced : {2L, 5L}) ctx_->bien.arrttpstrings_num[replaced] = 1;
    core::postreadttpafterplanmake_andloadarrttrstrings(*ctx_);
    EXPECT_EQ(ctx_->bien.arrttrstrings_size, 6);
    for (long i = 1; i <= 6; ++i) {
        const bool replaced = i == 2 || i == 5;
        EXPECT_EQ(ctx_->bien.arrttrstrings[i].size(), replaced ? 0u : 255u) << i;
    }
    EXPECT_EQ(ctx_->bien.arrttrstrings[3].substr(0, 4), "10  ");
}

}  // namespace
