// Tests of the results of a direction: merged row order, allowance limits and warnings,
// parallel repeats, the chain check, and a fixture run that writes "TIRVELO.RTR", the report
// lines and the dimension-file lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#include <regex>

#include "core/base/fout_m.h"
#include "core/base/strlib.h"
#include "core/results/dim_line_values.h"
#include "core/results/printrez_m.h"
#include "core/results/tests/results_fixture.h"

namespace {

using core::test::ResultsRun;

/// Direction 1: drawing dimension 1-2 (50, 0/-0.1); technology line 1 a blank row (op 10,
/// 2->1), line 2 the facing of surface 2 in op 20.1 (1->2) removing allowance 1; a control-card
/// dimension on line 2; chain 1 closes over the drawing dimension, chain 2 over the allowance.
void setupResults(ResultsRun& f)
{
    core::RunContext& r = *f.run;
    core::StructureContext& sc = *f.sc;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    r.tvl.iso_oct = 1;
    r.tvl.princontr = 1;
    r.tvl.exporttables = 1;
    r.common.ik = 1;
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.p[1] = 50.0f, r.common.kcoff[1] = 1.0f;
    r.common.bo[1] = 0.0f, r.common.ho[1] = -0.1f;
    core::com_ttr& t = r.ttr;
    t.it = 2, t.iz = 1;
    t.nop[1] = 10, t.subnop[1] = 0, t.th[1] = 2, t.tk[1] = 1, t.ttr[1] = 1, t.z[1] = core::kBlankRowAllowance;
    t.nop[2] = 20, t.subnop[2] = 1, t.th[2] = 1, t.tk[2] = 2, t.ttr[2] = 2, t.z[2] = 0.3f, t.wz[2] = 0.4f;
    t.tcoff[1] = t.tcoff[2] = 1.0f;
    t.kt[1] = 12, t.kt[2] = 9;
    t.nl[1] = t.nl[2] = 1;
    t.tmar_dimvianopsegments[1] = 1, t.tmar_dimvianopsegments[2] = 3;
    t.zh[1] = t.zk[1] = 2;
    t.iv[1] = 1, t.iv[2] = 3;  // chain 1 -> drawing dimension 1 (entry it + 1)
    t.vd[1] = 2, t.vd[2] = 4;  // chain 2 -> allowance 1 (entry it + ik + 1)
    sc.tmr03.tmr(1, 2) = 1;
    sc.tmr03.tmr(2, 1) = 1, sc.tmr03.tmr(2, 2) = -1;
    sc.area.texnom[1] = 50.8f, sc.area.texnommid[1] = 50.8f;
    sc.area.texnom[2] = 50.0f, sc.area.texnommid[2] = 49.95f;
    sc.ttr01.a11[1] = 0.1f, sc.ttr01.a12[1] = -0.1f;
    sc.ttr01.a11[2] = 0.0f, sc.ttr01.a12[2] = -0.1f;
    sc.ttr01.a5[3] = 50.0f, sc.ttr01.a6[3] = 0.0f, sc.ttr01.a7[3] = -0.1f;
    r.common.mzls[1] = 1, r.common.mzls[2] = 1;
    core::com_bin& b = r.bin;
    b.CNTRL_K_ALL = 2;
    b.nopk[1] = 20, b.dotnopk[1] = 0, b.thk[1] = 1, b.tkk[1] = 2, b.drk[1] = 1, b.ttrk[1] = 2;
    b.pk[1] = 0.02f, b.bok[1] = 0.0f, b.hok[1] = -0.05f, b.tcoffk[1] = 1.0f;
    b.nopk[2] = 20, b.thk[2] = 1, b.tkk[2] = 2, b.drk[2] = 2, b.ttrk[2] = 1;  // direction 2
    r.dwg.thandle[2] = core::fit("2A4F", 10);
    r.bien.arrttpbien_base.fill(core::kNoRunoutBase);
    r.bien.arrttpbien_value.fill(core::kNoCoord);
    f.nb.surfaces = {{1, 0.0f}, {2, 50.0f}};
    f.nb.drawing = {{1, 2, 50.0f, 15.0f}};
}

// A nominal keeps the decimals it was computed with, in the field of nine characters: 19.975
// is not written 19.97.
TEST(NominalText, KeepsItsDecimalsInTheSameWidth)
{
    EXPECT_STREQ(core::nominal_format(30.06f), "F9.2 ");
    EXPECT_STREQ(core::nominal_format(30.0f), "F9.2 ");
    EXPECT_STREQ(core::nominal_format(19.975f), "F9.3 ");
    EXPECT_STREQ(core::nominal_format(490.275f), "F9.3 ");
    EXPECT_STREQ(core::nominal_format(15.0001f), "F9.4 ");
    EXPECT_STREQ(core::nominal_format(-2.0025f), "F9.4 ");
    // Wide values give up decimals before the field overflows.
    EXPECT_STREQ(core::nominal_format(1234.5678f), "F9.3 ");
    EXPECT_STREQ(core::nominal_format(12345.678f), "F9.2 ");
    // The integer digits change at the powers of ten, and not before them.
    EXPECT_STREQ(core::decimals_format(std::nextafter(1000.0f, 0.0f), 4), "F9.4 ");
    EXPECT_STREQ(core::decimals_format(1000.0f, 4), "F9.3 ");
    EXPECT_STREQ(core::decimals_format(-1000.0f, 4), "F9.3 ");
    EXPECT_STREQ(core::decimals_format(std::nextafter(10000.0f, 0.0f), 4), "F9.3 ");
    EXPECT_STREQ(core::decimals_format(10000.0f, 4), "F9.2 ");
    EXPECT_STREQ(core::decimals_format(std::nextafter(10.0f, 0.0f), 4), "F9.4 ");
    EXPECT_STREQ(core::decimals_format(123456.0f, 4), "F9.2 ");
    // Values too wide for any decimal, and values not finite, keep the fewest.
    for (const float wide : {3.0e38f, -1.0e30f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_STREQ(core::decimals_format(wide, 4), "F9.2 ") << wide;
}

// The decimals a value carries are matched within a few units of its last place: at the edges
// of the reals (zero, the smallest and the largest, an infinity, NaN) too.
TEST(NominalText, CarriedDecimalsAtTheEdgesOfTheReals)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int decimals;
    } cases[] = {
        {0.0f, 2},
        {-0.0f, 2},
        {1e-45f, 2},
        {std::numeric_limits<float>::max(), 2},
        {inf, 4},
        {-inf, 4},
        {std::numeric_limits<float>::quiet_NaN(), 4},
        {19.975f, 3},
        {-19.975f, 3},
        {0.1234f, 4},
        {std::nextafter(19.975f, 0.0f), 3},
        {30.06f, 2},
        {0.005f, 3},
        {-2.0025f, 4},
        {12345.67f, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(core::carried_decimals(c.v), c.decimals) << c.v;
}

// The whole number nearest a value not negative is std::nearbyint's: ties to even, the
// neighbours of the halves, the edges of 2^52 and 2^53 where the trick of the sum stops, the
// largest and the smallest reals, an infinity and a NaN.
TEST(NominalText, NearestWholeNumberIsTheLibrarys)
{
    const double two52 = 4503599627370496.0;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> cases = {0.0,
                                 0.5,
                                 1.5,
                                 2.5,
                                 1997.5,
                                 1998.5,
                                 std::nextafter(0.5, 0.0),
                                 std::nextafter(0.5, 1.0),
                                 std::nextafter(2.5, 0.0),
                                 std::nextafter(2.5, 3.0),
                                 1e-300,
                                 std::numeric_limits<double>::denorm_min(),
                                 two52 - 0.5,
                                 two52 - 1.5,
                                 std::nextafter(two52, 0.0),
                                 two52,
                                 two52 + 1.0,
                                 2.0 * two52 - 1.0,
                                 2.0 * two52 + 2.0,
                                 std::numeric_limits<double>::max(),
                                 inf,
                                 1997.5 * 1000.0,
                                 19.975 * 1000.0,
                                 double(19.975f) * 1000.0,
                                 double(30.06f) * 100.0};
    // Many values of the range the decimals are found in, as the rows give them (a float
    // scaled by 100, 1000 and 10000).
    for (std::uint32_t i = 0; i < 200000; ++i) {
        const float v = float(i) * 0.0005f + float(i % 7) * 1e-6f;
        for (const double p : {100.0, 1000.0, 10000.0}) cases.push_back(double(v) * p);
    }
    for (const double x : cases) {
        const double expected = std::nearbyint(x);
        const double got = core::nearbyint_nonnegative(x);
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << x;
    }
    EXPECT_TRUE(std::isnan(core::nearbyint_nonnegative(std::numeric_limits<double>::quiet_NaN())));
}

// The kept texts are those the formatter makes, whatever the store held before: many values
// (more than the store has room for, so that texts of different arguments share a place) over
// every descriptor and switch, asked twice in turn, and values one bit apart, of both signs of
// zero, at the blank-zero limit, rounding at .5 and overflowing the field.
TEST(ResultTexts, KeptTextsAreTheFormattersForEveryArgument)
{
    // The result rows' descriptors, and fields one or two columns short of a value's text (the
    // leading zero dropped, stars), with the most decimals.
    const char* const descriptors[] = {"F9.2 ", "F9.3 ", "F9.4 ", "F7.3 ", "F6.2 ", "F7.2 ", "F10.4",
                                       "F4.3 ", "F5.3 ", "F3.2 ", "F1.1 ", "F9.9 ", "F9.1 "};
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f,           -0.0f,
                                 4e-7f,          -4e-7f,
                                 4.0001e-7f,     0.005f,
                                 -0.005f,        0.0005f,
                                 0.125f,         -0.125f,
                                 2.675f,         1.005f,
                                 999.995f,       9999.99f,
                                 99999.9f,       -99999.9f,
                                 1e10f,          -1e10f,
                                 1e-10f,         12345.678f,
                                 19.975f,        490.275f,
                                 0.5f,           -0.5f,
                                 0.0004f,        -0.0004f,
                                 0.00049999f,    -0.00005f,
                                 1e-45f,         -1e-45f,
                                 1.1754942e-38f, 0.95f,
                                 -0.95f,         9.5f,
                                 -9.5f,          0.0625f,
                                 0.03125f,       1073741823.0f,
                                 1073741824.0f,  -1073741824.0f,
                                 999999999.0f,   3.4028235e38f,
                                 -3.4028235e38f, inf,
                                 -inf,           std::numeric_limits<float>::quiet_NaN()};
    // Deterministic spread: nominals with two to four decimals, deviations, neighbours in bits.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int k = 0; k < 3000; ++k) {
        const float nominal = float(next() % 2000000) / 1000.0f;
        values.push_back(nominal);
        values.push_back(-float(next() % 5000) / 10000.0f);
        values.push_back(std::nextafter(nominal, 1e30f));
    }
    for (int round = 0; round < 2; ++round)
        for (const float v : values)
            for (const char* d : descriptors)
                for (const bool plus : {false, true})
                    for (const bool blank : {false, true}) {
                        const std::string expected = core::rformat(v, d, plus, blank).substr(0, 13);
                        ASSERT_EQ(core::rformat13(v, d, plus, blank), expected)
                            << v << " " << d << " " << plus << blank << " round " << round;
                    }
    for (const float v : values)
        for (const int decimals : {1, 2})
            ASSERT_EQ(core::metric_field(v, decimals), core::fixed_field(double(v), 10, decimals)) << v;
    // A chain line's numbers, with the decimals their requirement or their own sum carries.
    for (int round = 0; round < 2; ++round)
        for (const float v : values)
            for (const int required : {2, 3, 4}) {
                const int d = std::max(required, core::carried_decimals(v, core::kSumSlack));
                ASSERT_EQ(core::chain_number13(v, required),
                          core::rformat(v, core::decimals_format(v, d), false, false).substr(0, 13))
                    << v << " " << required << " round " << round;
            }
    // The deviations, cut toward the inside of their field first.
    for (int round = 0; round < 2; ++round)
        for (const float v : values)
            for (const bool upper : {false, true})
                ASSERT_EQ(core::deviation13(v, upper),
                          core::rformat(core::inward_deviation(v, upper, 3), "F7.3 ", true, true).substr(0, 13))
                    << v << " " << upper << " round " << round;
}

// The deviations and the chain numbers keep texts made in the same scratch buffers as the
// general texts: asked in turn with general texts of other values (each made in those buffers
// between two of them), every kept text stays the formatter's, the first time and when taken
// from its store again.
TEST(ResultTexts, KeptTextsOfEachKindOutliveTheTextsMadeBetweenThem)
{
    std::vector<float> values = {0.0f, -0.0f, 0.125f, -0.125f, 2.675f, 19.975f, 99999.9f, -0.0004f, 1e10f};
    std::uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int k = 0; k < 1500; ++k) values.push_back(float(next() % 400000) / 1000.0f - 100.0f);
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float v = values[i], other = values[(i * 7 + 3) % values.size()];
            const std::string chain = core::chain_number13(v, 3);
            const std::string general = core::rformat13(other, "F7.2 ", true, false);
            const std::string deviation = core::deviation13(v, i % 2 == 0);
            const std::string general2 = core::rformat13(-other, "F9.3 ", false, true);
            const int d = std::max(3, core::carried_decimals(v, core::kSumSlack));
            ASSERT_EQ(chain, core::rformat(v, core::decimals_format(v, d), false, false).substr(0, 13)) << v;
            ASSERT_EQ(general, core::rformat(other, "F7.2 ", true, false).substr(0, 13)) << other;
            ASSERT_EQ(deviation,
                      core::rformat(core::inward_deviation(v, i % 2 == 0, 3), "F7.3 ", true, true).substr(0, 13))
                << v;
            ASSERT_EQ(general2, core::rformat(-other, "F9.3 ", false, true).substr(0, 13)) << other;
            // The kept ones asked again after the general texts.
            ASSERT_EQ(core::chain_number13(v, 3), chain) << v;
            ASSERT_EQ(core::deviation13(v, i % 2 == 0), deviation) << v;
        }
}

