// core/input/finddbf_run.cpp: the lookups that report through the run's coded messages.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"

namespace core {

namespace {

/// The warning of a tolerance lookup that failed for a zero nominal, and what it leaves.
void warnZeroNominal(RunContext& ctx, finddbf_state& st, std::int16_t& err, float& tolerance, std::string_view label,
                     std::int16_t errAfter)
{
    errout(ctx, "WDBF", {ErrArg::C(1, std::string(label) + std::string(trimr(st.dbf.geterrdbf())))});
    err = errAfter;
    tolerance = 0;
}

void debugLine(RunContext& ctx, const std::string& line)
{
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, line);
}

std::string real(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, " %.6g", v);
    return b;
}

}  // namespace

void init_finddbf(RunContext& ctx, finddbf_state& st, std::string_view folder)
{
    st.dbf.initipsfort(folder);
    st.dbf.setDebug([&ctx](const std::string& line) { debugLine(ctx, line); });
}

// The lookup is asked straight from each (these are asked for every tolerance of a run); the
// warning only where it failed for a zero nominal.
void finddop(RunContext& ctx, finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
             float nominal, std::int16_t kind, float& tolerance)
{
    if (finddop_query(st, err, system, quality, nominal, kind, tolerance) == FinddopResult::zeroNominal)
        warnZeroNominal(ctx, st, err, tolerance, "FINDDOP-NOERR: ", 0);
}

void finddop_warning(RunContext& ctx, finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
                     float nominal, std::int16_t kind, float& tolerance)
{
    if (finddop_query(st, err, system, quality, nominal, kind, tolerance) == FinddopResult::zeroNominal)
        warnZeroNominal(ctx, st, err, tolerance, "FINDDOP-Warning: ", kFinddopWarned);
}

bool findnormend(RunContext& ctx, finddbf_state& st, float nominal, int n, float& lower, float& nearest, float& upper)
{
    static constexpr std::array<std::string_view, 3> kKinds = {"END     ", "SHAFT   ", "HOLE    "};
    std::size_t kind = 2;
    if (ctx.ttr.tcoff[n] == 1.0f) {
        kind = 0;
    } else {
        for (long i = 1; i <= ctx.common.is; ++i) {
            if (ctx.common.zs[i] == ctx.ttr.tk[n]) {
                kind = 1;
                break;
            }
        }
    }
    static constexpr std::string_view kTable = "CTHOKRW.DBF";
    const double qn = queryNominal(nominal);
    std::array<float, 10> normlist{};
    ctx.tvl.ios = 0;
    auto conditions = [&] {
        return std::array<DbfCondition, 3>{DbfCondition{"VIDPOV", ".EQ.", DbfCell::text(kKinds[kind])},
                                           DbfCondition{"NOMMIN", ".LT.", DbfCell::number(qn)},
                                           DbfCondition{"NOMMAX", ".GE.", DbfCell::number(qn)}};
    };
    // The row is taken through the query prepared for this kind while the table is loaded: the
    // query would find the same record of the same cells, and a query of a loaded table that
    // finds its record changes nothing in the engine.
    const std::uint64_t load = st.normalTable.of(st.dbf, kTable);
    Ipsfort::Prepared& prepared = st.normalQueries[kind];
    if (load != 0 && prepared.load != load) st.dbf.prepare(kTable, 4, 10, 3, conditions(), prepared);
    const DbfCell* row = st.dbf.record(prepared, qn);
    if (row == nullptr) {
        st.dbf.choizi(ctx.tvl.ios, kTable, 4, 10, normlist, 3, conditions());
        if (ctx.tvl.ios != 0) {
            lower = nearest = upper = nominal;
            errout(ctx, "E431", {ErrArg::R(1, nominal), ErrArg::C(2, trimr(st.dbf.geterrdbf()))});
            return false;
        }
    }
    // The sizes of the row, in single precision as the query gives them, read only as far as the
    // brackets need them (and all of them for the debug lines).
    auto size = [&](std::size_t i) { return row != nullptr ? static_cast<float>(row[i].asReal()) : normlist[i]; };
    // lower: the size before the first one above the nominal (none when that is the first or no
    // size is above it); upper: the first size not below the nominal. The first size not below
    // it comes at or before the first one above it, so one pass finds both.
    // The whole millimetres of the nominal, as std::trunc gives them (below 2^23 by the conversion
    // to an integer, the sign kept for a -0; from there on every float is whole).
    constexpr float kWholeFrom = 8388608.0f;  // 2^23
    const float base = std::fabs(nominal) < kWholeFrom
                           ? std::copysign(static_cast<float>(static_cast<std::int32_t>(nominal)), nominal)
                           : nominal;
    lower = -1;
    upper = -1;
    bool haveUpper = false;
    float before = 0.0f;
    for (std::size_t i = 0; i < normlist.size(); ++i) {
        const float v = size(i);
        if (!haveUpper && base + v >= nominal) {
            upper = base + v;
            haveUpper = true;
        }
        if (nominal < base + v) {
            if (i > 0) lower = base + before;
            break;
        }
        before = v;
    }
    bool quiet = true;
    if (lower < 0) {
        quiet = false;
        static const std::string kNoLower =
            cp866(" FINDDBF: Ошибка обработки запроса нормализации номиналов NormEnd Dir = -1!");
        fatalmsg1(ctx, kNoLower);
        errout(ctx, "E999");
    }
    if (upper < 0) {
        quiet = false;
        static const std::string kNoUpper =
            cp866(" FINDDBF: Ошибка обработки запроса нормализации номиналов NormEnd Dir = +1!");
        fatalmsg1(ctx, kNoUpper);
        errout(ctx, "E999");
    }
    const bool upperNearer = std::fabs(nominal - lower) > std::fabs(nominal - upper);
    nearest = upperNearer ? upper : lower;
    if (ctx.common.debug_prn != 0) {
        std::string values;
        for (std::size_t i = 0; i < normlist.size(); ++i) values += real(size(i));
        debugLine(ctx, values);
        debugLine(ctx, " NomRound,NomLE,NomGE:" + real(nominal) + real(lower) + real(upper));
        debugLine(ctx, " ABS(NomRound-NomLE).GT.ABS(NomRound-NomGE)):" + real(std::fabs(nominal - lower)) +
                           real(std::fabs(nominal - upper)) + (upperNearer ? " T" : " F"));
        debugLine(ctx, std::string(upperNearer ? " NomNea=NomGE:" : " NomNea=NomLE:") + real(nearest));
        quiet = false;
    }
    return quiet;
}

}  // namespace core
