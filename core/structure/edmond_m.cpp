// core/structure/edmond_m.cpp: Edmonds' optimum branching with the row-scan order of choices.
#include "core/structure/edmond_m.h"

#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>

namespace core {

namespace {

constexpr int kMaxBouquet = 4000;  // the bouquet and its scratch copy share 8000 rows
constexpr int kMaxContourRows = 8000;
constexpr int kMaxContours = 400;
constexpr int kMaxProcessed = 1200;
constexpr int kChainSteps = 8;  // how far down a chain of rows a row is put in place
constexpr char kTreeSizeText[] = " EDMOND_M: Кол-во полученных размеров после оптимизации не равно заданному!";

// Leftist heaps over the rows, one pool per ordering. `better(a, b)` decides the top. A row's
// links are unset until it is put into a heap (prepend or single), which sets them all: only the
// rows of heaps are read.
template <typename Better>
class LeftistPool {
public:
    LeftistPool(std::size_t n, Better better)
        : l_(std::make_unique_for_overwrite<int[]>(n)),
          r_(std::make_unique_for_overwrite<int[]>(n)),
          d_(std::make_unique_for_overwrite<int[]>(n)),
          better_(better)
    {
    }
    // Row numbers are >= 1; 0 is the empty heap.
    int merge(int a, int b)
    {
        if (a == 0) return b;
        if (b == 0) return a;
        better_.push(a);
        better_.push(b);
        if (better_(b, a)) std::swap(a, b);
        r_[std::size_t(a)] = merge(r_[std::size_t(a)], b);
        if (dist(l_[std::size_t(a)]) < dist(r_[std::size_t(a)])) std::swap(l_[std::size_t(a)], r_[std::size_t(a)]);
        d_[std::size_t(a)] = dist(r_[std::size_t(a)]) + 1;
        return a;
    }
    int pop(int a)
    {
        better_.push(a);
        return merge(l_[std::size_t(a)], r_[std::size_t(a)]);
    }
    /// The heap of row a on top of `rest`, every row of which comes after a in the order: a
    /// one-row heap merged into rest, built in place (rest becomes a's only child).
    int prepend(int a, int rest)
    {
        l_[std::size_t(a)] = rest;
        r_[std::size_t(a)] = 0;
        d_[std::size_t(a)] = 1;
        return a;
    }
    /// Puts row a into `top`, a chain (each row's one child the next in the order; lazy
    /// additions none), at its place in the order, when that is at most `steps` rows down; false
    /// (nothing changed) when it lies deeper.
    bool insertIntoChain(int& top, int a, int steps)
    {
        int before = 0, x = top;
        for (; x != 0 && !better_(a, x); x = l_[std::size_t(x)]) {
            if (--steps < 0) return false;
            before = x;
        }
        prepend(a, x);
        (before == 0 ? top : l_[std::size_t(before)]) = a;
        return true;
    }
    /// The heap of row a alone.
    int single(int a) { return prepend(a, 0); }
    int left(int a) const { return l_[std::size_t(a)]; }
    int right(int a) const { return r_[std::size_t(a)]; }

private:
    int dist(int a) const { return a == 0 ? 0 : d_[std::size_t(a)]; }
    std::unique_ptr<int[]> l_, r_, d_;

public:
    Better better_;
};

// Order of the weight heaps: greater effective weight first, then the earlier row. Weights
// carry a lazy addition that moves down when a node is opened.
struct WeightOrder {
    std::vector<std::int32_t>* w = nullptr;
    std::vector<std::int32_t>* lazy = nullptr;
    LeftistPool<WeightOrder>* pool = nullptr;
    bool operator()(int a, int b) const
    {
        const auto wa = (*w)[std::size_t(a)], wb = (*w)[std::size_t(b)];
        return wa > wb || (wa == wb && a < b);
    }
    void apply(int a, std::int32_t d) const
    {
        if (a == 0) return;
        (*w)[std::size_t(a)] += d;
        (*lazy)[std::size_t(a)] += d;
    }
    void push(int a) const
    {
        const std::int32_t d = (*lazy)[std::size_t(a)];
        if (d == 0) return;
        apply(pool->left(a), d);
        apply(pool->right(a), d);
        (*lazy)[std::size_t(a)] = 0;
    }
};

struct IndexOrder {
    bool operator()(int a, int b) const { return a < b; }
    void push(int) const {}
};

}  // namespace

void esgat(std::vector<TreeRow>& rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TreeRow& r) { return r.tail == r.head; }), rows.end());
}

void dbg_print(StructureServices& svc, std::string_view text)
{
    if (!svc.debugOn()) return;
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    svc.debug(text.substr(0, n));
}

