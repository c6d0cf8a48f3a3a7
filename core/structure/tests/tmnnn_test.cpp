// core/structure/tests/tmnnn_test.cpp: what the tolerance calculation leaves in the link texts
// of the chains from an earlier calculation.
#include "core/base/fixed_text.h"
#include "core/structure/tmnnn_m.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

using test::ChainRow;
using test::Fixture2;
using test::setChains;

// Every link text but those of the allowance chains reads as 40 blanks after the calculation,
// whatever an earlier direction left: texts written at every place up to the last (far beyond
// the chains of this one), texts never made, and texts whose value before they are made was
// changed as well.
TEST(Tmnnn, EveryOtherLinkTextIsBlankAgain)
{
    for (const bool madeBefore : {false, true}) {
        Fixture2 f;
        StructureContext& ctx = *f.ctx;
        ctx.tvl.lgauss = 5;
        ctx.tvl.pogr = 0.5f;
        ctx.tvl.zkpr = 1.0f;
        ctx.tvl.aproxdop = 1;
        ctx.tvl.iso_oct = 1;
        ctx.common.prinrez = 0;
        auto& wz = ctx.common.a11_wz;
        wz.fill(std::string(60, 'x'));  // the texts not made yet read so too
        if (madeBefore)
            for (int k = 1; k <= 400; k += 3) wz[k] = std::string(40, char('a' + k % 26));
        wz[400] = "last";
        setChains(ctx, {{{1, 0, 0}}, {{1, -1, 0}, true}, {{0, 1, 1}}});
        for (int j = 1; j <= 3; ++j) {
            ctx.area.texdop[j] = 0.05f * float(j);
            ctx.area.texnom[j] = -10.0f;  // all given
        }
        tmnnn(ctx);
        EXPECT_EQ(wz[2], fit(":<b1+b2>", 40)) << madeBefore;
        for (int k = 1; k <= 400; ++k) {
            if (k == 2) continue;
            ASSERT_EQ(wz[k], blanks(40)) << madeBefore << " " << k;
        }
    }
}

}  // namespace
}  // namespace core
