// Tests of the tolerances and runouts: the runout pass's entries, report table, "TIRVELO.RTB"
// and per-line runouts; the columns of the normal pass; the listings; and the presence of
// every format and message the results use.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/base/errout_m.h"
#include "core/results/prdop_m.h"
#include "core/structure/getcep_m.h"
#include "core/results/tests/results_fixture.h"

namespace {

using core::test::ResultsRun;

/// Runout pass with three runouts: h1 without allowance and a negligible runout, h2 on
/// technology line 7 whose allowance chain 1 bears a runout of 0.02, h3 on line 8 with an
/// allowance but no entry; one allowance (entry it + 1).
void setupRunouts(ResultsRun& f, int exportTables)
{
    core::RunContext& r = *f.run;
    r.tvl.prinbien = 1;
    r.tvl.exporttables = std::int16_t(exportTables);
    core::com_ttr& t = r.ttr;
    t.it = 3, t.iz = 1;
    struct H {
        int op, th, tk, line;
        float z, wz, texdop;
    };
    const H hs[] = {
        {5, 1, 2, 6, 0.0f, 0.0f, 0.00005f}, {10, 1, 3, 7, 0.5f, 0.015f, 0.03f}, {20, 2, 4, 8, 0.2f, 0.0f, 0.05f}};
    for (int h = 1; h <= 3; ++h) {
        const H& x = hs[h - 1];
        t.nop[h] = std::int16_t(x.op), t.th[h] = std::int16_t(x.th), t.tk[h] = std::int16_t(x.tk);
        t.ttr[h] = std::int16_t(x.line), t.z[h] = x.z, t.wz[h] = x.wz, t.tcoff[h] = 1.0f;
        f.sc->area.texdop[h] = x.texdop;
    }
    t.vd[1] = 1, t.vd[2] = 4;
    f.sc->area.zamdop[1] = -0.02f;
    f.sc->tmr03.tmr_no_ud_bien(1, 2) = 1;
    r.common.a11_wz[1] = core::fit(" (Z3)", 40);
}

std::vector<std::string> reportOf(const ResultsRun& f, int key)
{
    for (const auto& [k, recs] : f.svc.reports)
        if (k == key) return recs;
    return {};
}

TEST(RunoutExchange, EntriesTableFileAndLineRunouts)
{
    ResultsRun f;
    setupRunouts(f, 1);
    core::prdop_bien_outputs(*f.rc);
    const core::com_bin& b = f.run->bin;

    // One entry: the allowance chain's runout on the line of its last member.
    ASSERT_EQ(b.wz_count, 1);
    EXPECT_FLOAT_EQ(b.wzbien[1], 0.02f);
    EXPECT_EQ(b.wzadr[1], 7);
    EXPECT_FLOAT_EQ(f.sc->ttr01.a11[4], 0.02f);

    // Report: heading, then 96 for the runout without allowance, 95 for the others.
    EXPECT_EQ(reportOf(f, 50094).size(), 1u);
    const std::vector<std::string> r96 = reportOf(f, 50096);
    ASSERT_EQ(r96.size(), 1u);
    EXPECT_EQ(r96[0], "    5    1    2  b1              ");
    std::vector<std::string> r95;
    for (const auto& [k, recs] : f.svc.reports)
        if (k == 50095) r95.push_back(recs.at(0));
    ASSERT_EQ(r95.size(), 2u);
    // The runout entry with the allowance note of its chain; none for the line without entry.
    EXPECT_EQ(r95[0], "   10    1    3  b2         0.030    +0.02 (Z3)");
    EXPECT_EQ(r95[1], "   20    2    4  b3         0.050  ");

    // W416: the runout uses up the allowance variation of h2, which becomes 0; h3 has no entry.
    ASSERT_EQ(f.svc.count("W416"), 1);
    EXPECT_EQ(f.svc.find("W416")->params[0].i, 10);
    EXPECT_FLOAT_EQ(f.run->ttr.wz[2], 0.0f);
    EXPECT_EQ(f.svc.count("WRB1"), 1);

    // Per line: the value text, the base in I4, the runout and its base.
    EXPECT_EQ(f.run->bien.arrsbnom[6], core::blanks(10));
    EXPECT_EQ(f.run->bien.arrsbnom[7], "     0.030");
    EXPECT_EQ(f.run->bien.arrbr[8], "   2");
    EXPECT_EQ(f.run->bien.arrttpbien_base[7], 1);
    EXPECT_FLOAT_EQ(f.run->bien.arrttpbien_value[8], 0.05f);
    EXPECT_EQ(f.run->bien.arrttpbien_base[9], core::kNoRunoutBase);
    EXPECT_FLOAT_EQ(f.run->bien.arrttpbien_value[9], core::kNoCoord);
    EXPECT_FLOAT_EQ(f.run->bin.texdopb[3], 0.05f);

    // The export file: one record per runout, s2 with its plus sign.
    const std::vector<std::string> rtb = f.lines("TIRVELO.RTB");
    ASSERT_EQ(rtb.size(), 3u);
    EXPECT_EQ(rtb[1], "   10    1    3  b2         0.030    +0.02   ");
    EXPECT_EQ(rtb[2], "   20    2    4  b3         0.050            ");
}

TEST(RunoutExchange, NoFileWithoutExportAndEmptyFileWithoutRunouts)
{
    {
        ResultsRun f;
        setupRunouts(f, 0);
        core::prdop_bien_outputs(*f.rc);
        EXPECT_FALSE(std::filesystem::exists(f.dir / "TIRVELO.RTB"));
    }
    ResultsRun f;
    setupRunouts(f, 1);
    f.run->ttr.it = 0;
    f.run->ttr.iz = 0;
    core::prdop_bien_outputs(*f.rc);
    ASSERT_TRUE(std::filesystem::exists(f.dir / "TIRVELO.RTB"));
    EXPECT_EQ(std::filesystem::file_size(f.dir / "TIRVELO.RTB"), 0u);
    EXPECT_EQ(reportOf(f, 50094).size(), 1u);
}

/// Normal pass: one dimension with a quality, one with given deviations, one drawing dimension
/// and one allowance.
void setupNormal(ResultsRun& f)
{
    core::RunContext& r = *f.run;
    r.tvl.prinbien = 0;
    r.tvl.lgauss = 5;
    r.tvl.zkpr = 1.0f;
    r.common.ik = 1;
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.p[1] = 40.0f, r.common.bo[1] = 0.1f, r.common.ho[1] = -0.1f;
    core::com_ttr& t = r.ttr;
    t.it = 2, t.iz = 1;
    t.x[1] = 0.0f, t.x[2] = 40.0f, t.x[3] = 40.005f;
    t.nop[1] = 10, t.th[1] = 1, t.tk[1] = 3, t.th1[1] = 1, t.tk1[1] = 3, t.kt[1] = 9, t.nl[1] = 0;
    t.nop[2] = 20, t.th[2] = 3, t.tk[2] = 2, t.th1[2] = 3, t.tk1[2] = 2, t.boz[2] = 0.0f, t.hoz[2] = -0.02f;
    t.tcoff[1] = t.tcoff[2] = 1.0f;
    t.ttr[1] = 1, t.ttr[2] = 2;
    t.zt[1] = 0.3f, t.wz[2] = 0.2f;
    t.iv[1] = 1, t.iv[2] = 3;
    t.vd[1] = 2, t.vd[2] = 4;
    f.sc->tmr03.tmr(1, 1) = 1, f.sc->tmr03.tmr(1, 2) = 1;
    f.sc->tmr03.tmr(2, 2) = 1;
    f.svc.tolerance = 0.062f;
}

TEST(Prdop, ColumnsOfTheNormalPass)
{
    ResultsRun f;
    setupNormal(f);
    core::prdop(*f.rc);
    const core::eq_ttr01& q = f.sc->ttr01;
    EXPECT_EQ(f.nb.tmnnnCalls, 1);
    EXPECT_FLOAT_EQ(q.a5[1], 40.005f);
    EXPECT_FLOAT_EQ(q.a6[1], 0.031f);  // symmetric profile of the table tolerance
    EXPECT_FLOAT_EQ(q.a7[1], -0.031f);
    EXPECT_FLOAT_EQ(q.a6[2], 0.0f);
    EXPECT_FLOAT_EQ(q.a7[2], -0.02f);
    // The 0.005 size of the second dimension is out of range: W351 once, in the late check.
    ASSERT_EQ(f.svc.count("W351"), 1);
    EXPECT_EQ(f.svc.find("W351")->row, 2);
    EXPECT_FLOAT_EQ(f.sc->area.texnom[1], 40.005f);   // quality, nothing given: +size
    EXPECT_FLOAT_EQ(f.sc->area.texnom[2], -q.a5[2]);  // given deviations: -size
    EXPECT_FLOAT_EQ(f.sc->area.zamdop[1], 0.2f);      // drawing dimension's tolerance
    EXPECT_FLOAT_EQ(f.sc->area.zamdop[2], 0.2f);      // allowance variation of its last member
    EXPECT_FLOAT_EQ(q.a5[4], 0.3f);
    // Deviations after the pattern and the limits the chain reaches: (0.1 - 0.1) / 2 +- 0.0415.
    EXPECT_FLOAT_EQ(q.a11[2], 0.0f);
    EXPECT_FLOAT_EQ(q.a12[2], -0.02f);
    EXPECT_NEAR(q.a11[3], (0.062f + 0.02f) / 2.0f, 1e-6f);
    EXPECT_NEAR(q.a12[3], -(0.062f + 0.02f) / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(q.a11[4], 0.2f);
}

// prdop makes the pass's index of the chain rows from the matrix as it finds it, also where an
// index of an earlier pass is still held for the same count: the allowance's chain takes its
// last member from this pass's matrix.
TEST(Prdop, IndexOfTheChainRowsIsMadeFromThisPasssMatrix)
{
    ResultsRun f;
    setupNormal(f);
    auto& m = f.sc->tmr03.tmr;
    m(2, 2) = 0;  // the earlier pass: chain 2 without members
    f.rc->chainRows.make(m, 2);
    m(2, 2) = 1;
    core::prdop(*f.rc);
    EXPECT_FLOAT_EQ(f.sc->area.zamdop[2], 0.2f);  // the allowance variation of its last member
    ASSERT_TRUE(f.rc->chainRows.holds(2));
    ASSERT_EQ(f.rc->chainRows.of(2).size(), 1u);
    EXPECT_EQ(f.rc->chainRows.of(2)[0].j, 2);
}

TEST(Prdop, ZeroCoefficientIsReportedNotDividedBy)
{
    ResultsRun f;
    setupNormal(f);
    f.run->ttr.tcoff[2] = 0.0f;
    f.run->ttr.boz[2] = -0.01f;
    f.run->ttr.hoz[2] = -0.03f;
    core::prdop(*f.rc);
    EXPECT_EQ(f.svc.count("T357"), 1);
    EXPECT_EQ(f.svc.count("T358"), 1);
    EXPECT_FLOAT_EQ(f.sc->area.texdop[2], 0.02f);
    EXPECT_TRUE(std::isfinite(f.sc->ttr01.a11[2]));
    EXPECT_TRUE(std::isfinite(f.sc->ttr01.a12[2]));
}

TEST(Prdop, RunoutPassColumns)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.prinbien = 1;
    r.tvl.lgauss = 5;
    r.tvl.zkpr = 0.8f;
    f.rc->runout.bien_patron_class = 1;
    core::com_ttr& t = r.ttr;
    t.it = 4;
    struct H {
        int op, th, tk;
        float boz, hoz;
    };
    const H hs[] = {
        {10, 1, 2, 0.0f, 555.0f}, {10, 1, 3, 0.03f, 0.0f}, {10, 1, 4, 0.0f, 0.0f}, {10, 5, 205, 0.0f, 0.0f}};
    for (int h = 1; h <= 4; ++h) {
        t.nop[h] = std::int16_t(hs[h - 1].op), t.th[h] = std::int16_t(hs[h - 1].th),
        t.tk[h] = std::int16_t(hs[h - 1].tk);
        t.boz[h] = hs[h - 1].boz, t.hoz[h] = hs[h - 1].hoz, t.tcoff[h] = 1.0f, t.ttr[h] = std::int16_t(h);
        t.th1[h] = 1, t.tk1[h] = 1;
    }
    t.boz[1] = 0.04f;
    // The third has nothing given and the same base and operation as the second: it takes the
    // second's runout and is marked as taken over.
    core::prdop(*f.rc);
    const core::eq_ttr01& q = f.sc->ttr01;
    EXPECT_FLOAT_EQ(q.a5[1], 777.0f);
    EXPECT_FLOAT_EQ(q.a6[1], 0.04f);
    EXPECT_FLOAT_EQ(q.a7[1], 0.0f);
    EXPECT_FLOAT_EQ(f.sc->area.texnom[1], 777.0f);
    EXPECT_FLOAT_EQ(q.a6[2], 0.03f);
    EXPECT_FLOAT_EQ(f.sc->area.texnom[2], -777.0f);
    EXPECT_FLOAT_EQ(q.a6[3], 0.03f);
    EXPECT_FLOAT_EQ(t.hoz[3], core::kRunoutTakenOverMark);
    EXPECT_FLOAT_EQ(q.a6[4], 0.0001f);  // a surface and its heat-treated twin
    EXPECT_FLOAT_EQ(t.boz[4], -0.0001f);
    // LGAUSS and ZKPR are back to their option values.
    EXPECT_EQ(r.tvl.lgauss, 5);
    EXPECT_FLOAT_EQ(r.tvl.zkpr, 0.8f);
}

TEST(Listings, RunoutValueMarks)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.prinbien = 1;
    core::com_ttr& t = r.ttr;
    t.it = 4;
    struct H {
        int op;
        float boz, hoz, a6;
    };
    const H hs[] = {
        {5, -0.05f, 0.0f, 0.0f}, {10, 0.05f, 555.0f, 0.0f}, {10, 0.0f, 556.0f, 0.03f}, {10, 0.0f, 0.0f, 0.08f}};
    for (int h = 1; h <= 4; ++h) {
        t.nop[h] = std::int16_t(hs[h - 1].op), t.th[h] = 1, t.tk[h] = std::int16_t(h + 1);
        t.boz[h] = hs[h - 1].boz, t.hoz[h] = hs[h - 1].hoz, t.tcoff[h] = 1.0f;
        f.sc->ttr01.a6[h] = hs[h - 1].a6;
    }
    core::printallbiens(*f.rc);
    std::vector<std::string> lines;
    for (const auto& [k, recs] : f.svc.reports)
        if (k == 20024) lines.push_back(recs.at(0));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(17, 12), core::fit("   +0.050" + core::cp866(" з"), 12));
    EXPECT_FLOAT_EQ(t.boz[1], 0.05f);
    EXPECT_EQ(lines[1].substr(17, 12), "   +0.050 * ");
    EXPECT_EQ(lines[2].substr(17, 12), "   +0.030 ^ ");
    EXPECT_EQ(lines[3].substr(17, 12), "   +0.080 # ");
    EXPECT_EQ(reportOf(f, 20222).size(), 1u);  // the class line after counted lines
}