void wsw(std::vector<int>& v, int x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }

namespace {

/// A contour closed by the bouquet: its arcs in the order they entered, their weights then,
/// and the lightest arc.
struct Contour {
    std::vector<int> edges, weights;
    int minPos = 0;
    bool expanded = false;
};

/// One run of the branching: vertices are processed in the order of their first live
/// incoming row; each takes its heaviest live arc into the bouquet, and an arc that closes a
/// contour contracts it into a new vertex. The contours are expanded at the end.
class Branching {
public:
    Branching(const WeightedEdges& g, int it, StructureContext* ctx)
        : g_(g),
          m_(int(g.tail.size()) - 1),
          nv_(std::max(g.vertexCount, it + 1) + kMaxContours + 1 + 2),
          parent_(std::make_unique_for_overwrite<int[]>(std::size_t(nv_))),
          w_(g.weight.begin(), g.weight.begin() + m_ + 1),  // every row's weight (row 0 none)
          lazy_(std::size_t(m_) + 1, 0),
          wpool_(std::size_t(m_) + 1, WeightOrder{&w_, &lazy_, nullptr}),
          ipool_(std::size_t(m_) + 1, IndexOrder{}),
          wheap_(std::size_t(nv_), 0),
          iheap_(std::size_t(nv_), 0),
          processed_(std::size_t(nv_), 0),
          inArc_(std::size_t(nv_), 0),
          inW_(std::make_unique_for_overwrite<int[]>(std::size_t(nv_))),
          inSeq_(std::make_unique_for_overwrite<long[]>(std::size_t(nv_))),
          contracted_(it + 1),
          svc_(ctx ? ctx->svc : nullptr)
    {
        wpool_.better_.pool = &wpool_;
        for (int v = 0; v < nv_; ++v) parent_[std::size_t(v)] = v;
        if (m_ >= 0) w_[0] = 0;
        // The rows into each vertex by weight: a chain in the order while each row finds its
        // place a few rows down (as mostly: few rows go into one vertex), merged from the first
        // row that does not.
        std::vector<char> merged(std::size_t(nv_), 0);
        for (int r = 1; r <= m_; ++r) {
            // A loop edge can never be a base: it is left out from the start.
            if (g.tail[std::size_t(r)] == g.head[std::size_t(r)]) continue;
            const int h = g.head[std::size_t(r)];
            int& top = wheap_[std::size_t(h)];
            if (!merged[std::size_t(h)] && wpool_.insertIntoChain(top, r, kChainSteps)) continue;
            merged[std::size_t(h)] = 1;
            top = wpool_.merge(top, wpool_.single(r));
        }
        // The rows into each vertex by row number, built from the last row down: each row comes
        // before all those already in its head's heap. A vertex's least row is the last one put.
        for (int r = m_; r >= 1; --r) {
            if (g.tail[std::size_t(r)] == g.head[std::size_t(r)]) continue;
            const int h = g.head[std::size_t(r)];
            iheap_[std::size_t(h)] = ipool_.prepend(r, iheap_[std::size_t(h)]);
        }
        // Every vertex with a row in, by its least row: those rows in order are the rows that
        // are the first into their head.
        starts_.reserve(std::size_t(nv_));
        taken_.reserve(std::size_t(nv_));
        for (int r = 1; r <= m_; ++r)
            if (const int h = g.head[std::size_t(r)]; iheap_[std::size_t(h)] == r) starts_.push_back({r, h});
    }
    Branching(const Branching&) = delete;
    Branching& operator=(const Branching&) = delete;

