// core/structure/tests/butrim_kept_test.cpp: searches that keep the labelling of their start
// find what a fresh search finds, on random multigraphs, whatever order the starts come in.
#include "core/structure/butrim_m.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace core {
namespace {

using Edges = std::vector<std::pair<int, int>>;

struct Found {
    ButrimResult r;
    std::vector<int> chains;  // put(1..L, 1..K), chain after chain
    std::vector<i16> labels;  // gvesbut(1..ne)
};

Found searchOnce(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, int t, ButrimLabels* kept)
{
    Found f;
    f.r = butrim(ctx, inc, nv, s, t, kButrimFirstLength, kept);
    if (f.r.ierr == 0)
        for (int c = 1; c <= f.r.count; ++c)
            for (int p = 1; p <= f.r.length; ++p) f.chains.push_back(getput(ctx, p, c));
    for (int e = 1; e <= inc.edgeCount(); ++e) f.labels.push_back(ctx.ttr01.gvesbut[e]);
    return f;
}

TEST(ButrimKept, SameChainsAndLabelsAsAFreshSearch)
{
    test::Fixture f;
    std::mt19937 rng(59);
    long compared = 0, kepts = 0;
    for (int round = 0; round < 150; ++round) {
        const int nv = 2 + int(rng() % 10);
        Edges edges;
        for (int v = 1; v <= nv; ++v) {
            int tail = int(rng() % (nv + 1));
            if (tail == v) tail = (tail + 1) % (nv + 1);
            edges.push_back({tail, v});
            if (rng() % 3 == 0) edges.push_back({int(rng() % (nv + 1)), v});
        }
        std::shuffle(edges.begin(), edges.end(), rng);
        test::setTGraph(*f.ctx, edges);
        ChainIncidence inc;
        inc.build(f.ctx->tmr, int(edges.size()));
        ButrimLabels kept;
        // Starts in runs (the callers' order) and now and then a start again after another one.
        for (int n = 0; n < 3 * (nv + 1); ++n) {
            const int s = n % 5 == 4 ? int(rng() % (nv + 1)) : n / 3;
            const int t = int(rng() % (nv + 1));
            if (t == s) continue;
            if (kept.start == s) ++kepts;
            const Found withKept = searchOnce(*f.ctx, inc, nv, s, t, &kept);
            const Found fresh = searchOnce(*f.ctx, inc, nv, s, t, nullptr);
            ASSERT_EQ(withKept.r.ierr, fresh.r.ierr) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.r.length, fresh.r.length) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.r.count, fresh.r.count) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.chains, fresh.chains) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.labels, fresh.labels) << round << " " << s << "-" << t;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(kepts, 300);
}

}  // namespace
}  // namespace core
