// core/structure/tests/second_half_support.h: a recorder with the norm-table, structure-test
// and surface-type answers of the tolerance, nominal, runout and control-card tests, and
// builders of chain systems.
#pragma once

#include "test_support.h"

#include <cmath>
#include <functional>
#include <vector>

namespace core::test {

/// Standard tolerance of grade q in the tests: 1 micrometre times 1.6^q, the same for every
/// size (monotonic in the grade like the norm tables).
inline float gradeTolerance(int q) { return 0.001f * std::pow(1.6f, float(q)); }

class Recorder2 : public RecordingServices {
public:
    std::function<NormResult(int q, float size)> dop = [](int q, float) { return NormResult{gradeTolerance(q), 0}; };
    float normalStep = 0.5f;  ///< normal sizes lie on this grid
    std::vector<std::vector<int>> ktestCalls;
    RunContext* run = nullptr;  ///< when set, W000 snapshots the first extra line
    std::vector<std::string> w000Lines;

    void errout(std::string_view code, std::vector<MsgParam> params, int row, int column) override
    {
        if (run && code == "W000") w000Lines.push_back(run->err.addlist[1]);
        RecordingServices::errout(code, std::move(params), row, column);
    }
    std::vector<int> surfTypeQueries;

    NormResult finddop(int, int q, float size, int) override
    {
        dopQueries.push_back({q, size, 0});
        return dop(q, size);
    }
    NormResult finddop_warning(int, int q, float size, int) override { return dop(q, size); }
    std::string lookupMessage() override { return "no row for the size"; }
    /// Whether the normal-size lookups say they wrote nothing (see NormalSizes::quiet), and how
    /// many were made.
    bool quietLookups = true;
    int normalLookups = 0;
    NormalSizes findnormend(StructureContext&, float x, int) override
    {
        ++normalLookups;
        NormalSizes s;
        s.quiet = quietLookups;
        s.lower = std::floor(x / normalStep) * normalStep;
        s.upper = std::ceil(x / normalStep) * normalStep;
        s.nearest = std::fabs(x - s.lower) > std::fabs(x - s.upper) ? s.upper : s.lower;
        return s;
    }
    void ktest(StructureContext&, int p, const std::vector<int>& kh, const std::vector<int>&, const std::vector<int>&,
               int column, int kind) override
    {
        ktestCalls.push_back({p, int(kh.size()), column, kind});
    }
    /// The structure test of one record: equal ends, or a path of records from its surface
    /// back to its base.
    int ktest1(const std::vector<int>& bases, const std::vector<int>& surfaces, int q) override
    {
        const int b = bases[std::size_t(q - 1)], s = surfaces[std::size_t(q - 1)];
        if (b == s) return 777;
        std::vector<int> reached{s};
        for (std::size_t at = 0; at < reached.size(); ++at)
            for (std::size_t r = 0; r < bases.size(); ++r)
                if (bases[r] == reached[at]) {
                    if (surfaces[r] == b) return 777;
                    bool seen = false;
                    for (int v : reached) seen = seen || v == surfaces[r];
                    if (!seen) reached.push_back(surfaces[r]);
                }
        return 0;
    }
    int getsurftype(int s) override
    {
        surfTypeQueries.push_back(s);
        return 1;
    }
    std::vector<std::string> codes() const
    {
        std::vector<std::string> c;
        for (const auto& m : messages) c.push_back(m.code);
        return c;
    }
};

struct Fixture2 {
    Recorder2 svc;
    std::unique_ptr<RunContext> run = make_run_context();
    std::unique_ptr<StructureContext> ctx = makeStructureContext(*run, svc);
    Fixture2() { svc.run = run.get(); }
};

/// One chain of a system: its coefficients over the technological dimensions and whether its
/// closing link is an allowance.
struct ChainRow {
    std::vector<int> coef;
    bool allowance = false;
};

/// Sets `it` = rows.size() technological dimensions (surfaces 10+j-1 -> 10+j, operation j,
/// coefficient 1, quality 11) and the chain matrix with its closing links: drawing dimensions
/// and allowances numbered in row order.
inline void setChains(StructureContext& ctx, const std::vector<ChainRow>& rows)
{
    auto& t = ctx.ttr;
    const int it = int(rows.size());
    t.it = i16(it);
    int ik = 0, iz = 0;
    for (const auto& r : rows) (r.allowance ? iz : ik)++;
    ctx.common.ik = i16(ik);
    t.iz = i16(iz);
    int nd = 0, na = 0;
    for (int k = 1; k <= it; ++k) {
        const ChainRow& r = rows[std::size_t(k - 1)];
        for (int j = 1; j <= it; ++j)
            ctx.tmr03.tmr(k, j) = i16(j <= int(r.coef.size()) ? r.coef[std::size_t(j - 1)] : 0);
        if (r.allowance) {
            ++na;
            t.vd[2 * na - 1] = i16(k);
            t.vd[2 * na] = i16(it + ik + na);
            t.zh[na] = i16(100 + na);
        } else {
            ++nd;
            t.iv[2 * nd - 1] = i16(k);
            t.iv[2 * nd] = i16(it + nd);
            ctx.common.kh[nd] = i16(200 + nd);
            ctx.common.kk[nd] = i16(300 + nd);
            ctx.common.tkr[nd] = i16(50 + nd);
            ctx.common.tkrline[nd] = i16(70 + nd);
        }
        t.th[k] = i16(9 + k);
        t.tk[k] = i16(10 + k);
        t.nop[k] = i16(k);
        t.ttr[k] = i16(k);
        t.tcoff[k] = 1.0f;
        t.kt[k] = 11;
        t.nl[k] = 0;
    }
}

}  // namespace core::test