    BranchingResult run()
    {
        // The vertices in the order of their first live row: the start list, in order already,
        // merged with the queue of the vertices whose first row changed since (or that contours
        // made). The least pair of the two comes next, as from one queue of them all.
        std::size_t start = 0;
        for (;;) {
            std::pair<int, int> at;
            if (start < starts_.size() && (next_.empty() || starts_[start] < next_.top())) {
                at = starts_[start++];
            } else if (!next_.empty()) {
                at = next_.top();
                next_.pop();
            } else {
                break;
            }
            const auto [row, v] = at;
            if (find(v) != v || processed_[std::size_t(v)]) continue;
            const int first = firstLiveRow(v);
            if (first == 0) continue;
            if (first != row) {
                next_.push({first, v});
                continue;
            }
            const int best = takeBestArc(v);
            if (closesContour(v, best)) contractContour(v);
        }
        BranchingResult out;
        restoreBouquet(out);
        expandContours(out);
        out.contours = int(contours_.size());
        return out;
    }

private:
    /// Union-find over vertices: a contracted contour becomes one vertex.
    int find(int v)
    {
        int r = v;
        while (parent_[std::size_t(r)] != r) r = parent_[std::size_t(r)];
        while (parent_[std::size_t(v)] != r) {
            const int n = parent_[std::size_t(v)];
            parent_[std::size_t(v)] = r;
            v = n;
        }
        return r;
    }
    bool live(int r, int v) { return find(g_.tail[std::size_t(r)]) != v; }
    int firstLiveRow(int v)
    {
        int& h = iheap_[std::size_t(v)];
        while (h != 0 && !live(h, v)) h = ipool_.pop(h);
        return h;
    }
    void limit(const char* text, long value, long lim)
    {
        if (value > lim) [[unlikely]]
            overLimit(text, value, lim);
    }
    /// Stops the run at a count beyond its limit (kept out of line: the counts are checked at
    /// every step).
    [[gnu::noinline, gnu::cold, noreturn]] void overLimit(const char* text, long value, long lim)
    {
        if (svc_) dbg_print(*svc_, TextLine() << std::string(text) << lim << " _optim_");
        bounds_failure(text, value, 1, lim);
    }

    /// The first live row with an unprocessed head: v is processed now and takes its heaviest
    /// live arc into the bouquet.
    int takeBestArc(int v)
    {
        processed_[std::size_t(v)] = 1;
        limit("IVLoc > OptVs=", ++processedCount_, kMaxProcessed);
        int& wh = wheap_[std::size_t(v)];
        while (wh != 0 && !live(wh, v)) wh = wpool_.pop(wh);
        const int best = wh;  // live, since v has a live row
        wpool_.better_.push(best);
        wh = wpool_.pop(best);
        inArc_[std::size_t(v)] = best;
        inW_[std::size_t(v)] = w_[std::size_t(best)];
        inSeq_[std::size_t(v)] = ++seq_;
        taken_.push_back(v);
        limit("IA > IAs=", ++bouquet_, kMaxBouquet);
        return best;
    }

    /// Does the new arc close a contour? Follow the bases up from its tail.
    bool closesContour(int v, int best)
    {
        for (int x = find(g_.tail[std::size_t(best)]);;) {
            if (x == v) return true;
            if (!processed_[std::size_t(x)] || inArc_[std::size_t(x)] == 0) return false;
            x = find(g_.tail[std::size_t(inArc_[std::size_t(x)])]);
        }
    }

    /// The contour through v becomes a new vertex: every row into a contour vertex is
    /// re-weighted by the arc it would replace, and the heaps merge.
    void contractContour(int v)
    {
        std::vector<int> members;
        for (int x = v;;) {
            members.push_back(x);
            x = find(g_.tail[std::size_t(inArc_[std::size_t(x)])]);
            if (x == v) break;
        }
        std::sort(members.begin(), members.end(),
                  [&](int a, int b) { return inSeq_[std::size_t(a)] < inSeq_[std::size_t(b)]; });
        Contour c;
        for (int x : members) {
            c.edges.push_back(inArc_[std::size_t(x)]);
            c.weights.push_back(inW_[std::size_t(x)]);
        }
        for (std::size_t k = 1; k < c.weights.size(); ++k)
            if (c.weights[k] < c.weights[std::size_t(c.minPos)]) c.minPos = int(k);
        contourRows_ += int(members.size());
        limit("KCY > IAs=", contourRows_, kMaxContourRows);
        limit("ICYCL > ITs=", long(contours_.size()) + 1, kMaxContours);
        const int wmin = c.weights[std::size_t(c.minPos)];
        const int M = ++contracted_;
        if (M >= nv_) bounds_failure("contracted vertex", M, 0, nv_ - 1);
        for (std::size_t k = 0; k < members.size(); ++k) {
            const int x = members[k];
            wpool_.better_.apply(wheap_[std::size_t(x)], wmin - c.weights[k]);
            wheap_[std::size_t(M)] = wpool_.merge(wheap_[std::size_t(M)], wheap_[std::size_t(x)]);
            iheap_[std::size_t(M)] = ipool_.merge(iheap_[std::size_t(M)], iheap_[std::size_t(x)]);
            wheap_[std::size_t(x)] = iheap_[std::size_t(x)] = 0;
            parent_[std::size_t(x)] = M;
            processed_[std::size_t(x)] = 0;
            inArc_[std::size_t(x)] = 0;
        }
        bouquet_ -= int(members.size());
        processedCount_ -= int(members.size());
        contours_.push_back(std::move(c));
        if (const int f = firstLiveRow(M); f != 0) next_.push({f, M});
    }