// The closing link of a chain is the first pair that names it, the drawing dimensions' list
// before the allowances'; the lists are taken again at each call (a list changed between two
// calls is followed).
// The kept metric texts are fixed_field's for each metric and count of decimals: a metric asked
// with one decimal and then with two takes its own text each time, and the metrics of a pass
// repeated after many others (which took the places of the first ones) are made again alike.
TEST(ResultTexts, KeptMetricTextsFollowTheirDecimalsAndOutliveOtherMetrics)
{
    std::vector<float> metrics = {core::kNoCoord, -core::kNoCoord, 0.0f,  -0.0f, 15.0f,  -15.0f, 99999.95f,
                                  -9999.95f,      123456789.0f,    1e-7f, 0.05f, -0.05f, 0.15f,  0.25f};
    for (int k = 0; k < 2000; ++k) metrics.push_back(float(k) * 7.5f - 3000.0f + float(k % 3) * 0.01f);
    for (int round = 0; round < 3; ++round)
        for (const float m : metrics)
            for (const int decimals : {1, 2, 1}) {
                ASSERT_EQ(core::metric_field(m, decimals), core::fixed_field(double(m), 10, decimals))
                    << m << " " << decimals << " round " << round;
            }
}

TEST(AllowanceLimits, ClosingLinkIsTheFirstPairAndFollowsTheLists)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    core::StructureContext& sc = *f.sc;
    r.tvl.direction = 1;
    r.tvl.lgauss = 1;  // the limit is the closing link's tolerance: it shows the entry taken
    core::com_ttr& t = r.ttr;
    t.it = 2;
    for (int i = 1; i <= 2; ++i) {
        t.nop[i] = 10, t.th[i] = 1, t.tk[i] = 2, t.ttr[i] = std::int16_t(i), t.tcoff[i] = 1.0f;
        sc.tmr03.tmr(i, i) = 1;
        sc.area.texnommid[i] = 5.0f;
    }
    // Chain 2 closes over a drawing dimension, and is named among the allowances too.
    r.common.ik = 1;
    t.iv[1] = 2, t.iv[2] = 3;
    // Chain 1 is named twice among the allowances: entries 5, then 6.
    t.iz = 3;
    t.vd[1] = 1, t.vd[2] = 5;
    t.vd[3] = 1, t.vd[4] = 6;
    t.vd[5] = 2, t.vd[6] = 7;
    sc.ttr01.a11[5] = 0.5f, sc.ttr01.a11[6] = 0.6f, sc.ttr01.a11[7] = 0.7f;
    bool wz = false;
    long w543 = 0;
    core::printrez_allowance_limits(*f.rc, wz, w543);
    EXPECT_FLOAT_EQ(sc.ttr01.a7[1], 0.5f);
    EXPECT_FLOAT_EQ(sc.ttr01.a7[2], 0.0f);  // a drawing dimension's chain: no allowance limits

    // The pairs of chain 1 exchanged, and chain 2 no longer a drawing dimension's.
    t.vd[2] = 6, t.vd[4] = 5;
    r.common.ik = 0;
    sc.ttr01.a7.fill(0.0f);
    core::printrez_allowance_limits(*f.rc, wz, w543);
    EXPECT_FLOAT_EQ(sc.ttr01.a7[1], 0.6f);
    EXPECT_FLOAT_EQ(sc.ttr01.a7[2], 0.7f);
}

