// The allowance index of the dimension scheme as the scheme's edge labels read it: the operation
// and the sub-operation of the first entry of a surface at a stage, -1 for each when there is none
// (the label then reads Z7:-1.-1).
#include <gtest/gtest.h>

#include "core/results/prchema.h"
#include "core/results/prdop_m.h"
#include "core/results/results_blocks.h"
#include "core/results/tests/results_fixture.h"

namespace {

struct Lookup {
    std::int16_t surface, stage;
    std::int16_t op, sub;
};

TEST(AllowanceIndex, FirstEntryOfTheSurfaceAtTheStageOrMinusOne)
{
    core::dot_allowance_index ix;
    ix.clear();
    const std::int16_t entries[][4] = {{3, 1, 20, 2}, {3, 2, 30, 0}, {3, 1, 40, 5}, {5, 1, 10, 1}};
    for (const auto& e : entries) {
        ++ix.izz;
        ix.zsurf[ix.izz] = e[0], ix.zcount[ix.izz] = e[1], ix.zoper[ix.izz] = e[2], ix.zdotoper[ix.izz] = e[3];
    }
    const Lookup cases[] = {{3, 1, 20, 2},  {3, 2, 30, 0},  {5, 1, 10, 1},
                            {5, 2, -1, -1}, {7, 1, -1, -1}, {1, 0, -1, -1}};
    for (const Lookup& c : cases) {
        SCOPED_TRACE("surface " + std::to_string(c.surface) + " stage " + std::to_string(c.stage));
        EXPECT_EQ(core::getoperforz(ix, c.surface, c.stage), c.op);
        EXPECT_EQ(core::getoperforzdot(ix, c.surface, c.stage), c.sub);
    }
    ix.clear();
    EXPECT_EQ(core::getoperforzdot(ix, 3, 1), -1);
}

// The runout listing ends with the blank's class line only when some runout in it was computed
// (not given in the table): one computed runout is enough, none gives no class line.
struct ComputedCase {
    const char* name;
    std::vector<float> given;  // the runout of each line; 0: computed (from its chain)
    std::size_t classLines;
};

TEST(RunoutListing, ClassLineFollowsComputedRunoutsOnly)
{
    const ComputedCase cases[] = {
        {"all_given", {0.05f, 0.02f}, 0}, {"one_computed", {0.05f, 0.0f}, 1}, {"two_computed", {0.0f, 0.0f}, 1}};
    for (const ComputedCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::test::ResultsRun f;
        f.run->tvl.prinbien = 1;
        core::com_ttr& t = f.run->ttr;
        t.it = std::int16_t(c.given.size() + 1);
        t.nop[1] = 5, t.th[1] = 1, t.tk[1] = 2, t.boz[1] = 0.04f, t.tcoff[1] = 1.0f;  // the blank's line
        for (std::size_t i = 0; i < c.given.size(); ++i) {
            const int h = int(i) + 2;
            t.nop[h] = 10, t.th[h] = 1, t.tk[h] = std::int16_t(h + 1), t.tcoff[h] = 1.0f;
            t.boz[h] = c.given[i];
            f.sc->ttr01.a6[h] = 0.03f;
        }
        core::printallbiens(*f.rc);
        std::size_t classLines = 0;
        for (const auto& [k, recs] : f.svc.reports) classLines += k == 20222 ? 1 : 0;
        EXPECT_EQ(classLines, c.classLines);
    }
}

}  // namespace