TEST(Catalogues, EveryFormatAndMessageOfTheResultsIsThere)
{
    ResultsRun f;
    const int formats[][2] = {{2, 23},   {2, 24},   {2, 222}, {3, 6660}, {3, 6661}, {3, 6664}, {3, 6667}, {3, 9997},
                              {4, 1000}, {4, 1001}, {5, 90},  {5, 91},   {5, 92},   {5, 93},   {5, 94},   {5, 95},
                              {5, 96},   {5, 97},   {5, 100}, {5, 101},  {5, 200},  {13, 4545}};
    for (const auto& lv : formats)
        EXPECT_EQ(core::fout(f.run->formats, lv[0], lv[1]).find("FOUT ERROR"), std::string::npos)
            << lv[0] << ":" << lv[1];
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/ERRORS13.CNT", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    for (const char* code :
         {"W003", "W398", "W399", "W400", "W543", "W650", "WGRG", "W000", "W540", "W351", "E355", "K420",
          "W416", "T604", "T605", "T606", "W301", "W252", "W302", "T357", "T358", "WRB1", "E999"}) {
        const core::CatalogueRecord rec = core::find_catalogue_record(ss.str(), code, {});
        EXPECT_EQ(rec.result, core::CatalogueResult::found) << code;
    }
}

}  // namespace

