// core/structure/tests/test_support.h: a recording services port and small graph builders for
// the tests of the dimension-structure calculation.
#pragma once

#include "core/base/run_context.h"
#include "core/structure/structure_blocks.h"
#include "core/structure/structure_services.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core::test {

/// Records every coded message and fixed text; errors return (the error stop switched off),
/// so a test sees what the routine does next.
class RecordingServices : public StructureServices {
public:
    struct Msg {
        std::string code;
        std::vector<MsgParam> params;
        int row = 0, column = 0;
    };
    std::vector<Msg> messages;
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::string>> reports;
    std::vector<std::string> debugLines;
    std::int32_t debug_ = 0;  ///< what debugOn answers (not 0: on)

    RecordingServices() { followDebugSetting(debug_); }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    void errout(std::string_view code, std::vector<MsgParam> params, int row, int column) override
    {
        messages.push_back({std::string(code), std::move(params), row, column});
    }
    void fatalmsg1(std::string_view text) override { texts.emplace_back(text); }
    void debug(std::string_view line) override { debugLines.emplace_back(line); }
    /// Reports as (level * 1000 + number, the values as a free-format record).
    void report(int level, int number, std::vector<FmtValue> values) override
    {
        reports.push_back(
            {level * 1000 + number, free_record(std::span<const FmtValue>(values.data(), values.size()))});
    }
    // Norm-table answers of the tests: a fixed tolerance and a fixed quality, with the queries.
    float tolerance = 0.033f;
    int quality = 11;
    struct Query {
        int q;
        float size;
        int kind;
    };
    std::vector<Query> dopQueries, quellQueries;
    int ztestCalls = 0;
    NormResult finddop(int, int q, float size, int kind) override
    {
        dopQueries.push_back({q, size, kind});
        return {tolerance, 0};
    }
    NormResult findquell(int, float size, float, float) override
    {
        quellQueries.push_back({0, size, 0});
        return {float(quality), 0};
    }
    void ztest(StructureContext&) override { ++ztestCalls; }

    bool has(std::string_view code) const
    {
        for (const auto& m : messages)
            if (m.code == code) return true;
        return false;
    }
};

/// A fresh run and context over a recorder.
struct Fixture {
    RecordingServices svc;
    std::unique_ptr<RunContext> run = make_run_context();
    std::unique_ptr<StructureContext> ctx = makeStructureContext(*run, svc);
};

/// Sets the T-graph to the given (tail, head) edges.
void setTGraph(StructureContext& ctx, const std::vector<std::pair<int, int>>& edges);

}  // namespace core::test