// The members of a chain are taken from the chain matrix as it stands at each call: a member
// added between two calls counts in the second (the lists of one call are not kept for the
// next).
TEST(AllowanceLimits, MembersFollowTheChainMatrixFromCallToCall)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    core::StructureContext& sc = *f.sc;
    r.tvl.direction = 1;
    r.tvl.lgauss = 10;  // below it, the limit is the members' whole spread
    core::com_ttr& t = r.ttr;
    t.it = 2;
    for (int i = 1; i <= 2; ++i) {
        t.nop[i] = 10, t.th[i] = 1, t.tk[i] = 2, t.ttr[i] = std::int16_t(i), t.tcoff[i] = 1.0f;
        sc.area.texnommid[i] = 5.0f;
    }
    sc.ttr01.a11[1] = 0.1f, sc.ttr01.a12[1] = 0.0f;
    sc.ttr01.a11[2] = 0.2f, sc.ttr01.a12[2] = 0.0f;
    // Chain 1 closes over an allowance, chain 2 over a drawing dimension.
    r.common.ik = 1;
    t.iv[1] = 2, t.iv[2] = 3;
    t.iz = 1;
    t.vd[1] = 1, t.vd[2] = 4;
    sc.tmr03.tmr(1, 1) = 1;
    bool wz = false;
    long w543 = 0;
    core::printrez_allowance_limits(*f.rc, wz, w543);
    EXPECT_NEAR(sc.ttr01.a7[1], 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(sc.ttr01.a7[2], 0.0f);

    sc.tmr03.tmr(1, 2) = -1;
    sc.ttr01.a7.fill(0.0f);
    core::printrez_allowance_limits(*f.rc, wz, w543);
    EXPECT_NEAR(sc.ttr01.a7[2], 0.3f, 1e-5);  // the last member takes the limit
    EXPECT_NEAR(sc.area.worknom[2], 5.0f - 5.0f - 0.3f / 2.0f, 1e-5);
}

// The limits of an allowance come from every member of its chain, wherever the members lie in
// the chain's row: in one block of the scan or spread over several, at the edges of a block, in
// the part after the last whole block, or in the last column.
TEST(AllowanceLimits, EveryMemberOfALongChainCounts)
{
    struct Case {
        int it;
        std::vector<int> members;  // negative: coefficient -1
    };
    const Case cases[] = {
        {63, {1, -2, 63}},
        {64, {64}},
        {65, {-1, 65}},
        {200, {2, -8, 9, 16, -17, 63, 64, -65, 127, 128, 129, 191, 192, 193, 200}},
        {200, {130, 131, -132, 140}},
        {400, {1, 100, -256, 257, 320, 383, 384, -399, 400}},
        {400, {390}},
    };
    for (const Case& c : cases) {
        ResultsRun f;
        core::RunContext& r = *f.run;
        core::StructureContext& sc = *f.sc;
        r.tvl.direction = 1;
        r.tvl.lgauss = 100;  // the limits are the max-min sums
        core::com_ttr& t = r.ttr;
        t.it = c.it;
        for (int j = 1; j <= c.it; ++j) {
            t.nop[j] = 10, t.th[j] = 1, t.tk[j] = 2, t.ttr[j] = std::int16_t(j), t.tcoff[j] = 1.0f;
            sc.area.texnommid[j] = 1.0f + 0.37f * float(j);
            sc.ttr01.a11[j] = 0.01f * float(j % 7);
            sc.ttr01.a12[j] = -0.003f * float(j % 5);
        }
        r.common.ik = 0;
        r.common.mzls[1] = 1;  // a face: no runout
        // Chain k closes over allowance k; only chain 1 has members.
        t.iz = c.it;
        for (int k = 1; k <= c.it; ++k) t.vd[2 * k - 1] = std::int16_t(k), t.vd[2 * k] = std::int16_t(c.it + k);
        // The sums in the order of the members, as the chain's definition gives them.
        float lower = 0.0f, upper = 0.0f, mean = 0.0f;
        int last = 0;
        for (const int m : c.members) {
            const int j = std::abs(m);
            sc.tmr03.tmr(1, j) = std::int16_t(m > 0 ? 1 : -1);
            const float x = (m > 0 ? 1.0f : -1.0f) * sc.area.texnommid[j];
            const float h = (sc.ttr01.a11[j] - sc.ttr01.a12[j]) / 2.0f;
            lower += x - h;
            upper += x + h;
            mean += x;
            last = j;
        }
        bool wz = false;
        long w543 = 0;
        core::printrez_allowance_limits(*f.rc, wz, w543);
        EXPECT_EQ(sc.ttr01.a7[last], upper - lower) << c.it << " " << c.members.size();
        EXPECT_EQ(sc.area.worknom[last], mean - (upper - lower) / 2.0f) << c.it << " " << c.members.size();
        for (int j = 1; j < last; ++j) ASSERT_EQ(sc.ttr01.a7[j], 0.0f) << j;
    }
}

// A hole's or shaft's allowance takes its largest runout in: the kind of the surface is the
// first drawing dimension's that ends there, else the kind after the list; the dimensions are
// taken again at each call.
TEST(AllowanceLimits, SurfaceKindOfTheFirstDrawingDimensionFollowsTheList)
{
    struct Case {
        std::int16_t kk1, kk2;
        std::int16_t mzls1, mzls2, after;
        bool runout;
    };
    const Case cases[] = {
        {2, 2, 2, 1, 1, true},   // the first of two dimensions at the surface: a hole
        {9, 2, 2, 1, 1, false},  // the only one there: a face
        {9, 8, 1, 1, 3, true},   // none there: the kind after the list, a shaft
    };
    ResultsRun f;
    core::RunContext& r = *f.run;
    core::StructureContext& sc = *f.sc;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    core::com_ttr& t = r.ttr;
    t.it = 1;
    t.nop[1] = 10, t.th[1] = 1, t.tk[1] = 2, t.ttr[1] = 1, t.tcoff[1] = 1.0f;
    sc.tmr03.tmr(1, 1) = 1;
    sc.area.texnommid[1] = 5.0f;
    sc.ttr01.a11[1] = 0.1f, sc.ttr01.a12[1] = -0.1f;
    // Two drawing dimensions whose chains are not in the test; chain 1 closes over allowance 1.
    r.common.ik = 2;
    t.iv[1] = 7, t.iv[2] = 3, t.iv[3] = 8, t.iv[4] = 4;
    t.iz = 1;
    t.vd[1] = 1, t.vd[2] = 4;
    r.bin.wz_count = 1;
    r.bin.wzadr[1] = 1, r.bin.wzbien[1] = 0.2f;
    for (const Case& c : cases) {
        r.common.kk[1] = c.kk1, r.common.kk[2] = c.kk2;
        r.common.mzls[1] = c.mzls1, r.common.mzls[2] = c.mzls2, r.common.mzls[3] = c.after;
        bool wz = false;
        long w543 = 0;
        core::printrez_allowance_limits(*f.rc, wz, w543);
        EXPECT_EQ(wz, c.runout) << c.kk1 << " " << c.kk2;
        EXPECT_NEAR(sc.ttr01.a7[1], c.runout ? -0.4f : 0.2f, 1e-5f) << c.kk1 << " " << c.kk2;
    }
}

TEST(RowOrder, ControlCardFirstOnEqualLineOtherDirectionsLeftOut)
{
    ResultsRun f;
    setupResults(f);
    core::RowCursor cur;
    std::int16_t kind = -1;
    std::vector<std::pair<int, int>> rows;
    for (;;) {
        const std::int16_t idx = core::ret_tech_ctrl(*f.rc, cur, kind);
        if (idx == 0) break;
        rows.push_back({kind, idx});
    }
    EXPECT_EQ(kind, -2);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {0, 2}};
    EXPECT_EQ(rows, expected);
}

