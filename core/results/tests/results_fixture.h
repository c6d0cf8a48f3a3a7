// core/results/tests/results_fixture.h: a run in a fresh temporary work folder with the real
// numbered formats, a services port that records messages and writes report lines through the
// formats, and neighbours that answer from the test's data.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/results/results_blocks.h"
#include "testsupport/tvl_scratch.h"

namespace core::test {

/// Records messages; report lines go through the loaded formats into the report stream.
class ResultsRecorder : public StructureServices {
public:
    explicit ResultsRecorder(RunContext& run) : run_(run) { followDebugSetting(debugging); }
    ResultsRecorder(const ResultsRecorder&) = delete;
    ResultsRecorder& operator=(const ResultsRecorder&) = delete;
    struct Msg {
        std::string code;
        std::vector<MsgParam> params;
        int row = 0;
    };
    std::vector<Msg> messages;
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::vector<std::string>>> reports;  ///< level*10000+number
    float tolerance = 0.1f;
    int quality = 9;
    int quellErr = 0;

    void errout(std::string_view code, std::vector<MsgParam> params, int row, int) override
    {
        messages.push_back({std::string(code), std::move(params), row});
    }
    void fatalmsg1(std::string_view text) override { texts.emplace_back(text); }
    void debug(std::string_view line) override { debugLines.emplace_back(line); }
    std::int32_t debugging = 0;  ///< what debugOn answers (not 0: on)
    std::vector<std::string> debugLines;
    void report(int level, int number, std::vector<FmtValue> values) override
    {
        const FmtOutput out =
            format_records(fout(run_.formats, level, number), std::span<const FmtValue>(values.data(), values.size()));
        for (const std::string& r : out.records) run_.units.write_record(run_.filesys.uout, r);
        reports.push_back({level * 10000 + number, out.records});
    }
    NormResult finddop(int, int, float, int) override { return {tolerance, 0}; }
    NormResult findquell(int, float, float, float) override { return {float(quality), quellErr}; }

    int count(std::string_view code) const
    {
        int n = 0;
        for (const Msg& m : messages) n += m.code == code;
        return n;
    }
    const Msg* find(std::string_view code) const
    {
        for (const Msg& m : messages)
            if (m.code == code) return &m;
        return nullptr;
    }

private:
    RunContext& run_;
};

/// An item handed to the sketches as they keep it: its texts copied (the item's own are views
/// valid during the call).
struct KeptItem {
    explicit KeptItem(const TechDimItem& i)
        : control(i.control),
          operation(i.operation),
          c1type(i.c1type),
          direction(i.direction),
          dname(i.dname),
          nr(i.nr),
          kr(i.kr),
          nominal(i.nominal),
          dnom(i.dnom),
          dbo(i.dbo),
          dho(i.dho),
          dit(i.dit),
          szmin(i.szmin),
          dwg(i.dwg),
          handle(i.handle),
          seqno(i.seqno),
          line(i.line)
    {
    }
    bool control;
    std::int16_t operation;
    char c1type;
    std::int16_t direction;
    std::string dname;
    std::int16_t nr, kr;
    float nominal;
    std::string dnom, dbo, dho, dit, szmin, dwg, handle;
    std::int16_t seqno, line;
};

/// Neighbours answering from the test's data.
class FakeNeighbours : public ResultsNeighbours {
public:
    int tmnnnCalls = 0;
    int turning = 1;  ///< answer of issurfturningbeforeorexistinzag
    float gauss = 0.0f;
    std::vector<std::pair<int, char>> nomErrors;
    std::vector<KeptItem> items;
    std::vector<MetrixDrawingDim> drawing;
    std::vector<MetrixSurface> surfaces;
    float dist = 3.0f;

    void tmnnn(ResultsContext&) override { ++tmnnnCalls; }
    int issurfturningbeforeorexistinzag(ResultsContext&, int, int) override { return turning; }
    float get_gauss_sum_via_tmr_bo_ho(ResultsContext&, int, int) override { return gauss; }
    void gennomerr(ResultsContext&, int chain, char mark) override { nomErrors.push_back({chain, mark}); }
    std::string dimtypectrl(ResultsContext&, int c) override { return "K" + std::to_string(c) + "   "; }
    float savedetailcoord(ResultsContext&) override { return 0.0f; }
    /// Called after an item is kept (a test's step in the middle of a pass).
    std::function<void(const TechDimItem&)> afterItem;
    void savetechnologicaldata_i(ResultsContext&, const TechDimItem& item) override
    {
        items.emplace_back(item);
        if (afterItem) afterItem(item);
    }
    std::vector<MetrixDrawingDim> drawingDimItems(ResultsContext&) override { return drawing; }
    std::vector<MetrixSurface> detailSurfaces(ResultsContext&) override { return surfaces; }
    float dimDist(ResultsContext&) override { return dist; }
    /// The plan stage of technology line `stageLine` (no other line has one).
    PlanStage stage;
    int stageLine = 0;
    PlanStage planStage(ResultsContext&, int line) override { return line == stageLine ? stage : PlanStage{}; }
};

/// A run over a fresh work folder with the formats of data/EXT loaded.
struct ResultsRun {
    tvl::testing::ScratchDir scratch{"results"};
    const std::filesystem::path dir = scratch.path();
    std::unique_ptr<RunContext> run = make_run_context({"dimsolv-Q"});
    ResultsRecorder svc{*run};
    FakeNeighbours nb;
    std::unique_ptr<StructureContext> sc = makeStructureContext(*run, svc);
    std::unique_ptr<ResultsContext> rc = makeResultsContext(*sc, nb);

    ResultsRun()
    {
        const std::string ext = std::string(TVL_SOURCE_DIR) + "/data/EXT/";
        EXPECT_EQ(load_extekvo_fmt(run->formats, ext + "EXTEKVO13.FMT"), 0) << run->formats.fmt_errror_msg;
        run->filesys.prjroot = fit(dir.string() + "/", kPathLen);
        EXPECT_EQ(run->units.open(kUnitReport, (dir / "TIRVELO.REZ").string(), Units::Mode::write), 0);
    }
    ~ResultsRun()
    {
        run->units.close(kUnitReport);
        run->units.close(101);
    }

    /// The lines of a file of the work folder (line ends removed).
    std::vector<std::string> lines(const std::string& name)
    {
        run->units.flush(kUnitReport);
        run->units.flush(101);
        return tvl::testing::readFileLines(dir / name);
    }
};

}  // namespace core::test
