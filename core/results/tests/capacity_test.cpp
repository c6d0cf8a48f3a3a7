// Tests of the capacity limits of the results: a table larger than a list the results keep
// stops with the coded message (fatal text and E999) or issues its list early, never writes
// outside an array.
#include <gtest/gtest.h>

#include "core/results/prchema.h"
#include "core/results/printrez_m.h"
#include "core/structure/getcep_m.h"
#include "core/results/tests/results_fixture.h"

namespace {

using core::test::ResultsRun;

void rows(ResultsRun& f, int it, float z)
{
    core::com_ttr& t = f.run->ttr;
    t.it = std::int16_t(it);
    for (int i = 1; i <= it; ++i) {
        t.nop[i] = 10, t.th[i] = 1, t.tk[i] = std::int16_t(2 + i % 50), t.z[i] = z, t.ttr[i] = std::int16_t(i);
        t.tcoff[i] = 1.0f;
    }
}

TEST(Capacities, SchemeRowsBeyondTheStageArrays)
{
    ResultsRun f;
    rows(f, 402, 0.0f);
    core::prchem(*f.rc);
    EXPECT_EQ(f.svc.count("E999"), 1);
    ASSERT_EQ(f.svc.texts.size(), 1u);
    EXPECT_NE(f.svc.texts[0].find("PRCHEMA"), std::string::npos);
}

TEST(Capacities, SchemeAllowancesBeyondTheStageArrays)
{
    ResultsRun f;
    rows(f, 301, 0.5f);
    core::prchem(*f.rc);
    EXPECT_EQ(f.svc.count("E999"), 1);
}

TEST(Capacities, GuaranteeListFull)
{
    ResultsRun f;
    core::RunContext& r = *f.run;
    r.tvl.lgauss = 5;
    r.common.ik = 1;
    r.common.kh[1] = 1, r.common.kk[1] = 2, r.common.kcoff[1] = 1.0f;
    rows(f, 1, core::kBlankRowAllowance);
    r.ttr.iv[1] = 1, r.ttr.iv[2] = 2;
    f.sc->tmr03.tmr(1, 1) = 1;
    f.rc->iarrgaranty.count = core::kGarantyMax;
    core::printrez_chain_check(*f.rc);
    EXPECT_EQ(f.svc.count("E999"), 1);
    EXPECT_EQ(f.rc->iarrgaranty.count, core::kGarantyMax);
}

/// n allowance chains, each closed by a shaft's allowance whose smallest value falls below 0
/// (each one a name of the W543 list).
void negativeAllowances(ResultsRun& f, int n)
{
    core::RunContext& r = *f.run;
    r.tvl.lgauss = 5;
    rows(f, n, 0.2f);
    r.ttr.iz = std::int16_t(n);
    r.common.mzls[1] = 7;  // every end surface is a shaft
    r.bin.wz_count = n;
    for (int a = 1; a <= n; ++a) {
        r.ttr.vd[2 * a - 1] = std::int16_t(a), r.ttr.vd[2 * a] = std::int16_t(n + a);
        r.ttr.zh[a] = r.ttr.tk[a];
        f.sc->tmr03.tmr(a, a) = 1;
        f.sc->area.texnommid[a] = 0.001f;
        r.bin.wzadr[a] = a, r.bin.wzbien[a] = 0.01f;
    }
}

TEST(Capacities, W543ListIssuedBeforeItOverflows)
{
    ResultsRun f;
    const int n = 41;
    negativeAllowances(f, n);
    bool note = false;
    long pending = 0;
    core::printrez_allowance_limits(*f.rc, note, pending);
    EXPECT_TRUE(note);
    EXPECT_EQ(f.svc.count("W543"), 1);  // the first 39 names at once
    EXPECT_EQ(pending, 2);              // the others wait for the summary after the rows
    EXPECT_LT(f.sc->area.worknom[n], 0.0f);
    EXPECT_FLOAT_EQ(f.sc->ttr01.a7[1], -0.01f);
}

TEST(Capacities, W543ListGoesOnFromTheNamesGiven)
{
    // A list holding 38 names already: the first new name is the 39th, the second finds the
    // list full, issues it and starts the next one.
    ResultsRun f;
    negativeAllowances(f, 2);
    core::RunContext& r = *f.run;
    for (long k = 1; k <= 38; ++k) r.err.addlist[k] = core::fit("earlier", 255);
    bool note = false;
    long pending = 38;
    core::printrez_allowance_limits(*f.rc, note, pending);
    EXPECT_EQ(f.svc.count("W543"), 1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(r.err.addlist[1], core::fit(core::getzam(*f.sc, 2), 255));
    // The list issued held the earlier names, the first new one and the end line.
    EXPECT_EQ(r.err.addlist[38], core::fit("earlier", 255));
    EXPECT_EQ(r.err.addlist[39], core::fit(core::getzam(*f.sc, 1), 255));
    EXPECT_EQ(r.err.addlist[40], core::fit("@@@", 255));
}

}  // namespace