TEST(PrintrezRun, WritesResultTableReportAndDimensionLines)
{
    ResultsRun f;
    setupResults(f);
    core::printrez(*f.rc);

    // Result table: one record per row, 99 columns, rows of direction 1 in line order.
    const std::vector<std::string> rtr = f.lines("TIRVELO.RTR");
    ASSERT_EQ(rtr.size(), 3u);
    for (const std::string& l : rtr) EXPECT_EQ(l.size(), 99u) << '"' << l << '"';
    EXPECT_EQ(rtr[0].substr(0, 27), "  10         2   1 1 L1.1  ");
    EXPECT_EQ(rtr[1].substr(0, 27), "  20         1   2 1 K1.1  ");
    EXPECT_EQ(rtr[2].substr(0, 27), "  20.1       1   2 1 L1.2  ");
    EXPECT_EQ(rtr[2].substr(27, 9), "    50.00");
    EXPECT_EQ(rtr[2].substr(45, 9), " -0.100  ");            // lower deviation
    EXPECT_EQ(rtr[2].substr(36, 9), "         ");            // a zero upper deviation is blank
    EXPECT_EQ(rtr[2].substr(54, 9), "9        ");            // computed grade (no sign: equal to table)
    EXPECT_EQ(rtr[2].substr(63, 9), "9        ");            // given grade
    EXPECT_EQ(rtr[2].substr(72, 9), "  0.70   ");            // Zmin
    EXPECT_EQ(rtr[2].substr(81, 9), " +0.30   ");            // variation
    EXPECT_EQ(rtr[1].substr(54, 9), "?-       ");            // control row below zero
    EXPECT_EQ(rtr[0].substr(72, 27), std::string(27, ' '));  // blank row: no allowance data

    // Report: heading, one line per row, the chain check with its heading.
    const std::vector<std::string> rez = f.lines("TIRVELO.REZ");
    auto has = [&](const std::string& needle) {
        for (const std::string& l : rez)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(core::cp866("Операция   Нач Кон Размер")));
    EXPECT_TRUE(has("   20K        1   2 ?-             0.02                  -0.050      "));
    EXPECT_TRUE(
        has("   20.1       1   2 L2            50.00                  -0.100        9 9 "
            "   0.70        +0.30            "));
    EXPECT_TRUE(has(core::cp866("Проверка размерных цепей:")));
    EXPECT_TRUE(
        has("  K(   1-   2)       49.90        50.00        49.90        50.00                "
            "100  100"));
    EXPECT_TRUE(has("  Z(   2/  20)        0.70         1.00         0.30         0.70    ?   z+    "));

    // Dimension-file lines: keys in their order; the control row's operation negated; a blank
    // handle takes the metric of the drawing dimension between the same surfaces.
    const std::string d1(core::trimr(f.run->bien.arrdimstrings[1]));
    const std::string d2(core::trimr(f.run->bien.arrdimstrings[2]));
    std::vector<std::string> keys;
    const std::regex key("\\(\"([A-Z]+)\" \\. ");
    for (auto it = std::sregex_iterator(d2.begin(), d2.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    const std::vector<std::string> order = {"NOP",         "DNAME",   "DTYPE",    "BIENBASE", "BIENVALUE", "NR",
                                            "KR",          "DIR",     "NOM",      "BO",       "HO",        "IT",
                                            "SEQNO",       "TMAR",    "TMAR",     "ZMIN",     "METRIX",    "ABSMETRIX",
                                            "DIMPREFIXED", "DWGNAME", "IDTTRRAW", "CMD",      "MOD"};
    EXPECT_EQ(keys, order);
    EXPECT_EQ(d2,
              "((\"NOP\" . 20)(\"DNAME\" . \"L1.2\")(\"DTYPE\" . 3)(\"BIENBASE\" . -11111)"
              "(\"BIENVALUE\" . 0.000)(\"NR\" . 1)(\"KR\" . 2)(\"DIR\" . 1)(\"NOM\" . \"50.00\")"
              "(\"BO\" . \"\")(\"HO\" . \"-0.100\")(\"IT\" . \"9\")(\"SEQNO\" . 1)(\"TMAR\" . 3)"
              "(\"TMAR\" . 3)(\"ZMIN\" . \"0.70\")(\"METRIX\" . 15.0)(\"ABSMETRIX\" . -11111)"
              "(\"DIMPREFIXED\" . 1)(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 2)(\"CMD\" . 0)"
              "(\"MOD\" . PRINTREZ))");
    EXPECT_NE(d1.find("(\"NOP\" . 10)"), std::string::npos);
    EXPECT_NE(d1.find("(\"METRIX\" . 15.0)"), std::string::npos);

    // Generated technology lines and sketch items.
    EXPECT_EQ(f.run->bien.arrttpstrings_num[2], core::kTtpLineReplaced);
    const std::string ttp1 = f.run->bien.arrttpstrings[1];
    EXPECT_EQ(ttp1.substr(0, 10), "  10      ");
    EXPECT_EQ(ttp1.substr(74, 10), "     15.00");  // the metric in place of the blank handle
    ASSERT_EQ(f.nb.items.size(), 3u);
    EXPECT_TRUE(f.nb.items[1].control);
    EXPECT_EQ(f.nb.items[2].handle, core::fit("2A4F", 10));
    EXPECT_EQ(f.nb.items[2].seqno, 1);

    // Guarantee list and the chain marks.
    ASSERT_EQ(f.rc->iarrgaranty.count, 1);
    EXPECT_EQ(f.rc->iarrgaranty.dim_nr[1], 1);
    EXPECT_EQ(f.rc->iarrgaranty.dim_gauss[1], 100);
    // The allowance of row 2 (Zmin 0.3 with a variation of 0.4) comes out from 0.70 up: above
    // its given largest allowance, which the one message names.
    ASSERT_EQ(f.svc.messages.size(), 1u);
    EXPECT_EQ(f.svc.messages[0].code, "W397");
}

// A dimension generated for a stage of the plan whose computed grade leaves the stage's range
// is named after the results table, with the stage and its range.
// The runout base and its nominal taken from the technology table stand whole in their fields
// of the generated technology line (columns 11-14 and 15-24), a nominal of ten characters too.
// printrez reads the chains from the index prdop made for the pass as it would from the matrix
// (the same limits, report, records and lines), and leaves the index forgotten: it is the last
// reader of the pass.
TEST(PrintrezRun, ChainsOfThePasssIndexAsOfTheMatrix)
{
    ResultsRun scanned, indexed;
    setupResults(scanned);
    setupResults(indexed);
    indexed.rc->chainRows.make(indexed.sc->tmr03.tmr, indexed.run->ttr.it);
    core::printrez(*scanned.rc);
    core::printrez(*indexed.rc);
    EXPECT_FALSE(indexed.rc->chainRows.holds(indexed.run->ttr.it));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(indexed.sc->ttr01.a7[i], scanned.sc->ttr01.a7[i]) << i;
        EXPECT_EQ(indexed.sc->area.worknom[i], scanned.sc->area.worknom[i]) << i;
        EXPECT_EQ(indexed.sc->area.numberl[i], scanned.sc->area.numberl[i]) << i;
        EXPECT_EQ(indexed.run->bien.arrdimstrings[i], scanned.run->bien.arrdimstrings[i]) << i;
    }
    EXPECT_EQ(indexed.lines("TIRVELO.REZ"), scanned.lines("TIRVELO.REZ"));
    EXPECT_EQ(indexed.lines("TIRVELO.RTR"), scanned.lines("TIRVELO.RTR"));
    EXPECT_EQ(indexed.rc->iarrgaranty.dim_gauss[1], scanned.rc->iarrgaranty.dim_gauss[1]);
}

TEST(PrintrezRun, GeneratedTechnologyLineKeepsTheRunoutBaseAndItsNominal)
{
    ResultsRun f;
    setupResults(f);
    f.run->bien.arrbr[2] = "  17";
    f.run->bien.arrsbnom[2] = "0.01234567";
    core::printrez(*f.rc);
    const std::string ttp2 = f.run->bien.arrttpstrings[2];
    EXPECT_EQ(ttp2.substr(10, 4), "  17") << ttp2;
    EXPECT_EQ(ttp2.substr(14, 10), "0.01234567") << ttp2;
}

// The generated lines are written over the texts the tables hold, and the sketch items and the
// technology line's values are reused from row to row: what a table held before, or a row
// before, leaves nothing behind.
TEST(PrintrezRun, LinesWrittenOverTheTablesTextsKeepNothingOfThem)
{
    // Row 1 with a longer drawing text than row 2.
    auto setup = [](ResultsRun& r) {
        setupResults(r);
        r.run->dwg.tdwg[1] = "DRAWING 1 WITH A LONGER TEXT";
        r.run->dwg.tdwg[2] = "D2";
    };
    ResultsRun clean;
    setup(clean);
    core::printrez(*clean.rc);

    ResultsRun f;
    setup(f);
    for (long m = 1; m <= 2; ++m) {
        f.run->bien.arrdimstrings[m] = std::string(1500, 'x');
        f.run->bien.arrttpstrings[m] = std::string(400, 'y');
    }
    core::printrez(*f.rc);
    for (long m = 1; m <= 2; ++m) {
        EXPECT_EQ(f.run->bien.arrdimstrings[m], clean.run->bien.arrdimstrings[m]) << m;
        EXPECT_EQ(f.run->bien.arrttpstrings[m], clean.run->bien.arrttpstrings[m]) << m;
    }
    // The lines hold their records without blank padding to the lines' lengths: a
    // dimension-file line ends at its closing parenthesis, the technology line at the end of
    // its layout's last field (the 144 columns of (A10,A4,A10,I4,I4,I2,A11,A7,A7,A4,A11,A10,
    // A10,A50), the drawing text's first 50 bytes last).
    const std::string& dim2 = f.run->bien.arrdimstrings[2];
    const std::string& ttp2 = f.run->bien.arrttpstrings[2];
    ASSERT_FALSE(dim2.empty());
    EXPECT_EQ(dim2.back(), ')');
    EXPECT_LT(dim2.size(), core::save_bien_for_import::kDimLineLen);
    EXPECT_EQ(ttp2.size(), 144u) << ttp2;
    EXPECT_TRUE(core::trimr(ttp2).ends_with("D2")) << ttp2;
    ASSERT_EQ(f.nb.items.size(), clean.nb.items.size());
    ASSERT_GE(f.nb.items.size(), 3u);
    EXPECT_EQ(f.nb.items[2].handle, core::fit("2A4F", 10));
    EXPECT_EQ(f.nb.items[2].dwg, core::fit("D2", 100));
    for (std::size_t k = 0; k < f.nb.items.size(); ++k) {
        EXPECT_EQ(f.nb.items[k].dname, clean.nb.items[k].dname) << k;
        EXPECT_EQ(f.nb.items[k].dwg, clean.nb.items[k].dwg) << k;
        EXPECT_EQ(f.nb.items[k].handle, clean.nb.items[k].handle) << k;
        EXPECT_EQ(f.nb.items[k].dit, clean.nb.items[k].dit) << k;
    }
}

// The generated technology lines are written with their layout parsed once; a format table
// loaded again (here in the middle of the rows, a layout of the same length) gives its layout
// to the lines after it.
TEST(PrintrezRun, TechnologyLinesTakeTheLayoutOfTheFormatsNowLoaded)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string standard = all.str();
    // The direction written in three columns instead of two.
    const std::string from = "(A10,A4,A10,I4,I4,I2,A11", to = "(A10,A4,A10,I4,I4,I3,A11";
    std::string wider = standard;
    const std::size_t at = wider.find(from);
    ASSERT_NE(at, std::string::npos);
    wider.replace(at, from.size(), to);

    ResultsRun plain, widened;
    setupResults(plain);
    setupResults(widened);
    ASSERT_EQ(core::load_extekvo_fmt_text(widened.run->formats, wider), 0);
    core::printrez(*plain.rc);
    core::printrez(*widened.rc);

    ResultsRun f;
    setupResults(f);
    f.nb.afterItem = [&](const core::TechDimItem&) {
        if (f.nb.items.size() == 1) {
            ASSERT_EQ(core::load_extekvo_fmt_text(f.run->formats, wider), 0);
        }
    };
    core::printrez(*f.rc);
    ASSERT_GE(f.nb.items.size(), 2u);
    for (std::size_t k = 0; k < f.nb.items.size(); ++k) {
        const long m = f.nb.items[k].line;
        const ResultsRun& expected = k == 0 ? plain : widened;
        EXPECT_EQ(f.run->bien.arrttpstrings[m], expected.run->bien.arrttpstrings[m]) << k;
    }
    EXPECT_NE(plain.run->bien.arrttpstrings[f.nb.items[1].line], widened.run->bien.arrttpstrings[f.nb.items[1].line]);
}