namespace {

/// The report's last `chains` lines are the chains' texts as getcep gives them, padded to their
/// 60 columns with blanks.
void expectChainLinesAsGetcep(core::test::ResultsRun& f, int chains, int pass)
{
    const std::vector<std::string> rez = f.lines("TIRVELO.REZ");
    ASSERT_GE(rez.size(), std::size_t(chains)) << "pass " << pass;
    for (int i = 1; i <= chains; ++i) {
        std::string eq(core::trimr(core::getcep(*f.sc, i)));
        if (eq.size() < 60) eq += std::string(60 - eq.size(), ' ');
        EXPECT_EQ(rez[rez.size() - std::size_t(chains) + std::size_t(i) - 1], "    " + eq)
            << "pass " << pass << ", chain " << i;
    }
}

TEST(Listings, EquationsPaddedWithTheirAnnotation)
{
    core::test::ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.prinbien = 2;
    r.common.ik = 1;
    r.common.kh[1] = 1, r.common.kk[1] = 2;
    r.common.colrazm_dim_exist_via_dir[1] = 1;
    core::com_ttr& t = r.ttr;
    t.it = 1;
    t.nop[1] = 10, t.th[1] = 1, t.tk[1] = 2, t.tcoff[1] = 1.0f;
    t.iv[1] = 1, t.iv[2] = 2;
    f.sc->tmr03.tmr(1, 1) = 1;
    r.bin.DET_RING = 2;
    r.bin.kkh[1] = 1, r.bin.kkk[1] = 2, r.bin.kkh[2] = 1, r.bin.kkk[2] = 2;
    r.bin.dopur[1] = -1, r.bin.dopur[2] = -1;  // two empty runout groups
    core::printbien_and_dim_equotions(*f.rc);
    const auto title = reportOf(f, 36661);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NE(title[0].find(core::cp866("[Влияние биений на кольцевые размеры]")), std::string::npos);
    const std::vector<std::string> rez = f.lines("TIRVELO.REZ");
    ASSERT_EQ(rez.size(), 2u);
    const std::string eq(core::trimr(core::getcep(*f.sc, 1)));
    ASSERT_LT(eq.size(), 60u);
    EXPECT_EQ(rez[1].substr(0, 4 + 60), "    " + eq + std::string(60 - eq.size(), ' '));
    EXPECT_EQ(rez[1].substr(64, 3), " +[");
    EXPECT_EQ(rez[1].back(), ']');
}

/// The listing writes each chain as getcep gives it: chains closed by a drawing dimension and
/// by an allowance, without members, with numbers wider than their columns, with negative
/// coefficients, named by both lists or twice by one, in every pass.
TEST(Listings, EveryChainAsGetcepGivesIt)
{
    for (const int pass : {0, 1, 2}) {
        core::test::ResultsRun f;
        core::RunContext& r = *f.run;
        r.tvl.direction = 1;
        r.tvl.prinbien = std::int16_t(pass);
        core::com_ttr& t = r.ttr;
        t.it = 9;
        const float coeff[] = {1.0f, 2.0f, -1.0f, -2.0f, 1.0f, 0.5f, 1.0f, 2.0f, 1.0f};
        for (int i = 1; i <= t.it; ++i) {
            t.nop[i] = std::int16_t(10 * i), t.th[i] = std::int16_t(i), t.tk[i] = std::int16_t(i + 1);
            t.tcoff[i] = coeff[i - 1];
        }
        t.th[7] = 1, t.tk[7] = 201;  // a twin dimension: its own letter
        t.nop[5] = 12345;            // wider than its column
        r.common.ik = 4;
        r.common.kh[1] = 3, r.common.kk[1] = 12345;
        r.common.kh[2] = 4, r.common.kk[2] = 0;
        r.common.kh[3] = 5, r.common.kk[3] = 6;
        r.common.kh[4] = 7, r.common.kk[4] = 8;
        // Chain -> closing link: 1, 2, 5 and 6 by drawing dimensions, 3, 4, 5 (again: the
        // drawing one counts), 7 (twice: the first counts), 8 and 9 by allowances.
        const int iv[][2] = {{1, 10}, {2, 11}, {5, 12}, {6, 13}};
        for (int k = 0; k < 4; ++k)
            t.iv[2 * k + 1] = std::int16_t(iv[k][0]), t.iv[2 * k + 2] = std::int16_t(t.it + k + 1);
        t.iz = 7;
        const int vd[] = {3, 4, 5, 7, 8, 7, 9};
        for (int k = 0; k < 7; ++k) {
            t.vd[2 * k + 1] = std::int16_t(vd[k]);
            t.vd[2 * k + 2] = std::int16_t(t.it + r.common.ik + k + 1);
            t.zh[k + 1] = std::int16_t(k == 0 ? 23456 : 20 + k), t.zk[k + 1] = std::int16_t(30 + k);
        }
        auto& m = f.sc->tmr03.tmr;
        m(1, 1) = 1, m(1, 3) = -1, m(1, 9) = 1;
        for (int k = 1; k <= 9; ++k) m(3, k) = std::int16_t(k % 2 == 0 ? -1 : 1);  // every member
        m(4, 2) = -1, m(4, 5) = 1;
        m(5, 6) = 1;
        m(6, 4) = -1, m(6, 5) = 1, m(6, 6) = 1, m(6, 7) = -1;
        m(8, 5) = 1;  // its last member has the wide operation number
        m(9, 8) = -1;
        core::printbien_and_dim_equotions(*f.rc);
        expectChainLinesAsGetcep(f, t.it, pass);
    }
}

/// Chains of the full width of the chain matrix, their members at the edges of the blocks the
/// row scan passes over, listed twice with the matrix changed between: each listing gives every
/// chain as getcep gives it from the matrix as it stands then.
TEST(Listings, WideChainsFollowTheMatrixAsItStands)
{
    core::test::ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.prinbien = 2;
    core::com_ttr& t = r.ttr;
    t.it = 400;
    r.common.ik = 400;
    for (int i = 1; i <= t.it; ++i) {
        t.nop[i] = std::int16_t(10 + i), t.th[i] = std::int16_t(i), t.tk[i] = std::int16_t(i + 1);
        t.tcoff[i] = i % 3 == 0 ? -1.0f : 1.0f;
        r.common.kh[i] = std::int16_t(i), r.common.kk[i] = std::int16_t(i + 1);
        t.iv[2 * i - 1] = std::int16_t(i), t.iv[2 * i] = std::int16_t(t.it + i);
    }
    auto& m = f.sc->tmr03.tmr;
    const int edges[] = {1, 4, 5, 16, 17, 63, 64, 65, 128, 129, 256, 257, 383, 384, 385, 397, 399, 400};
    for (int j = 1; j <= t.it; ++j)
        for (const int e : edges)
            if ((e + j) % 3 != 0) m(j, e) = std::int16_t((e + j) % 2 == 0 ? -1 : 1);
    auto expectEveryChain = [&](const char* when) {
        const std::vector<std::string> rez = f.lines("TIRVELO.REZ");
        ASSERT_GE(rez.size(), std::size_t(t.it)) << when;
        for (int i = 1; i <= t.it; ++i) {
            std::string eq(core::trimr(core::getcep(*f.sc, i)));
            if (eq.size() < 60) eq += std::string(60 - eq.size(), ' ');
            EXPECT_EQ(rez[rez.size() - std::size_t(t.it) + std::size_t(i) - 1], "    " + eq) << when << ", chain " << i;
        }
    };
    core::printbien_and_dim_equotions(*f.rc);
    expectEveryChain("first listing");
    for (int j = 1; j <= t.it; ++j) {
        m(j, 64) = 0;
        m(j, 200) = 1;
        m(j, 400) = std::int16_t(j % 2 == 0 ? 1 : 0);
    }
    core::printbien_and_dim_equotions(*f.rc);
    expectEveryChain("second listing");
}

/// Chains with more members than their text holds: the listing cuts each where getcep does,
/// at every length around the end of the text.
TEST(Listings, LongChainsAreCutAsGetcepCutsThem)
{
    core::test::ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.direction = 1;
    r.tvl.prinbien = 2;
    core::com_ttr& t = r.ttr;
    t.it = 60;
    r.common.ik = 60;
    for (int i = 1; i <= t.it; ++i) {
        t.nop[i] = std::int16_t(10 + i), t.th[i] = std::int16_t(i), t.tk[i] = std::int16_t(i + 1);
        t.tcoff[i] = 1.0f;
        r.common.kh[i] = std::int16_t(i), r.common.kk[i] = std::int16_t(i + 1);
        t.iv[2 * i - 1] = std::int16_t(i), t.iv[2 * i] = std::int16_t(t.it + i);
    }
    // Chain j has 40 + j / 3 members (46 to 60: 14 + 5 per member bytes, around 255).
    auto& m = f.sc->tmr03.tmr;
    for (int j = 1; j <= t.it; ++j)
        for (int k = 1; k <= std::min<int>(t.it, 40 + j / 3); ++k) m(j, k) = std::int16_t(k % 2 == 0 ? -1 : 1);
    core::printbien_and_dim_equotions(*f.rc);
    const std::vector<std::string> rez = f.lines("TIRVELO.REZ");
    ASSERT_GE(rez.size(), std::size_t(t.it));
    for (int i = 1; i <= t.it; ++i) {
        const std::string eq(core::trimr(core::getcep(*f.sc, i)));
        EXPECT_EQ(rez[rez.size() - std::size_t(t.it) + std::size_t(i) - 1], "    " + eq) << "chain " << i;
    }
    EXPECT_EQ(core::trimr(core::getcep(*f.sc, t.it)).size(), core::kEquationTextLen);
}

/// Long chains between short and empty ones, in both passes that write signs: each line is
/// padded to its 60 columns with blanks alone, nothing of a longer line before it left there.
/// The numbers of the closing links take one to four digits.
TEST(Listings, ShortChainsAfterLongOnesKeepOnlyBlanksInTheirPadding)
{
    for (const int pass : {1, 2}) {
        core::test::ResultsRun f;
        core::RunContext& r = *f.run;
        r.tvl.direction = 1;
        r.tvl.prinbien = std::int16_t(pass);
        core::com_ttr& t = r.ttr;
        t.it = 60;
        r.common.ik = 60;
        for (int i = 1; i <= t.it; ++i) {
            t.nop[i] = std::int16_t(i % 3 == 0 ? 1000 + 149 * i : 10 + i);
            t.th[i] = std::int16_t(i), t.tk[i] = std::int16_t(i + 1);
            t.tcoff[i] = i % 4 == 0 ? 2.0f : 1.0f;
            r.common.kh[i] = std::int16_t(i % 2 == 0 ? 100 * i + i : i), r.common.kk[i] = std::int16_t(i + 1);
            t.iv[2 * i - 1] = std::int16_t(i), t.iv[2 * i] = std::int16_t(t.it + i);
        }
        r.common.kh[5] = 0, r.common.kk[7] = 0;
        // Chain j: 60 members (cut at the end of the text), none, one, 9 (past 60 columns), 2, ...
        const int counts[] = {60, 0, 1, 9, 2, 60, 8, 0, 3};
        auto& m = f.sc->tmr03.tmr;
        for (int j = 1; j <= t.it; ++j)
            for (int k = 1; k <= counts[(j - 1) % 9]; ++k) m(j, k) = std::int16_t((j + k) % 2 == 0 ? -1 : 1);
        core::printbien_and_dim_equotions(*f.rc);
        expectChainLinesAsGetcep(f, t.it, pass);
    }
}

TEST(Listings, NormalPassWithoutRingsHasBlankTitle)
{
    core::test::ResultsRun f;
    f.run->tvl.prinbien = 0;
    core::printbien_and_dim_equotions(*f.rc);
    const auto title = reportOf(f, 36661);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0], std::string(64, ' '));
}

}  // namespace