    void addRow(BranchingResult& out, int e)
    {
        out.rows.push_back({g_.tail[std::size_t(e)], g_.head[std::size_t(e)], g_.ttr[std::size_t(e)], e});
        ++headCount_[std::size_t(g_.head[std::size_t(e)])];
        ++tailCount_[std::size_t(g_.tail[std::size_t(e)])];
    }

    /// Restore the T-graph ends of the bouquet, in the order its arcs entered it: the vertices
    /// in the order they took their arcs, those of them that kept it (a vertex takes an arc once:
    /// a contour's members are processed no more and are vertices no more).
    void restoreBouquet(BranchingResult& out)
    {
        std::vector<int> order;
        order.reserve(taken_.size());
        for (int v : taken_)
            if (find(v) == v && processed_[std::size_t(v)] && inArc_[std::size_t(v)] != 0)
                order.push_back(inArc_[std::size_t(v)]);
        // The rows: the bouquet's, then those the contours give back (at most all their arcs).
        std::size_t rows = order.size();
        for (const Contour& c : contours_) rows += c.edges.size();
        out.rows.reserve(rows);
        headCount_.assign(std::size_t(nv_), 0);
        tailCount_.assign(std::size_t(nv_), 0);
        for (int e : order) addRow(out, e);
    }

    /// Expand the contours: an entered contour drops the arc into the entered vertex; a contour
    /// only left drops its lightest arc. Start again from the first contour after each one.
    void expandContours(BranchingResult& out)
    {
        for (bool again = true; again;) {
            again = false;
            for (int pass = 1; pass <= 2 && !again; ++pass) {
                for (Contour& c : contours_) {
                    if (c.expanded) continue;
                    int drop = -1;
                    for (std::size_t k = 0; k < c.edges.size(); ++k) {
                        const int h = g_.head[std::size_t(c.edges[k])];
                        if ((pass == 1 ? headCount_ : tailCount_)[std::size_t(h)] > 0) {
                            drop = pass == 1 ? int(k) : c.minPos;
                            break;
                        }
                    }
                    if (drop < 0) continue;
                    for (std::size_t k = 0; k < c.edges.size(); ++k)
                        if (int(k) != drop) addRow(out, c.edges[k]);
                    c.expanded = true;
                    again = true;
                    break;
                }
            }
        }
    }

    const WeightedEdges& g_;
    const int m_;
    const int nv_;
    std::unique_ptr<int[]> parent_;  ///< every vertex its own at the start
    std::vector<std::int32_t> w_, lazy_;
    LeftistPool<WeightOrder> wpool_;
    LeftistPool<IndexOrder> ipool_;
    std::vector<int> wheap_, iheap_;
    /// Each vertex with a row in and its least row, (row, vertex), by row.
    std::vector<std::pair<int, int>> starts_;
    /// Unprocessed vertices by their first live incoming row, (row, vertex), where that changed
    /// after the start list: a first row dead at its turn, or a contour's new vertex.
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<std::pair<int, int>>> next_;
    std::vector<char> processed_;
    std::vector<int> inArc_;
    /// The weight and place in the bouquet of the arc inArc_ of a vertex, set with it (read only
    /// where inArc_ is set: they start unset).
    std::unique_ptr<int[]> inW_;
    std::unique_ptr<long[]> inSeq_;
    long seq_ = 0;
    /// The vertices in the order they took their arcs into the bouquet.
    std::vector<int> taken_;
    int bouquet_ = 0, processedCount_ = 0, contracted_, contourRows_ = 0;
    std::vector<Contour> contours_;
    std::vector<int> headCount_, tailCount_;
    StructureServices* svc_;
};

}  // namespace

BranchingResult optimumBranching(const WeightedEdges& g, int it, StructureContext* ctx)
{
    Branching b(g, it, ctx);
    return b.run();
}

