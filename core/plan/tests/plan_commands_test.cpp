// Fixture runs of the stage-plan commands over a work folder: command 3 writes a plan that the
// reader reads back identically; command 4 reads it and generates a technology table whose
// every line parses at the main program's widths and with the core's own reader.
#include <gtest/gtest.h>

#include <map>

#include "core/control/fout_m.h"
#include "core/control/strlib.h"
#include "core/input/finddbf.h"
#include "core/plan/plan_commands.h"
#include "plan_fixture.h"

namespace {

using namespace core;

/// A shaft with three faces along the axis (direction 0) and a diameter from its axis
/// (direction 1): drawing lines (start, end, kind, direction, nominal).
struct DrawingLine {
    int nr, kr;
    const char* kind;
    int dir;
    const char* nominal;
};
const DrawingLine kDrawing[] = {
    {0, 1, "ЛВ", 0, "0"}, {1, 2, "ПР", 0, "50"}, {1, 3, "ПР", 0, "100"}, {0, 4, "ОСЬ", 1, "0"}, {4, 5, "ВАЛ", 1, "40"},
};
/// What the drawing reader gives per direction: surface, kind code and finished grade.
const std::map<int, std::vector<std::array<int, 3>>> kItems = {
    {0, {{1, 1, 12}, {2, 6, 11}, {3, 6, 9}}},
    {1, {{4, 4, 9}, {5, 7, 7}}},
};

const char* kOptions =
    "[OPTIONS]\r\nFREEDOP_ZAG=14\r\n[NORLITH-VX]\r\nNORLITH-VX_cmd=3\r\nPLAN_USETTRZAG=0\r\n"
    "PLAN_DIFFPROF=2,2,2\r\nPLAN_DRAW=1\r\n";

class Commands : public plantest::PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        plantest::spit(dir_ / "TIRVELO.OPT", kOptions);
        std::string tkr;
        for (const DrawingLine& l : kDrawing) {
            FmtOutput o = format_records(fout(ctx_->formats, 13, 7),
                                         {std::int32_t{l.nr}, std::int32_t{l.kr}, fit(cp866(l.kind), 4), std::int32_t{l.dir},
                                          std::string(l.nominal), 0.0, 0.0, std::string(), std::string(), std::string()});
            tkr += o.records.at(0) + "\r\n";
        }
        plantest::spit(dir_ / "TIRVELO.TKR", tkr);
        st_.dbf.initipsfort(plantest::kExt);
        // The drawing reader and the coordinate saver of this direction (other subsystems).
        steps_ = default_plan_command_steps();
        steps_.read_drawing = [](RunContext&, tvl_preread& pr, planet& pl, std::int16_t d) {
            for (const auto& item : kItems.at(d)) {
                const long n = pr.detailsurfitsize;
                pr.detailsurfit_surf[n] = static_cast<std::int16_t>(item[0]);
                pr.detailsurfit_kind[n] = static_cast<std::int16_t>(item[1]);
                pl.detailsurfit_it[n] = static_cast<std::int16_t>(item[2]);
                ++pr.detailsurfitsize;
            }
        };
    }

    /// A new run of the core over the same work folder.
    void new_run(int command) {
        auto keep = dir_;
        ctx_ = make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = adddelimitertopath(keep.string());
        ctx_->units.open(kUnitReport, (keep / "TIRVELO.REZ").string(), Units::Mode::write);
        ctx_->units.open(kUnitProtocol, (keep / "TIRVELO.REZ.err").string(), Units::Mode::write);
        initerrout(*ctx_, plantest::kExt, "ERRORS13.CNT");
        ASSERT_EQ(load_extekvo_fmt(ctx_->formats, plantest::kExt + "/EXTEKVO13.FMT"), 0);
        pr_ = tvl_preread{};
        pl_ = std::make_unique<planet>();
        ctx_->params.norlith_vx_cmd = static_cast<std::int16_t>(command);
        ctx_->params.norlith_vx_cmd_set_by_gui = static_cast<std::int16_t>(command);
        ctx_->tvl.freedop_zag_quality = 14;  // FREEDOP_ZAG as the options reader gives it
        prereadtkrfordirdefined(*ctx_, pr_);
        opts_ = nvx_options{};
        init_nvx_options(*ctx_, pr_, opts_);
    }

    finddbf_state st_;
    nvx_options opts_;
    PlanCommandSteps steps_;
};

