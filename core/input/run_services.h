// core/input/run_services.h: the services of the dimension-structure calculation over the
// run's own routines: coded messages and fixed texts, the report and debug units, and the
// norm-table lookups.
#pragma once

#include "core/base/fout_m.h"
#include "core/structure/structure_services.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

struct RunContext;
struct finddbf_state;
struct tvl_preread;

class RunStructureServices : public StructureServices {
public:
    /// debugOn follows the run's option DEBUG_PRN.
    RunStructureServices(RunContext& run, finddbf_state& tables);

    void errout(std::string_view code, std::vector<MsgParam> params, int row, int column) override;
    /// The text is UTF-8 in the source; it goes out in code page 866.
    void fatalmsg1(std::string_view text) override;
    void debug(std::string_view line) override;
    void report(int level, int number, std::vector<FmtValue> values) override;
    void reportValues(int level, int number, std::span<const FmtValue> values) override;
    void reportArgs(int level, int number, std::span<const FmtArg> values) override;
    NormResult finddop(int system, int q, float size, int kind) override;
    NormResult findquell(int system, float size, float upper, float lower) override;
    void ztest(StructureContext& ctx) override;
    // Tolerances, nominals, runouts and the control card (run_services_tol.cpp).
    NormResult finddop_warning(int system, int q, float size, int kind) override;
    std::string lookupMessage() override;
    NormalSizes findnormend(StructureContext& ctx, float nominal, int n) override;
    /// The structure tests of the input side.
    void ktest(StructureContext& ctx, int p, const std::vector<int>& kh, const std::vector<int>& kk,
               const std::vector<int>& rows, int column, int kind) override;
    int ktest1(const std::vector<int>& bases, const std::vector<int>& surfaces, int q) override;
    /// The surface type from the pre-read list handed over with setPreread; without it the run
    /// stops with the core's "step not available" message.
    int getsurftype(int s) override;
    /// The pre-read data of the run (surface list of the surface types).
    void setPreread(const tvl_preread* preread) { preread_ = preread; }

private:
    RunContext& run_;
    finddbf_state& tables_;
    const tvl_preread* preread_ = nullptr;
    /// The layouts of the report looked up once per (level, number), by fout_key. They are what
    /// fout answers from the run's format table; the table is loaded before the calculation, and
    /// any reload of it (its count of loads) empties the cache (see layout()).
    /// Each kept with its parsed form, which the report writes with (no look-up of its text).
    struct Kept {
        std::string text;
        FmtLayout parsed;
        /// fixed_record_length of the layout: not 0, its records are written straight into
        /// the report's stream.
        std::size_t fixed = 0;
    };
    std::unordered_map<std::uint32_t, Kept> layouts_;
    std::uint32_t layoutsOfLoad_ = 0;
    /// The last two layouts found in layouts_ (its nodes stay where they are while it grows;
    /// emptied with it).
    struct Recent {
        std::uint32_t key = 0;
        const Kept* kept = nullptr;
    };
    std::array<Recent, 2> recent_{};
    std::string missing_;  ///< the layout of the last pair not loaded
    FmtRecords records_;   ///< the records of the last report, reused
    /// The layout of a pair, and in `kept` its entry of layouts_ (none for a pair not loaded).
    std::string_view layout(int level, int number, const Kept*& kept);
    /// layout() for a pair not among the last two found (or after a reload of the table).
    std::string_view layoutLookedUp(int level, int number, const Kept*& kept);
    /// The records of the pair's layout with the values, on the report.
    template <class V>
    void reportAny(int level, int number, std::span<const V> values);
};

}  // namespace core
