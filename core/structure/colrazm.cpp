// core/structure/colrazm.cpp: ring pairs and ring records of runouts.
#include "core/structure/colrazm.h"

#include "core/base/run_context.h"
#include "core/base/fixed_text.h"
#include "core/structure/structure_services.h"

#include <cmath>

namespace core {
namespace {

// Pairs up runout entries that follow one another, and gives control-card dimensions whose two
// surfaces both end such entries a ring record with a runout sum. For each record, colrazmk limits
// the technological dimensions by table line, picks the vertex of each surface, and has make_cep_k
// find the path between them. The links of that path supply both the text and the value. The
// search overwrites the shared list wrk16.msu, and get_cntrl_ring_dim_index can find records only
// after colrazmk has filled them.
constexpr std::int16_t kRingEntry = -1;  ///< `vl` of an entry between surfaces of revolution

}  // namespace

void colrazm(RunContext& ctx)
{
    tvl_common& c = ctx.common;
    com_bin& b = ctx.bin;
    long pairs = 0;
    for (long n = 1; n <= c.il; ++n) {
        if (c.vl[n] != kRingEntry) continue;
        for (long m = 1; m <= c.il; ++m) {
            // With entries A to B and B to C, n = 2 matches m = 1 and stores (B, C); the first
            // entry gets no pair unless some entry ends at A.
            if (c.vl[m] != kRingEntry || c.lk[m] != c.lh[n]) continue;
            ++pairs;
            b.kkh[pairs] = c.lh[n];  // more pairs than the list holds stop the run (bounds)
            b.kkk[pairs] = c.lk[n];
            ++c.colrazm_dim_exist_via_dir[c.dirs[n]];
        }
    }
    b.DET_RING = static_cast<std::int16_t>(pairs);
}

namespace {

constexpr float kLinkLambda = 0.38f;
constexpr float kLambdaTerm = 0.183f;
constexpr float kThird = 0.33333334f;
constexpr std::size_t kRingText = 40;
constexpr int kRunoutDirection = 99;

}  // namespace

int get_prev_metall_oper_ttrline_above_ttrkline(const StructureContext& ctx, int line)
{
    // Stopping at the first line not below the limit relies on ttr ascending; an equal line is
    // excluded.
    int n = 0;
    while (n < ctx.ttr.it && ctx.ttr.ttr[n + 1] < line) ++n;
    return n;
}

int get_cntrl_ring_dim_index(const StructureContext& ctx, int nop, int h, int k, int n)
{
    const auto& b = ctx.bin;
    // The surface order matters, and of duplicate records the lowest index wins.
    for (int j = 1; j <= n; ++j)
        if (b.nopko[j] == nop && b.koh[j] == h && b.kok[j] == k) return j;
    return -1;
}

float get_gauss_sum_via_msu1(int iss, const ChainList& msu, const FixedArray<r32, 1, 400>& t)
{
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    int m = 0;
    for (int j = 2; j <= iss; ++j) {
        if (msu[j] == 0) continue;
        // Control-mode links are negative when the path steps to a lower vertex, so the sign is
        // dropped for indexing.
        const float v = t[std::abs(msu[j])];
        s1 += (kLinkLambda * v) * (kLinkLambda * v);
        s2 += v * v;
        s3 += v;
        ++m;
    }
    if (m == 0 || s1 <= 0.0f) return 0.0f;
    // A zero sum of the link tolerances leaves only the constant term of the coefficient.
    const float lambda = m == 1       ? kLinkLambda
                         : s3 == 0.0f ? kThird
                                      : kThird + kLambdaTerm * (3.0f * std::sqrt(s1) - std::sqrt(s2)) / s3;
    // A single link returns its own tolerance; two links of 0.1 give lambda of about 0.351 and a
    // sum of about 0.153, between the root-sum-square 0.141 and the plain sum 0.2.
    return std::sqrt(s1) / lambda;
}

float get_gauss_bien_sum_via_msu(int iss, const ChainList& msu, const FixedArray<float, 1, 400>& b)
{
    return gaussBienSum(iss, msu, b);
}

void colrazmk(StructureContext& ctx)
{
    auto& c = ctx.common;
    auto& b = ctx.bin;
    const auto& t = ctx.ttr;
    // Slots left without a record keep -1, distinct from the 0 of a record without links.
    for (int j = 1; j <= kRingRecordsMax; ++j) c.thkkobienvalue[j] = -1.0f;
    int count = 0;
    ChainList& msu = ctx.wrk16.msu;
    for (int i = 1; i <= b.CNTRL_K_ALL; ++i) {
        if (b.drk[i] == kRunoutDirection) continue;
        for (int j = 1; j <= c.il; ++j) {
            if (c.vl[j] != -1 || c.lk[j] != b.thk[i]) continue;
            for (int m = 1; m <= c.il; ++m) {
                if (c.vl[m] != -1 || c.lk[m] != b.tkk[i]) continue;
                const int l = get_prev_metall_oper_ttrline_above_ttrkline(ctx, b.ttrk[i]);
                int a = 0, bb = 0, cc = 0;
                // Scanning downwards keeps the latest dimension naming each surface.
                for (int r = l; r >= 1; --r) {
                    if (a == 0 && t.tk[r] == b.tkk[i]) a = r;
                    if (bb == 0 && t.th[r] == b.thk[i]) bb = r;
                    if (cc == 0 && t.tk[r] == b.thk[i]) cc = r;
                }
                if (bb == 0 && cc == 0) {
                    // The start surface has no state above the control line: no ring chain
                    // exists for this record.
                    if (ctx.svc->debugOn())
                        ctx.svc->debug(TextLine() << " COLRAZMK: no vertex of surface " << int(b.thk[i])
                                                  << " above line " << int(b.ttrk[i]));
                    continue;
                }
                ++count;
                if (count > kRingRecordsMax)
                    bounds_failure("ring records of the control card", count, 1, kRingRecordsMax);
                b.nopko[count] = b.nopk[i];
                b.koh[count] = b.thk[i];
                b.kok[count] = b.tkk[i];
                int vk = a != 0 ? t.tk1[a] : 0;
                // The later of the two dimensions gives the start surface its current vertex.
                int vh = bb >= cc ? t.th1[bb] : t.tk1[cc];
                if (vk > vh) std::swap(vk, vh);
                // Control mode leaves entry 1 untouched, so the sums and text start at entry 2.
                msu.fill(-77);
                int iss = kControlMode;
                make_cep_k(ctx, vk, vh, msu, iss, t.it);
                std::string text;
                for (int k = 2; k <= iss; ++k)
                    text = fit(std::string(trimr(text)) + " +b" + std::to_string(std::abs(int(msu[k]))), kRingText);
                std::string_view v = trimr(text);
                // Links 12 and -7 build " +b12 +b7"; cutting the first two characters leaves "b12
                // +b7".
                c.thkkobien[count] = fit(std::string(v.size() >= 2 ? v.substr(2) : v) + "  ", kRingText);
                c.thkkobienvalue[count] = iss >= 2 ? gaussBienSum(iss, msu, b.texdopb) : 0.0f;
            }
        }
    }
    b.CNTRL_K_RING = i16(count);
}

}  // namespace core