TEST_F(Commands, Command3WritesAPlanThatReadsBackIdentically) {
    new_run(3);
    make_plan_pln(*ctx_, st_, pr_, *pl_, opts_, 1, steps_);
    ASSERT_EQ(pr_.detailsurfitsize, 5);
    const std::vector<std::string> lines = plantest::lines_of(dir_ / "TIRVELO.PLN");
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.size(), 420u);
        EXPECT_EQ(l[0], ' ');
    }
    // The shaft 5 (grade 7 from a blank of 14, steps of 2): etM4 7, etM3 9, etM2 11, etM1 13.
    const std::int16_t r5 = plan_row_of(pr_, *pl_, 5);
    ASSERT_NE(r5, 0);
    EXPECT_EQ(pl_->arrplan[etM4].it[r5], 7);
    EXPECT_EQ(pl_->arrplan[etM1].it[r5], 13);
    EXPECT_NE(report().find("ПЛАН ЭТАПОВ"), std::string::npos);

    const planet written = *pl_;
    planet back;
    back.detailsurfitsizeviatkr = 5;
    readplan_from_pln(*ctx_, pr_, back);
    ASSERT_EQ(pr_.detailsurfitsize, 5);
    for (long r = 1; r <= 5; ++r) {
        for (long k = 1; k <= 13; ++k) {
            EXPECT_EQ(back.arrplan[k].sid[r], written.arrplan[k].sid[r]) << r << "/" << k;
            EXPECT_EQ(back.arrplan[k].it[r], written.arrplan[k].it[r]) << r << "/" << k;
            EXPECT_FLOAT_EQ(back.arrplan[k].zmin[r], written.arrplan[k].zmin[r]) << r << "/" << k;
        }
        EXPECT_EQ(back.arrplan[etDET].sid[r], written.arrplan[etDET].sid[r]);
        EXPECT_EQ(back.arrplan[etDET].it[r], written.arrplan[etDET].it[r]);
    }
}

TEST_F(Commands, Command4GeneratesATableThatTheMainProgramAndTheCoreRead) {
    new_run(3);
    make_plan_pln(*ctx_, st_, pr_, *pl_, opts_, 1, steps_);
    new_run(4);
    load_plan_pln(*ctx_, st_, pr_, *pl_, opts_, 1, steps_);
    const std::vector<std::string> lines = plantest::lines_of(dir_ / "TIRVELO.TTP");
    ASSERT_GE(lines.size(), 6u);
    const std::string layout = fout(ctx_->formats, 13, 45);
    int blank_lines = 0;
    for (const std::string& l : lines) {
        ASSERT_EQ(l.size(), 144u) << l;
        for (char ch : l) EXPECT_GE(static_cast<unsigned char>(ch), 32u);
        // Main program: operation 10, runout base 4, runout 10, surfaces 4 and 4, direction 2 ...
        std::int32_t op = 0;
        EXPECT_EQ(str2int(l.substr(0, 10), op), 0) << l;
        std::int32_t nr = 0, kr = 0, dr = 0;
        EXPECT_EQ(str2int(l.substr(24, 4), nr), 0) << l;
        EXPECT_EQ(str2int(l.substr(28, 4), kr), 0) << l;
        EXPECT_EQ(str2int(l.substr(32, 2), dr), 0) << l;
        if (op == 0) ++blank_lines;
        // The core's reader.
        std::string rnop, sb, snom, rkt, rz, h, t, dwg;
        std::int16_t br = 0, n = 0, k = 0, d = 0;
        float bo = 0, ho = 0;
        ASSERT_EQ(read_record(layout, l,
                              {into(rnop, 10), into(br), into(sb, 10), into(n), into(k), into(d), into(snom, 12),
                               into(bo), into(ho), into(rkt, 4), into(rz, 12), into(h, 10), into(t, 10), into(dwg, 100)}),
                  ReadStatus::ok)
            << l;
        EXPECT_EQ(n, nr);
        EXPECT_EQ(k, kr);
        EXPECT_EQ(d, dr);
    }
    EXPECT_GE(blank_lines, 1);
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.TTP.tmp"));
}

TEST_F(Commands, WithoutTheDrawingReaderTheCommandStopsClearly) {
    new_run(3);
    EXPECT_EXIT(make_plan_pln(*ctx_, st_, pr_, *pl_, opts_, 1), ::testing::ExitedWithCode(243), "");
    EXPECT_NE(report().find("ekvotkr"), std::string::npos);
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.PLN"));
}

}  // namespace
