// core/structure/tests/literal_edmond.h: the optimum tree worked step by step over a row list,
// exactly as the routine's steps read (row scans, peeling contour test, in-place re-weighting
// in 32 bits without a floor): the oracle of the order of every choice.
#pragma once

#include "core/structure/edmond_m.h"

#include <algorithm>
#include <vector>

namespace core::test {

inline std::vector<TreeRow> literalEdmond(const WeightedEdges& g, int it)
{
    struct Row {
        int tail, head;
        long w;
        int edge;
    };
    std::vector<Row> rows;
    for (int e = 1; e < int(g.tail.size()); ++e)
        if (g.tail[std::size_t(e)] != g.head[std::size_t(e)])
            rows.push_back({g.tail[std::size_t(e)], g.head[std::size_t(e)], g.weight[std::size_t(e)], e});
    std::vector<int> ver;
    std::vector<Row> bouquet;
    struct Contour {
        std::vector<long> w;
        std::vector<int> edge;
        int minPos;
        bool expanded = false;
    };
    std::vector<Contour> contours;
    int M = it + 1;
    auto processed = [&](int v) { return std::find(ver.begin(), ver.end(), v) != ver.end(); };
    while (true) {
        // Step 3: the first row whose head is unprocessed.
        int v = -1;
        for (const Row& r : rows)
            if (!processed(r.head)) {
                v = r.head;
                break;
            }
        if (v < 0) break;
        ver.push_back(v);
        // Step 4: the heaviest row into v, the first of equals.
        const Row* best = nullptr;
        for (const Row& r : rows)
            if (r.head == v && (!best || r.w > best->w)) best = &r;
        bouquet.push_back(*best);
        // Step 5: peel arcs without a successor until a contour or a forest is left.
        std::vector<Row> copy = bouquet;
        bool contour = false;
        while (true) {
            if (copy.size() <= 1) break;
            std::vector<Row> kept;
            for (const Row& r : copy) {
                bool succ = false;
                for (const Row& s : copy)
                    if (s.tail == r.head) succ = true;
                if (succ) kept.push_back(r);
            }
            if (kept.size() == copy.size()) {
                contour = true;
                break;
            }
            copy = kept;
        }
        if (!contour) continue;
        // Step 6: record the contour in copy order.
        Contour c;
        c.minPos = 0;
        for (const Row& r : copy) {
            c.w.push_back(r.w);
            c.edge.push_back(r.edge);
        }
        for (std::size_t k = 1; k < c.w.size(); ++k)
            if (c.w[k] < c.w[std::size_t(c.minPos)]) c.minPos = int(k);
        ++M;
        // Step 7: re-weight every row into a contour vertex.
        for (std::size_t k = 0; k < copy.size(); ++k)
            for (Row& r : rows)
                if (r.head == copy[k].head) r.w = c.w[std::size_t(c.minPos)] + r.w - c.w[k];
        // Step 8: contract.
        for (const Row& a : copy) {
            const int t = a.tail;
            for (Row& r : rows) {
                if (r.tail == t) r.tail = M;
                if (r.head == t) r.head = M;
            }
            for (Row& r : bouquet) {
                if (r.tail == t) r.tail = M;
                if (r.head == t) r.head = M;
            }
            std::replace(ver.begin(), ver.end(), t, M);
        }
        auto loop = [](const Row& r) { return r.tail == r.head; };
        rows.erase(std::remove_if(rows.begin(), rows.end(), loop), rows.end());
        bouquet.erase(std::remove_if(bouquet.begin(), bouquet.end(), loop), bouquet.end());
        ver.erase(std::remove(ver.begin(), ver.end(), M), ver.end());
        contours.push_back(c);
    }
    // Steps 9-10.
    std::vector<TreeRow> tree;
    auto add = [&](int e) {
        tree.push_back({g.tail[std::size_t(e)], g.head[std::size_t(e)], g.ttr[std::size_t(e)], e});
    };
    for (const Row& r : bouquet) add(r.edge);
    for (bool again = true; again;) {
        again = false;
        for (int pass = 1; pass <= 2 && !again; ++pass)
            for (Contour& c : contours) {
                if (c.expanded) continue;
                int drop = -1;
                for (std::size_t k = 0; k < c.edge.size() && drop < 0; ++k) {
                    const int h = g.head[std::size_t(c.edge[k])];
                    for (const TreeRow& r : tree)
                        if ((pass == 1 ? r.head : r.tail) == h) {
                            drop = pass == 1 ? int(k) : c.minPos;
                            break;
                        }
                }
                if (drop < 0) continue;
                for (std::size_t k = 0; k < c.edge.size(); ++k)
                    if (int(k) != drop) add(c.edge[k]);
                c.expanded = true;
                again = true;
                break;
            }
    }
    return tree;
}

}  // namespace core::test