void edmond(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_tmr& gr = ctx.tmr;
    eq_ttr01& w = ctx.ttr01;
    const int ngt = gr.ngt;
    const int it = ctx.ttr.it;

    // Edges 1..ngt read straight from the arrays (th[e - 1] is gth(e)); a count beyond them stops
    // the run at the first edge past their end, as reading it there would.
    if (ngt > kMaxTEdges) (void)gr.gth[kMaxTEdges + 1];
    const auto edges = std::size_t(std::max<int>(ngt, 0));
    const i16* th = gr.gth.data();
    const i16* tk = gr.gtk.data();
    // Each column row 0 unused, then the edges' values (copied, not filled first).
    auto column = [edges](const i16* values) {
        std::vector<int> v;
        v.reserve(edges + 1);
        v.push_back(0);
        v.insert(v.end(), values, values + edges);
        return v;
    };
    WeightedEdges g;
    g.tail = column(th);
    g.head = column(tk);
    g.weight = column(w.gves.data());
    g.ttr = column(gr.gttr.data());
    int maxV = it;
    for (std::size_t e = 0; e < edges; ++e)
        for (int v : {int(th[e]), int(tk[e])}) {
            if (v < 0 || v > 4002) bounds_failure("T-graph vertex", v, 0, 4002);
            maxV = std::max(maxV, v);
        }
    g.vertexCount = maxV + 1;
    if (svc.debugOn()) {
        svc.debug(" Weighted graph for the optimum tree:");
        for (int e = 1; e <= ngt; ++e)
            svc.debug(TextLine() << " EdmG-V" << e << " " << gr.gth[e] << " " << gr.gtk[e] << " "
                                 << ctx.ttr.tk[gr.gth[e]] << " " << ctx.ttr.tk[gr.gtk[e]] << " " << w.gves[e] << " "
                                 << ctx.ttr.nop[gr.gtk[e]]);
    }
    // The working rows hold tail, head and edge number, as the view edmg shows them (columns 1,
    // 2 and 4: gves2, gves3 and gvesbut, as long as the edge arrays).
    std::copy(th, th + edges, w.gves2.data());
    std::copy(tk, tk + edges, w.gves3.data());
    i16* number = w.gvesbut.data();
    for (std::size_t e = 0; e < edges; ++e) number[e] = i16(e + 1);
    const BranchingResult res = optimumBranching(g, it, &ctx);
    for (std::size_t r = 0; r < res.rows.size(); ++r) {
        const TreeRow& t = res.rows[r];
        w.edmg(long(r) + 1, 1) = i16(t.tail);
        w.edmg(long(r) + 1, 2) = i16(t.head);
        w.edmg(long(r) + 1, 3) = i16(t.ttr);
        w.edmg(long(r) + 1, 4) = i16(t.edge);
    }
    if (svc.debugOn()) {
        svc.debug(" Optimum tree:");
        for (std::size_t r = 0; r < res.rows.size(); ++r) {
            const TreeRow& t = res.rows[r];
            svc.debug(TextLine() << " EdmG-O" << t.edge << " " << t.tail << " " << t.head << " " << ctx.ttr.tk[t.tail]
                                 << " " << ctx.ttr.tk[t.head] << " " << ctx.ttr.nop[t.head] << " L" << r + 1);
        }
    }
    if (int(res.rows.size()) != it) {
        svc.fatalmsg1(kTreeSizeText);
        svc.errout("E999");
    }
    frmth2(ctx, res.rows);
}

void frmth2(StructureContext& ctx, const std::vector<TreeRow>& tree)
{
    com_tmr& gr = ctx.tmr;
    com_ttr& t = ctx.ttr;
    // Each tree row goes to the dimension its edge produces (the head vertex), whatever the
    // order of the rows after contours were contracted.
    std::vector<int> chosen(std::size_t(t.it) + 1, 0);
    for (const TreeRow& r : tree) {
        const int k = gr.gtk[r.edge];
        if (k >= 1 && k <= t.it) chosen[std::size_t(k)] = r.edge;
    }
    StructureServices& svc = *ctx.svc;
    const bool print = svc.debugStepOn();
    for (int k = 1; k <= t.it; ++k) {
        const int e = chosen[std::size_t(k)];
        if (e == 0) continue;
        t.th[k] = t.tk[gr.gth[e]];
        t.boz[k] = gr.gboz[e];
        t.hoz[k] = gr.ghoz[e];
        t.kt[k] = gr.gkt[e];
        t.nl[k] = ctx.qpost.nlopt[e];
        t.tcoff[k] = gr.gtcoff[e];
        t.ttr[k] = gr.gttr[e];
        if (print)
            svc.report(
                2, 20,
                {FmtValue(std::int32_t(t.nop[k])), FmtValue(std::int32_t(t.th[k])), FmtValue(std::int32_t(t.tk[k])),
                 rformat(t.z[k], "F7.2 ", false, true), rformat(t.wz[k], "F7.2 ", false, true),
                 cquell(ctx.tvl.iso_oct, t.kt[k]),
                 k <= 400 ? rformat(t.nomhard[k], trimr(ctx.params.fmt_nomout), false, true) : std::string(20, ' '),
                 rformat(t.boz[k], "F7.3 ", false, true), rformat(t.hoz[k], "F7.3 ", false, true), dimLabel(ctx, k)});
    }
}

}  // namespace core