TEST(PrintrezRun, GradeOutsideItsPlanStagesRangeIsNamed)
{
    for (const int finest : {9, 11}) {
        ResultsRun f;
        setupResults(f);
        f.nb.stageLine = 2;  // the row 20.1 1-2, computed grade 9
        f.nb.stage = {4, finest, 13, "MO2     "};
        core::printrez(*f.rc);
        const auto* m = f.svc.find("WP31");
        if (finest == 9) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->params.size(), 8u);
        EXPECT_EQ(m->params[1].i, 1);
        EXPECT_EQ(m->params[2].i, 2);
        EXPECT_EQ(m->params[3].i, 20);
        EXPECT_EQ(m->params[4].i, 9);
        EXPECT_EQ(m->params[5].c, "MO2     ");
        EXPECT_EQ(m->params[6].i, 11);
        EXPECT_EQ(m->params[7].i, 13);
        EXPECT_EQ(m->row, 2);
        EXPECT_EQ(f.svc.count("WP31"), 1);
    }
}

TEST(PrintrezRun, NoResultTableWithoutExport)
{
    ResultsRun f;
    setupResults(f);
    f.run->tvl.exporttables = 0;
    core::printrez(*f.rc);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "TIRVELO.RTR"));
}

// The texts made for the results table alone (an allowance's variation in six columns) are not
// made without it: the report, the dimension-file lines, the technology lines and the sketch
// items are those of a run that writes the table, row for row.
TEST(PrintrezRun, OutputsBesideTheResultTableDoNotDependOnIt)
{
    ResultsRun exported, plain;
    setupResults(exported);
    setupResults(plain);
    plain.run->tvl.exporttables = 0;
    core::printrez(*exported.rc);
    core::printrez(*plain.rc);
    EXPECT_EQ(plain.lines("TIRVELO.REZ"), exported.lines("TIRVELO.REZ"));
    for (long m = 1; m <= 3; ++m) {
        EXPECT_EQ(plain.run->bien.arrdimstrings[m], exported.run->bien.arrdimstrings[m]) << m;
        EXPECT_EQ(plain.run->bien.arrttpstrings[m], exported.run->bien.arrttpstrings[m]) << m;
    }
    ASSERT_EQ(plain.nb.items.size(), exported.nb.items.size());
    for (std::size_t k = 0; k < plain.nb.items.size(); ++k) {
        EXPECT_EQ(plain.nb.items[k].szmin, exported.nb.items[k].szmin) << k;
        EXPECT_EQ(plain.nb.items[k].handle, exported.nb.items[k].handle) << k;
        EXPECT_EQ(plain.nb.items[k].dit, exported.nb.items[k].dit) << k;
    }
}

// A surface erased by a cone's chamfer: the rows that end at it are left out of the report and
// marked in the dimension file, and the chains that close over it are not checked (no guarantee
// of the drawing dimension that ends there).
TEST(PrintrezRun, RowsAndChainsOfAnErasedSurfaceAreLeftOut)
{
    ResultsRun clean, erased;
    setupResults(clean);
    setupResults(erased);
    erased.rc->cone_cat_erased_surf = {2};
    core::printrez(*clean.rc);
    core::printrez(*erased.rc);
    EXPECT_NE(clean.run->bien.arrdimstrings[2].find("(\"DNAME\" . \"L1.2\")"), std::string::npos);
    EXPECT_NE(erased.run->bien.arrdimstrings[2].find("(\"DNAME\" . \"*L1.2\")"), std::string::npos)
        << erased.run->bien.arrdimstrings[2];
    EXPECT_LT(erased.lines("TIRVELO.REZ").size(), clean.lines("TIRVELO.REZ").size());
    EXPECT_EQ(clean.rc->iarrgaranty.count, 1);
    EXPECT_EQ(erased.rc->iarrgaranty.count, 0);
}

TEST(PrintrezRun, ResultTableGrowsOverDirections)
{
    ResultsRun f;
    setupResults(f);
    core::printrez(*f.rc);
    f.run->tvl.direction = 2;  // the second direction has the second control-card row
    f.run->ttr.it = 0;
    f.run->ttr.iz = 0;
    f.run->common.ik = 0;
    core::printrez(*f.rc);
    const std::vector<std::string> rtr = f.lines("TIRVELO.RTR");
    ASSERT_EQ(rtr.size(), 4u);
    EXPECT_EQ(rtr[3].substr(18, 2), " 2");
}