namespace {

/// The tolerance calculation of the structure step behind prdop (the sketches stay fakes).
class RealTolerance : public core::test::FakeNeighbours {
public:
    void tmnnn(core::ResultsContext& rc) override { ResultsNeighbours::tmnnn(rc); }
};

TEST(Prdop, WithTheStructureToleranceCalculation)
{
    core::test::ResultsRun f;
    RealTolerance nb;
    auto rc = core::makeResultsContext(*f.sc, nb);
    setupNormal(f);
    f.run->tvl.pogr = 0.0f;
    core::prdop(*rc);
    // The drawing chain 1 closes over 0.2 with links of 0.062 and 0.02: nothing to widen, and
    // its limits follow from the distributed tolerances.
    const core::eq_ttr01& q = f.sc->ttr01;
    EXPECT_GT(f.sc->area.texdop[1], 0.0f);
    EXPECT_LE(f.sc->area.texdop[1] + f.sc->area.texdop[2], 0.2f + 1e-6f);
    EXPECT_NEAR(q.a11[3] - q.a12[3], f.sc->area.texdop[1] + f.sc->area.texdop[2], 1e-6f);
    for (const auto& m : f.svc.messages)
        if (m.code != "W351") ADD_FAILURE() << m.code;  // W351: the 0.005 size of the second
}

}  // namespace

