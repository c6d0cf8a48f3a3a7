// core/structure/tests/structure_behaviour_test.cpp: the scale factor of a probabilistic chain,
// by which its free links may grow or shrink until the chain closes exactly: the closing
// tolerance weighted by the chain's coefficient against the links' weighted root sum square, the
// links already chosen taken off both.
#include "core/structure/tmnnn_m.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

struct ProbabilisticCase {
    const char* name;
    float t1, t2;  // tolerances of the two links
    bool secondChosen;
    float z;  // closing tolerance
};

TEST(ProbabilisticScaleFactor, ClosesTheChainExactly)
{
    const float lamS = 0.5f;
    const ProbabilisticCase cases[] = {{"both_free", 0.05f, 0.1f, false, 0.2f},
                                       {"second_chosen", 0.05f, 0.1f, true, 0.2f},
                                       {"unequal_free", 0.3f, 0.02f, false, 0.1f}};
    for (const ProbabilisticCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::Fixture2 f;
        auto& ctx = *f.ctx;
        test::setChains(ctx, {{{1, -1}}, {{0, 0}}});
        auto& w = ctx.wrk2105;
        w.lami.fill(kLinkLambda);
        w.lams[1] = lamS;
        w.lamn.fill(0.0f);
        if (c.secondChosen) w.lamn[2] = kGiven;
        w.kprcep.fill(10.0f);
        ctx.area.texdop[1] = c.t1;
        ctx.area.texdop[2] = c.t2;
        ctx.area.zamdop[1] = c.z;
        int kmin = 0;
        ASSERT_EQ(tdnn02(ctx, kmin), 0);
        EXPECT_EQ(kmin, 1);
        const double a = double(c.t1) * kLinkLambda, b = double(c.t2) * kLinkLambda;
        const double h = std::pow(double(c.z) * lamS, 2), g = c.secondChosen ? b * b : 0.0;
        const double v = std::sqrt((h - g) / (a * a + b * b - g));
        EXPECT_NEAR(w.kprcep[1], v, 1e-4 * v);
        EXPECT_NEAR(w.kpr[1], v, 1e-4 * v);
    }
}

}  // namespace
}  // namespace core