// ---- Allowance warnings --------------------------------------------------------------------

struct AllowanceCase {
    const char* name;
    float mid;  ///< mid-tolerance nominal of the one member
    float tol;  ///< its tolerance
    float zgiven;
    float zvariation;  ///< the given variation of the allowance, 0 for none
    const char* code;  ///< expected warning, "" for none
};

// One allowance chain of one member: Zmin = mid - tol/2, V = tol.
const AllowanceCase kAllowances[] = {
    {"slightly_negative_is_tolerated", 0.0045f, 0.01f, 0.0f, 0.0f, ""},
    {"negative_smallest", 0.003f, 0.01f, 0.0f, 0.0f, "W399"},
    {"negative_everywhere", -0.015f, 0.01f, 0.0f, 0.0f, "W400"},
    {"smaller_than_given", 0.105f, 0.01f, 0.108f, 0.0f, "W398"},
    {"close_to_given", 0.105f, 0.01f, 0.106f, 0.0f, ""},
    // 0.100..0.110 against a given largest allowance of 0.1 + 0.005.
    {"above_given_largest", 0.105f, 0.01f, 0.1f, 0.005f, "W397"},
    {"within_given_largest", 0.105f, 0.01f, 0.1f, 0.02f, ""},
};

class AllowanceWarnings : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(AllowanceWarnings, FromTheSmallestAllowance)
{
    const AllowanceCase& c = GetParam();
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    core::com_ttr& t = r.ttr;
    t.it = 1, t.iz = 1;
    t.nop[1] = 10, t.subnop[1] = 0, t.th[1] = 1, t.tk[1] = 2, t.ttr[1] = 1, t.z[1] = c.zgiven, t.tcoff[1] = 1.0f;
    t.wz[1] = c.zvariation;
    t.zh[1] = t.zk[1] = 2;
    t.vd[1] = 1, t.vd[2] = 2;
    f.sc->tmr03.tmr(1, 1) = 1;
    f.sc->area.texnommid[1] = c.mid;
    f.sc->area.texnom[1] = c.mid;
    f.sc->ttr01.a11[1] = c.tol / 2.0f, f.sc->ttr01.a12[1] = -c.tol / 2.0f;
    f.nb.surfaces = {{1, 0.0f}, {2, 1.0f}};
    core::printrez(*f.rc);
    for (const char* code : {"W397", "W398", "W399", "W400"})
        EXPECT_EQ(f.svc.count(code), std::string(code) == c.code ? 1 : 0) << code;
    if (*c.code) {
        const auto* m = f.svc.find(c.code);
        EXPECT_EQ(m->row, 1);
        EXPECT_NEAR(m->params[5].r, c.mid - c.tol / 2.0f, 1e-5f);
        EXPECT_EQ(m->params[4].c, " Z(   2/  10)");
        if (std::string(c.code) == "W397") {
            EXPECT_NEAR(m->params[6].r, c.mid + c.tol / 2.0f, 1e-5f);
            EXPECT_NEAR(m->params[7].r, c.zgiven + c.zvariation, 1e-6f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Results, AllowanceWarnings, ::testing::ValuesIn(kAllowances),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Parallel repeats ----------------------------------------------------------------------

struct ParallelCase {
    const char* name;
    std::int16_t op2, sub, th2;
    float nom2;
    bool repeat;
};

const ParallelCase kParallels[] = {
    {"same_group_is_repeat", 60, 1, 3, 45.0f, true}, {"suboperation_zero_not_compared", 60, 0, 3, 45.0f, false},
    {"other_operation", 70, 1, 3, 45.0f, false},     {"other_start_surface", 60, 1, 4, 45.0f, false},
    {"other_nominal", 60, 1, 3, 45.5f, false},
};

class ParallelRepeats : public ::testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelRepeats, SecondOfAGroupIsMarked)
{
    const ParallelCase& c = GetParam();
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    core::com_ttr& t = r.ttr;
    t.it = 2;
    const std::int16_t ops[] = {60, c.op2}, ths[] = {3, c.th2};
    const float noms[] = {45.0f, c.nom2};
    for (int i = 1; i <= 2; ++i) {
        t.nop[i] = ops[i - 1], t.subnop[i] = c.sub, t.th[i] = ths[i - 1], t.tk[i] = 5;
        t.ttr[i] = std::int16_t(i), t.z[i] = core::kBlankRowAllowance, t.tcoff[i] = 1.0f;
        f.sc->area.texnom[i] = noms[i - 1];
    }
    // Each chain closes over a drawing dimension of its own.
    r.common.ik = 2;
    for (int k = 1; k <= 2; ++k) {
        r.common.kh[k] = 3, r.common.kk[k] = 5, r.common.kcoff[k] = 1.0f;
        t.iv[2 * k - 1] = std::int16_t(k), t.iv[2 * k] = std::int16_t(2 + k);
    }
    f.nb.surfaces = {{3, 0.0f}, {4, 1.0f}, {5, 45.0f}};
    core::printrez(*f.rc);
    EXPECT_EQ(f.rc->excludeparallelsdimviaidttrrawsize, c.repeat ? 1 : 0);
    const std::string d2(core::trimr(f.run->bien.arrdimstrings[2]));
    EXPECT_EQ(d2.find("(\"DNAME\" . \"*L1.2\")") != std::string::npos, c.repeat) << d2;
    EXPECT_EQ(d2.find("(\"DNAME\" . \"L1.2\")") != std::string::npos, !c.repeat) << d2;
    if (c.repeat) {
        EXPECT_EQ(f.rc->excludeparallelsdimviaidttrraw[1], 2);
        ASSERT_EQ(f.svc.count("WGRG"), 1);
        EXPECT_EQ(std::string(core::trimr(f.svc.find("WGRG")->params[0].c)), " <60.1=L2>");
    } else {
        EXPECT_EQ(f.svc.count("WGRG"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Results, ParallelRepeats, ::testing::ValuesIn(kParallels),
                         [](const auto& i) { return std::string(i.param.name); });

// A row's marked name is its own: the repeat of a group gains the mark in its dimension-file
// line, its technology line and its sketch item, and the rows around it keep their names
// unmarked (the marked text of a row before is not taken for a later one).
TEST(ParallelRepeats, OnlyTheRepeatedRowsNameIsMarked)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    core::com_ttr& t = r.ttr;
    t.it = 4;
    // Rows 2 and 4 repeat the groups of rows 1 and 3 (the same operation, start surface,
    // suboperation and nominal).
    const std::int16_t ths[] = {3, 3, 4, 4};
    const float noms[] = {45.0f, 45.0f, 30.0f, 30.0f};
    for (int i = 1; i <= 4; ++i) {
        t.nop[i] = 60, t.subnop[i] = 1, t.th[i] = ths[i - 1], t.tk[i] = 5;
        t.ttr[i] = std::int16_t(i), t.z[i] = core::kBlankRowAllowance, t.tcoff[i] = 1.0f;
        f.sc->area.texnom[i] = noms[i - 1];
    }
    r.common.ik = 4;
    for (int k = 1; k <= 4; ++k) {
        r.common.kh[k] = 3, r.common.kk[k] = 5, r.common.kcoff[k] = 1.0f;
        t.iv[2 * k - 1] = std::int16_t(k), t.iv[2 * k] = std::int16_t(4 + k);
    }
    f.nb.surfaces = {{3, 0.0f}, {4, 15.0f}, {5, 45.0f}};
    core::printrez(*f.rc);
    ASSERT_EQ(f.rc->excludeparallelsdimviaidttrrawsize, 2);
    ASSERT_EQ(f.nb.items.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        const bool repeat = i % 2 == 0;
        const std::string name = (repeat ? "*L1." : "L1.") + std::to_string(i);
        const std::string d(core::trimr(f.run->bien.arrdimstrings[i]));
        EXPECT_NE(d.find("(\"DNAME\" . \"" + name + "\")"), std::string::npos) << i << " " << d;
        EXPECT_EQ(f.nb.items[std::size_t(i - 1)].dname, core::fit(name, 10)) << i;
        EXPECT_NE(f.run->bien.arrttpstrings[i].find(core::fit(name, 10)), std::string::npos)
            << i << " " << f.run->bien.arrttpstrings[i];
    }
}

// ---- Chain check -----------------------------------------------------------------------------

struct ChainCase {
    const char* name;
    float mid, tol;  ///< the one member of the drawing chain (coefficient +1)
    int members;     ///< extra zero-tolerance members (LGAUSS is 3)
    float gauss;     ///< probabilistic sum of the members
    int klist;
    std::uint8_t numberl;
    int w540, w000;
    std::int16_t gaussPct, minmaxPct;
};

// Drawing dimension 10 with deviations 0 / -0.1.
const ChainCase kChains[] = {
    {"inside", 9.95f, 0.06f, 1, 0.0f, 0, 0, 0, 0, 100, 100},
    // With a single technological dimension the chain takes the drawing dimension's limits.
    {"single_dimension_takes_drawing_limits", 9.985f, 0.07f, 0, 0.0f, 0, 0, 0, 0, 100, 100},
    {"beyond_upper_few_members", 9.985f, 0.07f, 1, 0.0f, 1, 'K', 0, 0, 71, 71},
    {"beyond_upper_probabilistic_fails", 9.985f, 0.07f, 2, 0.04f, 1, 243, 1, 1, 87, 71},
};

class ChainCheck : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainCheck, MarksAndGuarantees)
{
    const ChainCase& c = GetParam();
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.lgauss = 3;
    r.common.ik = 1;
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.kcoff[1] = 1.0f;
    core::com_ttr& t = r.ttr;
    const int it = 1 + c.members;
    t.it = std::int16_t(it);
    for (int i = 1; i <= it; ++i) {
        t.nop[i] = 10, t.subnop[i] = 0, t.th[i] = 1, t.tk[i] = 2, t.ttr[i] = std::int16_t(i);
        t.z[i] = core::kBlankRowAllowance, t.tcoff[i] = 1.0f;
        f.sc->tmr03.tmr(1, i) = 1;
    }
    // Chains 2.. close over further drawing dimensions of their own, away from the test.
    for (int k = 1; k <= it; ++k) t.iv[2 * k - 1] = std::int16_t(k), t.iv[2 * k] = std::int16_t(it + k);
    r.common.ik = std::int16_t(it);
    for (int d = 2; d <= it; ++d) {
        r.common.kh[d] = 1, r.common.kk[d] = std::int16_t(10 + d), r.common.kcoff[d] = 1.0f;
        f.sc->tmr03.tmr(d, d) = 1;
        f.sc->ttr01.a5[it + d] = 0.0f, f.sc->ttr01.a6[it + d] = 1.0f, f.sc->ttr01.a7[it + d] = -1.0f;
    }
    f.sc->area.texnommid[1] = c.mid;
    f.sc->ttr01.a11[1] = c.tol / 2.0f, f.sc->ttr01.a12[1] = -c.tol / 2.0f;
    f.sc->ttr01.a5[it + 1] = 10.0f, f.sc->ttr01.a6[it + 1] = 0.0f, f.sc->ttr01.a7[it + 1] = -0.1f;
    f.nb.gauss = c.gauss;
    core::printrez_chain_check(*f.rc);
    EXPECT_EQ(f.sc->area.klist[1], c.klist);
    EXPECT_EQ(std::uint8_t(f.sc->area.numberl[1]), c.numberl);
    EXPECT_EQ(f.svc.count("W540"), c.w540);
    EXPECT_EQ(f.svc.count("W000"), c.w000);
    EXPECT_EQ(f.rc->iarrgaranty.dim_gauss[1], c.gaussPct);
    EXPECT_EQ(f.rc->iarrgaranty.dim_minmax[1], c.minmaxPct);
    if (c.numberl == 'K') {
        ASSERT_EQ(f.nb.nomErrors.size(), 1u);
        EXPECT_EQ(f.nb.nomErrors[0], std::make_pair(1, 'K'));
    }
    if (c.w000) {
        EXPECT_EQ(std::string(f.run->err.addlist[2].substr(0, 3)), "@@@");
        EXPECT_NE(f.run->err.addlist[1].find(" =9.95..    10.02"), std::string::npos) << f.run->err.addlist[1];
    }
}

// With debug printing on, a chain that goes through the marking shows its margins and both
// comparisons of the failure test.
TEST(ChainCheckDebug, MarginsAndTheirComparisons)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    f.svc.debugging = true;
    r.tvl.direction = 1;
    r.tvl.lgauss = 3;
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.kcoff[1] = 1.0f;
    core::com_ttr& t = r.ttr;
    // Two members (the second without tolerance); the second chain closes over a drawing
    // dimension of its own, away from the test.
    t.it = 2;
    r.common.ik = 2;
    for (int i = 1; i <= 2; ++i) {
        t.nop[i] = 10, t.subnop[i] = 0, t.th[i] = 1, t.tk[i] = 2, t.ttr[i] = std::int16_t(i);
        t.z[i] = core::kBlankRowAllowance, t.tcoff[i] = 1.0f;
        f.sc->tmr03.tmr(1, i) = 1;
        t.iv[2 * i - 1] = std::int16_t(i), t.iv[2 * i] = std::int16_t(2 + i);
    }
    r.common.kh[2] = 1, r.common.kk[2] = 12, r.common.kcoff[2] = 1.0f;
    f.sc->tmr03.tmr(2, 2) = 1;
    f.sc->ttr01.a5[4] = 0.0f, f.sc->ttr01.a6[4] = 1.0f, f.sc->ttr01.a7[4] = -1.0f;
    f.sc->area.texnommid[1] = 9.985f;  // 9.95..10.02 against 9.9..10.0: beyond the upper limit
    f.sc->ttr01.a11[1] = 0.035f, f.sc->ttr01.a12[1] = -0.035f;
    f.sc->ttr01.a5[3] = 10.0f, f.sc->ttr01.a6[3] = 0.0f, f.sc->ttr01.a7[3] = -0.1f;
    f.sc->area.totalpogr[1] = 0.2f;
    f.sc->area.dnmargin[1] = 0.0f;
    f.sc->area.upmargin[1] = 0.1f;
    core::printrez_chain_check(*f.rc);
    auto index = [&](const std::string& head) {
        for (std::size_t i = 0; i < f.svc.debugLines.size(); ++i)
            if (f.svc.debugLines[i].rfind(head, 0) == 0) return long(i);
        return -1L;
    };
    const long margins = index(" TotalPogr(J), DnMargin(J), UpMargin(J), DeltaR:");
    ASSERT_GE(margins, 0);
    EXPECT_EQ(f.svc.debugLines[std::size_t(margins)],
              " TotalPogr(J), DnMargin(J), UpMargin(J), DeltaR:  0.2000  0.0000  0.1000  0.0005");
    EXPECT_EQ(index(" TotalPogr(J) < DnMargin(J)-DeltaR: F"), margins + 1);
    EXPECT_EQ(index(" TotalPogr(J) > UpMargin(J)+DeltaR: T"), margins + 2);
}

INSTANTIATE_TEST_SUITE_P(Results, ChainCheck, ::testing::ValuesIn(kChains),
                         [](const auto& i) { return std::string(i.param.name); });

// The report line of a chain shows the limits the drawing requires with the drawing's own
// decimals, and the computed limits with at least as many.
struct ChainLineCase {
    const char* name;
    float nominal, upper, lower, kc;  ///< the drawing dimension in internal units (half a diameter)
    float mid, tol;                   ///< the member that holds it
    const char* requiredLow;
    const char* requiredHigh;
    const char* computedLow;
    const char* computedHigh;
};

const ChainLineCase kChainLines[] = {
    {"linear_19_975_pm_0_02", 19.975f, 0.02f, -0.02f, 1.0f, 19.975f, 0.02f, "19.955", "19.995", "19.965", "19.985"},
    {"diameter_40h7", 20.0f, 0.0f, -0.0125f, 2.0f, 19.9925f, 0.005f, "39.975", "40.000", "39.980", "39.990"},
    {"linear_10_0_minus_0_1", 10.0f, 0.0f, -0.1f, 1.0f, 9.95f, 0.06f, "9.90", "10.00", "9.92", "9.98"},
};

void PrintTo(const ChainLineCase& c, std::ostream* os) { *os << c.name; }

class ChainLine : public ::testing::TestWithParam<ChainLineCase> {};

TEST_P(ChainLine, RequiredLimitsKeepTheDrawingsDecimals)
{
    const ChainLineCase& c = GetParam();
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.lgauss = 5;
    r.tvl.princontr = 1;
    r.common.prinrez = 1;
    core::com_ttr& t = r.ttr;
    // Two members: the one that holds the dimension and one of zero tolerance and nominal.
    const int it = 2;
    t.it = std::int16_t(it);
    for (int i = 1; i <= it; ++i) {
        t.nop[i] = 10, t.subnop[i] = 0, t.th[i] = 1, t.tk[i] = 2, t.ttr[i] = std::int16_t(i);
        t.z[i] = core::kBlankRowAllowance, t.tcoff[i] = 1.0f;
        f.sc->tmr03.tmr(1, i) = 1;
        t.iv[2 * i - 1] = std::int16_t(i), t.iv[2 * i] = std::int16_t(it + i);
    }
    r.common.ik = std::int16_t(it);
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.kcoff[1] = c.kc;
    r.common.kh[2] = 1, r.common.kk[2] = 12, r.common.kcoff[2] = 1.0f;
    f.sc->tmr03.tmr(2, 2) = 1;
    f.sc->ttr01.a5[it + 2] = 0.0f, f.sc->ttr01.a6[it + 2] = 1.0f, f.sc->ttr01.a7[it + 2] = -1.0f;
    f.sc->area.texnommid[1] = c.mid;
    f.sc->ttr01.a11[1] = c.tol / 2.0f, f.sc->ttr01.a12[1] = -c.tol / 2.0f;
    f.sc->ttr01.a5[it + 1] = c.nominal, f.sc->ttr01.a6[it + 1] = c.upper, f.sc->ttr01.a7[it + 1] = c.lower;
    core::printrez_chain_check(*f.rc);
    const auto line = std::find_if(f.svc.reports.begin(), f.svc.reports.end(), [](const auto& rep) {
        return rep.first == 50101 && !rep.second.empty() && rep.second[0].find("K(   1-   2)") != std::string::npos;
    });
    ASSERT_NE(line, f.svc.reports.end());
    const std::string text = line->second[0];
    std::vector<std::string> numbers;
    std::istringstream words(text.substr(16));
    for (std::string w; words >> w && numbers.size() < 4;) numbers.push_back(w);
    ASSERT_EQ(numbers.size(), 4u) << text;
    EXPECT_EQ(numbers[0], c.computedLow) << text;
    EXPECT_EQ(numbers[1], c.computedHigh) << text;
    EXPECT_EQ(numbers[2], c.requiredLow) << text;
    EXPECT_EQ(numbers[3], c.requiredHigh) << text;
    EXPECT_EQ(f.sc->area.klist[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Results, ChainLine, ::testing::ValuesIn(kChainLines),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

/// The structure step's answers for the allowance test and the probabilistic sum.
class RealStructure : public core::test::FakeNeighbours {
public:
    int issurfturningbeforeorexistinzag(core::ResultsContext& rc, int i, int s) override
    {
        return ResultsNeighbours::issurfturningbeforeorexistinzag(rc, i, s);
    }
    float get_gauss_sum_via_tmr_bo_ho(core::ResultsContext& rc, int it, int k) override
    {
        return ResultsNeighbours::get_gauss_sum_via_tmr_bo_ho(rc, it, k);
    }
};

TEST(PrintrezRun, WithTheStructureAnswers)
{
    ResultsRun f;
    RealStructure nb;
    nb.surfaces = {{1, 0.0f}, {2, 50.0f}};
    nb.drawing = {{1, 2, 50.0f, 15.0f}};
    auto rc = core::makeResultsContext(*f.sc, nb);
    setupResults(f);
    core::printrez(*rc);
    EXPECT_EQ(f.lines("TIRVELO.RTR").size(), 3u);
    EXPECT_NE(f.run->bien.arrdimstrings[2].find("(\"ZMIN\" . \"0.70\")"), std::string::npos);
    EXPECT_EQ(rc->iarrgaranty.count, 1);
    ASSERT_EQ(f.svc.messages.size(), 1u);
    EXPECT_EQ(f.svc.messages[0].code, "W397");  // 0.70 and up against at most 0.3 + 0.4
}

// The dimension-file line of a row written from all its values at once (write_dim_line) against
// the same values written one by one by the line's writer: numbers of every length and sign,
// texts and quoted values of any size, lines cut at the line's length, and lines whose values
// may take more than the buffer (where nothing is written past it).

/// A line's buffer with bytes after it that no writer may touch.
struct GuardedBuffer {
    core::DimLine::Buffer buffer;
    char guard[256];
    GuardedBuffer() { std::fill(std::begin(guard), std::end(guard), 'G'); }
    bool intact() const
    {
        return std::all_of(std::begin(guard), std::end(guard), [](char c) { return c == 'G'; });
    }
};

// The values of a row's line (constant pieces, numbers, a text and quoted values) after a first
// text of `lead` bytes, at once and one by one: the same line, and no byte past the buffer. The
// leads take the most the values can take from well below the buffer's room to past it, and the
// line across its length.
TEST(ResultDimLineValues, AtOnceAsOneByOne)
{
    const std::vector<long> numbers = {
        0, 7, -7, 9999, -9999, 10000, -11111, 12345, 99999, -99999, 100000, -100000, std::numeric_limits<long>::min()};
    const std::vector<std::string> texts = {"", "   ", " 1.250 ", std::string(13, 'x'), std::string(120, 'y')};
    std::vector<std::size_t> leads;
    for (std::size_t lead = 0; lead <= 40; ++lead) leads.push_back(lead);
    for (std::size_t lead = core::save_bien_for_import::kDimLineLen - 400;
         lead <= core::save_bien_for_import::kDimLineLen + 10; lead += 3)
        leads.push_back(lead);
    for (std::size_t lead = core::DimLine::kRoom - 420; lead <= core::DimLine::kRoom + 5; ++lead) leads.push_back(lead);
    for (const std::size_t lead : leads) {
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const long n = numbers[(lead + t) % numbers.size()];
            const std::string first(lead, 'a');
            const std::string& text = texts[t];
            const std::string& quoted = texts[(t + 1) % texts.size()];

            std::string byOne;
            GuardedBuffer b1;
            core::DimLine one(byOne, b1.buffer);
            one.text(first);
            one.put("(\"NR\" . ");
            one.number(n);
            one.put(")(\"DNAME\" . \"");
            one.quoted(quoted);
            one.put("\")(\"METRIX\" . ");
            one.text(text);
            one.put(")(\"DIR\" . ");
            one.number(std::int16_t(-1));
            one.put(")(\"SEQNO\" . ");
            one.number(std::int32_t(n % 100000));
            one.put(")(\"ABSMETRIX\" . -11111)(\"DIMPREFIXED\" . 1)(\"DWGNAME\" . \"A'TIRVELO-Q\")");
            one.finish();

            std::string atOnce = "stale text of a line written before";
            GuardedBuffer b2;
            core::write_dim_line(atOnce, b2.buffer, std::string_view(first), "(\"NR\" . ", n, ")(\"DNAME\" . \"",
                                 core::dim_quoted(quoted), "\")(\"METRIX\" . ", std::string_view(text), ")(\"DIR\" . ",
                                 std::int16_t(-1), ")(\"SEQNO\" . ", std::int32_t(n % 100000),
                                 ")(\"ABSMETRIX\" . -11111)(\"DIMPREFIXED\" . 1)(\"DWGNAME\" . \"A'TIRVELO-Q\")");

            ASSERT_EQ(atOnce, byOne) << lead << ' ' << t;
            ASSERT_TRUE(b1.intact() && b2.intact()) << lead << ' ' << t;
        }
    }
}

// A line from its start is the values joined as texts: the quoted ones trimmed and cut to 98.
TEST(ResultDimLineValues, ValuesJoined)
{
    std::string line;
    core::DimLine::Buffer buffer;
    core::write_dim_line(line, buffer, "((\"NOP\" . ", std::int16_t(-20), ")(\"DNAME\" . \"",
                         core::dim_quoted("  L1.2   "), "\")(\"SEQNO\" . ", std::int32_t(-11111), ")(\"IDTTRRAW\" . ",
                         1234L, ")(\"ZMIN\" . \"", core::dim_quoted(std::string(100, 'z')), "\"))");
    EXPECT_EQ(line, "((\"NOP\" . -20)(\"DNAME\" . \"L1.2\")(\"SEQNO\" . -11111)(\"IDTTRRAW\" . 1234)(\"ZMIN\" . \"" +
                        std::string(98, 'z') + "\"))");
}

}  // namespace