namespace {

// A ring dimension's runout comes off the closing tolerance of its chain: the root sum square of
// the runouts of its own group in the ring equations, the groups being taken in ring order.
TEST(Prdop, RingRunoutOfTheDimensionsOwnGroup)
{
    struct Case {
        const char* name;
        int ringOfDimension;  // which of the two rings is the dimension's
        float expected;       // runout taken off the chain
    };
    const Case cases[] = {{"first_ring", 1, 0.04f}, {"second_ring", 2, 0.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun f;
        setupNormal(f);
        core::com_bin& b = f.run->bin;
        b.DET_RING = 2;
        for (int r = 1; r <= 2; ++r) {
            const bool own = r == c.ringOfDimension;
            b.kkh[r] = std::int16_t(own ? 1 : 5), b.kkk[r] = std::int16_t(own ? 2 : 6);
        }
        // Ring 1: runout 1; ring 2: runout 2; then an empty group.
        const std::int16_t groups[] = {1, -1, 2, -1, -1};
        for (int p = 1; p <= 5; ++p) b.dopur[p] = groups[p - 1];
        b.texdopb[1] = 0.04f, b.texdopb[2] = 0.03f;
        core::prdop(*f.rc);
        EXPECT_NEAR(f.sc->area.totalpogr[1], c.expected, 1e-6f);
        EXPECT_NEAR(f.sc->area.zamdoppretmnnn[1], 0.2f - c.expected, 1e-6f);
    }
}

}  // namespace
