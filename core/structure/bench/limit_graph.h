// core/structure/bench/limit_graph.h: a direction at the limits of the data model: 400
// technological dimensions (401 vertices), 20000 possible technological dimensions and 400
// drawing dimensions and allowances, with contours among the blank's lines.
#pragma once

#include "core/structure/edmond_m.h"
#include "core/structure/structure_blocks.h"

#include <algorithm>
#include <random>
#include <vector>

namespace core::bench {

inline constexpr int kIt = 400;
inline constexpr int kEdges = 20000;
inline constexpr int kBlankLines = 8;
inline constexpr int kDrawing = 100;

/// Fills the T-graph, its own weights and the KZ-graph of ctx (a fixed seed: every run
/// measures the same direction).
inline void fillLimitDirection(StructureContext& ctx, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    ctx.ttr.it = kIt;
    for (int v = 0; v <= kIt; ++v) ctx.ttr.tk[v] = i16(1 + v % 150);
    for (int v = 1; v <= kIt; ++v) ctx.ttr.nop[v] = i16(v <= kBlankLines ? 1 : 1 + v / 4);
    // Every line has 50 candidate bases, all different, among the 60 states before it (the
    // blank's lines also among each other, which closes contours).
    int e = 0;
    for (int v = 1; v <= kIt; ++v) {  // each line's own edge first, then its alternatives
        std::vector<int> cand;
        if (v <= kBlankLines) {
            for (int u = 0; u <= kBlankLines; ++u)
                if (u != v) cand.push_back(u);
        } else {
            for (int u = std::max(0, v - 60); u < v; ++u) cand.push_back(u);
        }
        std::shuffle(cand.begin(), cand.end(), rng);
        const int count = kEdges / kIt;
        for (int k = 0; k < count; ++k) {
            ++e;
            ctx.tmr.gth[e] = i16(cand[std::size_t(k) % cand.size()]);
            ctx.tmr.gtk[e] = i16(v);
            ctx.tmr.gttr[e] = i16(v);
            ctx.ttr01.gves[e] = i16(5 + rng() % 400);
        }
    }
    ctx.tmr.ngt = i16(e);
    // Drawing dimensions between random final states, allowances between successive states.
    for (int i = 1; i <= kDrawing; ++i) {
        const int b = 1 + int(rng() % kIt);
        ctx.tmr.gkh[i] = i16(std::max(0, b - 1 - int(rng() % 40)));
        ctx.tmr.gkk[i] = i16(b);
        ctx.tmr.gkp[i] = 0;
        ctx.tmr.gkves[i] = i16(100 * (6 + rng() % 9));
    }
    for (int i = kDrawing + 1; i <= kIt; ++i) {
        const int k = kBlankLines + 1 + int(rng() % (kIt - kBlankLines));
        ctx.tmr.gkh[i] = i16(std::max(0, k - 1 - int(rng() % 20)));
        ctx.tmr.gkk[i] = i16(k);
        ctx.tmr.gkp[i] = 1;
        ctx.tmr.gkves[i] = i16(100 * (8 + rng() % 6));
    }
}

/// The T-graph of ctx with its weights gves as an edge list.
inline WeightedEdges edgeListOf(StructureContext& ctx)
{
    WeightedEdges g;
    g.vertexCount = ctx.ttr.it + 1;
    g.tail = {0};
    g.head = {0};
    g.weight = {0};
    g.ttr = {0};
    for (int e = 1; e <= ctx.tmr.ngt; ++e) {
        g.tail.push_back(ctx.tmr.gth[e]);
        g.head.push_back(ctx.tmr.gtk[e]);
        g.weight.push_back(ctx.ttr01.gves[e]);
        g.ttr.push_back(ctx.tmr.gttr[e]);
    }
    return g;
}

/// LEMON's minimum-cost arborescence (cost = -weight, root 0); returns the tree's weight.
long lemonTreeWeight(const WeightedEdges& g);

}  // namespace core::bench
