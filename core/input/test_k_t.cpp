// core/input/test_k_t.cpp: consistency tests of the drawing and technology tables.
#include "core/input/test_k_t.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/structure/structure_blocks.h"

namespace core {
namespace {

/// A minimum allowance below this counts as none (allowances are read to 1e-4 mm at best).
constexpr float kNoAllowance = 0.000001f;
/// Minimum allowance set on an axis surface that removes an allowance (kept apart from 0).
constexpr float kAxisAllowance = 0.000001f;
constexpr std::int16_t kRunoutPassDirection = 99;
constexpr long kKh1Searched = 500;

constexpr KtestMode kModes[] = {
    {1, "K051", "K066", "K067", nullptr, nullptr, true, true},
    {101, "K051", "K066", nullptr, nullptr, nullptr, false, true},
    {11, "K052", "K065", "K068", nullptr, nullptr, true, false},
    {22, "T052", "T065", "T067", "T069", "T068", true, false},
    {2, "T051", "T066", nullptr, nullptr, nullptr, true, false},
};

bool runoutPass(const RunContext& ctx) { return ctx.tvl.prinbien == 1; }

ErrArg I(int pos, int v) { return ErrArg::I(pos, v); }

/// Fills the extra lines of the next message and closes the list.
void setExtraLines(RunContext& ctx, const std::vector<std::string>& lines)
{
    long n = 0;
    for (const auto& l : lines) {
        if (n + 1 >= kAddListMax) break;  // the last line is kept for the end mark
        ctx.err.addlist[++n] = fit(l, 255);
    }
    ctx.err.addlist[n + 1] = fit("@@@", 255);
}

/// A set of surface numbers (any 16-bit number), for the membership questions of the tests: a
/// set is filled from the tables a test reads and asked while the test reads them only, so it
/// holds what a scan of the same rows would find.
class SurfaceSet {
public:
    void add(std::int16_t s) { bits_[static_cast<std::uint16_t>(s)] = true; }
    bool has(std::int16_t s) const { return bits_[static_cast<std::uint16_t>(s)]; }

private:
    std::bitset<65536> bits_;
};

/// Whether two of the values are equal.
bool anyEqual(std::span<const std::int16_t> values)
{
    SurfaceSet seen;
    for (const std::int16_t v : values) {
        if (seen.has(v)) return true;
        seen.add(v);
    }
    return false;
}

/// Whether the graph start[k] -> end[k] has a directed loop (an edge with equal ends is one):
/// the edges are taken away from the vertices no remaining edge ends at until none is left.
bool hasLoop(std::span<const std::int16_t> start, std::span<const std::int16_t> end)
{
    const std::size_t n = std::min(start.size(), end.size());
    std::vector<std::int16_t> vertices(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(n));
    vertices.insert(vertices.end(), end.begin(), end.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    auto indexOf = [&vertices](std::int16_t v) {
        return static_cast<std::size_t>(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin());
    };
    // The edges leaving each vertex, and the count of edges that end at it.
    std::vector<std::size_t> first(vertices.size() + 1, 0), from(n), to(n);
    std::vector<int> entering(vertices.size(), 0);
    for (std::size_t k = 0; k < n; ++k) {
        from[k] = indexOf(start[k]);
        to[k] = indexOf(end[k]);
        ++first[from[k] + 1];
        ++entering[to[k]];
    }
    for (std::size_t v = 0; v < vertices.size(); ++v) first[v + 1] += first[v];
    std::vector<std::size_t> leaving(n), fill(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < n; ++k) leaving[fill[from[k]]++] = to[k];
    std::vector<std::size_t> ready;
    for (std::size_t v = 0; v < vertices.size(); ++v)
        if (entering[v] == 0) ready.push_back(v);
    std::size_t removed = 0;
    while (!ready.empty()) {
        const std::size_t v = ready.back();
        ready.pop_back();
        for (std::size_t e = first[v]; e < first[v + 1]; ++e) {
            ++removed;
            if (--entering[leaving[e]] == 0) ready.push_back(leaving[e]);
        }
    }
    return removed != n;
}

bool isAxisSurface(const RunContext& ctx, std::int16_t s)
{
    if (runoutPass(ctx)) return false;
    const tvl_common& c = ctx.common;
    for (long i = 1; i <= c.ic; ++i) {
        if (c.zc[i] == s) return true;
    }
    return false;
}

}  // namespace

const KtestMode* ktest_mode(int mode)
{
    for (const auto& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

int ktest1(std::span<const std::int16_t> start, std::span<const std::int16_t> end, std::vector<int>& marks,
           int startEdge)
{
    const int n = static_cast<int>(start.size());
    marks.assign(static_cast<std::size_t>(n), 0);
    auto at = [](auto& v, int k) -> auto& { return v[static_cast<std::size_t>(k - 1)]; };
    if (startEdge < 1 || startEdge > n) return 0;
    if (at(start, startEdge) == at(end, startEdge)) {
        at(marks, startEdge) = kKtest1SelfLoop;
        return kKtest1Loop;
    }
    const std::int16_t origin = at(start, startEdge);
    at(marks, startEdge) = 1;
    int current = startEdge;
    int depth = 1;
    for (;;) {
        const std::int16_t v = at(end, current);
        int next = 0;
        for (int k = 1; k <= n; ++k) {
            if (at(marks, k) == 0 && at(start, k) == v) {
                next = k;
                break;
            }
        }
        if (next != 0) {
            at(marks, next) = ++depth;
            current = next;
            if (at(end, next) == origin) return kKtest1Loop;
            continue;
        }
        if (current == startEdge) return 0;
        at(marks, current) = kKtest1DeadEnd;
        --depth;
        for (int k = 1; k <= n; ++k) {
            if (at(marks, k) == depth) {
                current = k;
                break;
            }
        }
    }
}

void ktest(RunContext& ctx, std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
           std::span<const std::int16_t> lines, std::int16_t column, int mode)
{
    const KtestMode* m = ktest_mode(mode);
    if (m == nullptr) return;
    const int n = static_cast<int>(std::min(start.size(), end.size()));
    auto rowOf = [&](int i) -> std::int16_t {
        if (m->drawingRows) return ctx.common.tkrline[i];
        return static_cast<std::size_t>(i) <= lines.size() ? lines[static_cast<std::size_t>(i - 1)] : std::int16_t{0};
    };
    auto e = [&](int k) { return end[static_cast<std::size_t>(k - 1)]; };
    auto s = [&](int k) { return start[static_cast<std::size_t>(k - 1)]; };

    // Same end vertex (a graph whose ends all differ has nothing to report).
    const bool sameEnds = anyEqual(end.first(static_cast<std::size_t>(n)));
    for (int i = 2; i <= n && sameEnds; ++i) {
        for (int j = 1; j < i; ++j) {
            if (e(j) != e(i)) continue;
            if (m->drawingRows) ctx.units.write_record(ctx.filesys.uout, std::string(21, '#'));
            errout(ctx, m->sameEnd, {I(1, e(i))}, rowOf(i), column);
        }
    }

    // Loops, once per edge on them (a graph without a loop has no edge on one).
    std::vector<int> marks;
    const bool loops = hasLoop(start.first(static_cast<std::size_t>(n)), end.first(static_cast<std::size_t>(n)));
    for (int k = 1; k <= n && loops; ++k) {
        if (ktest1(start.first(static_cast<std::size_t>(n)), end.first(static_cast<std::size_t>(n)), marks, k) !=
            kKtest1Loop)
            continue;
        std::vector<std::string> list;
        for (int j = 1; j <= n; ++j) {
            if (marks[static_cast<std::size_t>(j - 1)] <= 0) continue;
            const FmtOutput o = format_records("('       ',I4,'   -   ',I4)", {std::int32_t{s(j)}, std::int32_t{e(j)}});
            list.push_back(o.records.empty() ? std::string() : o.records.front());
        }
        setExtraLines(ctx, list);
        errout(ctx, m->loop);
    }

    // Root test: a start vertex that no edge up to and including its own ends at. The graph
    // fails when it has no root at all; a graph whose dimensions are not yet in walk order may
    // show several and is left to the connectivity walk.
    if (!m->rootTest) return;
    if (n == 0 && mode == 22) return;
    // Only whether there is a root matters: the search ends at the first.
    std::vector<std::int16_t> roots;
    for (int k = 1; k <= n && roots.empty(); ++k) {
        bool isEnd = false;
        for (int j = 1; j <= k; ++j) {
            if (e(j) == s(k)) {
                isEnd = true;
                break;
            }
        }
        if (!isEnd && std::find(roots.begin(), roots.end(), s(k)) == roots.end()) roots.push_back(s(k));
    }
    if (!roots.empty()) return;
    if (m->root == nullptr) return;
    setExtraLines(ctx, {std::string()});
    if (m->rootNone != nullptr) errout(ctx, roots.empty() ? m->rootNone : m->rootMany);
    errout(ctx, m->root, {I(1, p)});
}

void tktest1(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    const com_ttr& t = ctx.ttr;
    if (c.ik < 1) return;
    const std::int16_t dir = ctx.tvl.direction;
    // The surfaces the technology produces: the end surfaces of its dimensions and the blank's
    // start surface (the test changes none of them).
    SurfaceSet technology;
    for (long i = 1; i <= t.it; ++i) technology.add(t.tk[i]);
    if (t.it >= 1) technology.add(t.th[1]);
    auto produced = [&](std::int16_t s) { return technology.has(s); };
    for (long i = 0; i <= c.ik; ++i) {
        const std::int16_t s = i == 0 ? c.kh[1] : c.kk[i];
        const long dim = i == 0 ? 1 : i;
        if (produced(s)) continue;
        if (runoutPass(ctx)) {
            for (long j = 1; j <= c.il; ++j) {
                if (c.lk[j] == s && c.vl[j] != 0) errout(ctx, "T264", {I(1, s)});
            }
            continue;
        }
        if (is_surf_xto(c, s) != 0) errout(ctx, "W266", {I(1, s), I(2, dir)});
        const std::int16_t real = is_realsurffor_xto_coating(c, s);
        if (real == 400) errout(ctx, "W265", {I(1, s + 400), I(2, dir)});
        const std::int16_t raised = static_cast<std::int16_t>(s + real);
        std::int16_t row = c.tkrline[dim];
        if (real == 400) {
            row = 0;
            for (long j = 1; j <= c.ik; ++j) {
                if (c.kk[j] == raised) {
                    row = c.tkrline[j];
                    break;
                }
            }
        }
        errout(ctx, "K265", {I(1, raised), I(2, dir)}, row, 0);
    }
}

void tktest2(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    const com_ttr& t = ctx.ttr;
    if (t.it < 1) return;
    // The surfaces of the drawing: its end surfaces and its root.
    SurfaceSet drawing;
    for (long j = 1; j <= c.ik; ++j) drawing.add(c.kk[j]);
    if (c.ik >= 1) drawing.add(c.kh[1]);
    auto onDrawing = [&](std::int16_t s) { return drawing.has(s); };
    for (long i = 0; i <= t.it; ++i) {
        const std::int16_t s = i == 0 ? t.th[1] : t.tk[i];
        const long dim = i == 0 ? 1 : i;
        if (onDrawing(s)) continue;
        const std::int16_t col = i == 0 ? (runoutPass(ctx) ? t.tcol[2] : t.tcol[12]) : t.tcol[3];
        errout(ctx, "T141", {I(1, s), I(2, t.nop[dim]), I(3, ctx.tvl.direction)}, t.ttr[dim], col);
    }
}

void ztest(RunContext& ctx, const com_tmr* graph)
{
    com_ttr& t = ctx.ttr;
    const std::int16_t startCol = ctx.tvl.prinbien != 0 ? t.tcol[2] : t.tcol[12];
    auto firstKh1End = [&](std::int16_t s) -> std::int16_t {
        for (long j = 1; j <= kKh1Searched; ++j) {
            if (t.kh1[j] == s) return t.tk1[j];
        }
        return -1;
    };
    auto startFails = [&](std::int16_t s, std::int16_t op, std::int16_t row) {
        if (ctx.tvl.prinbien != 0 && ctx.tvl.detail_3d_type != 1)
            errout(ctx, "WFLT", {I(1, s), I(2, s), I(3, firstKh1End(s))}, row, t.tcol[2]);
        errout(ctx, "T149", {I(1, s), I(2, op)}, row, startCol);
    };

    // 1. Start surfaces produced before. `produced` holds the end surfaces of the rows before
    // row i (the test changes none of them).
    if (ctx.tvl.optimization == 1 && graph != nullptr) {
        // A graph row that names a dimension outside the list is left to the row-by-row scan,
        // which stops the run where it comes to it.
        bool rowsInList = graph->ngt <= kMaxTEdges;
        for (long j = 1; j < graph->ngt && rowsInList; ++j)
            rowsInList = graph->gtk[j] >= 0 && graph->gtk[j] <= kTtrGraphRowMax;
        SurfaceSet produced;
        for (long i = 2; i <= graph->ngt; ++i) {
            const std::int16_t s = graph->gth[i];
            bool ok = t.it >= 1 && (s == t.th[1] || t.nop[1] >= graph->gnop[i]);
            if (rowsInList) {
                produced.add(t.tk[graph->gtk[i - 1]]);
                ok = ok || produced.has(s);
            } else {
                for (long j = 1; j < i && !ok; ++j) ok = t.tk[graph->gtk[j]] == s;
            }
            if (ok) continue;
            if (t.it >= 1 && graph->gnop[i] != t.nop[1])
                errout(ctx, "W169", {I(1, graph->gnop[i]), I(2, s)}, graph->gttr[i], t.tcol[3]);
            startFails(s, graph->gnop[i], graph->gttr[i]);
        }
    } else {
        SurfaceSet produced;
        for (long i = 2; i <= t.it; ++i) {
            const std::int16_t s = t.th[i];
            produced.add(t.tk[i - 1]);
            const bool ok = s == t.th[1] || t.nop[1] >= t.nop[i] || produced.has(s);
            if (!ok) startFails(s, t.nop[i], t.ttr[i]);
        }
    }

    // 2-4. Allowances.
    t.iz = 0;
    if (t.it < 1) return;
    if (isAxisSurface(ctx, t.tk[1]) && t.z[1] > 0.0f)
        errout(ctx, "T140", {I(1, t.tk[1]), I(2, t.nop[1])}, t.ttr[1], t.tcol[5]);
    t.z[1] = 0.0f;
    // The axis surfaces, and the end surfaces of the dimensions before dimension i.
    SurfaceSet axes, before;
    if (!runoutPass(ctx))
        for (long j = 1; j <= ctx.common.ic; ++j) axes.add(ctx.common.zc[j]);
    for (long i = 2; i <= t.it; ++i) {
        before.add(t.tk[i - 1]);
        const bool removes = t.tk[i] == t.th[1] || before.has(t.tk[i]);
        const bool axis = axes.has(t.tk[i]);
        auto report = [&](const char* code) {
            errout(ctx, code, {I(1, t.tk[i]), I(2, t.nop[i])}, t.ttr[i], t.tcol[5]);
        };
        if (removes) {
            ++t.iz;
            if (axis) {
                if (t.z[i] > 0.0f)
                    report("T140");
                else
                    t.z[i] = kAxisAllowance;
            } else if (t.z[i] < kNoAllowance) {
                report("T145");
            }
        } else if (axis && t.z[i] > 0.0f) {
            report("T140");
        } else {
            t.z[i] = 0.0f;
        }
    }
}

void testbb(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    const com_ttr& t = ctx.ttr;
    auto endsRunoutDim = [&](std::int16_t s) {
        for (long j = 1; j <= c.il; ++j) {
            if (c.lk[j] == s) return true;
        }
        return false;
    };
    const char* code = isit_prefixed_dir_mode(ctx.tvl) ? "T14B" : "T142";
    for (long i = 1; i <= t.it; ++i) {
        if (t.th[i] != 0 && !endsRunoutDim(t.th[i]))
            errout(ctx, code, {I(1, t.th[i]), I(2, t.nop[i])}, t.ttr[i], t.tcol[2]);
        if (!endsRunoutDim(t.tk[i])) errout(ctx, code, {I(1, t.tk[i]), I(2, t.nop[i])}, t.ttr[i], t.tcol[3]);
    }
}

void test1kk(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    const com_ttr& t = ctx.ttr;
    const com_bin& b = ctx.bin;
    const bool pass = runoutPass(ctx);
    const std::int16_t dir = ctx.tvl.direction;
    for (long k = 1; k <= b.CNTRL_K_ALL; ++k) {
        const bool basing = b.drk[k] == kRunoutPassDirection;
        if (pass != basing) continue;
        const bool ownDirection = pass || b.drk[k] == dir;
        for (int which = 0; which < 2; ++which) {
            const std::int16_t s = which == 0 ? b.thk[k] : b.tkk[k];
            const std::int16_t col = which == 0 ? (pass ? t.tcol[2] : t.tcol[12]) : t.tcol[3];
            const std::int16_t row = b.ttrk[k];
            auto full = [&](const char* code) {
                errout(ctx, code, {I(1, s), I(2, b.thk[k]), I(3, b.tkk[k]), I(4, b.nopk[k])}, row, col);
            };
            if (!pass) {
                if (ownDirection) {
                    bool found = c.ik >= 1 && c.kh[1] == s;
                    for (long j = 1; j <= c.ik && !found; ++j) found = c.kk[j] == s;
                    if (!found) errout(ctx, "T142", {I(1, s), I(2, b.nopk[k])}, row, col);
                } else if (c.ik >= 1) {
                    if (s == c.kh[1]) full("T151");
                    if (s == c.kk[1]) full("T151");
                }
            } else {
                bool passed = false;
                for (long j = 1; j <= c.il && !passed; ++j) {
                    if (c.lk[j] != s) continue;
                    if (c.vl[j] != 0)
                        passed = true;
                    else
                        full("T152");
                }
                if (!passed) errout(ctx, "T142", {I(1, s), I(2, b.nopk[k])}, row, col);
            }
            bool foundInTechnology = false;
            for (long i = 1; i <= t.it; ++i) {
                if (t.ttr[i] >= b.ttrk[k]) break;
                if (t.th[i] != s && t.tk[i] != s) continue;
                foundInTechnology = true;
                if (!ownDirection) full("T151");
            }
            if (ownDirection && !foundInTechnology) full("T150");
        }
    }
}

void bientest(RunContext& ctx, std::string_view code, std::int16_t surface, std::int16_t i1, std::int16_t i2,
              std::int16_t i3, std::int16_t row, std::int16_t column)
{
    const tvl_common& c = ctx.common;
    for (long j = 1; j <= c.il; ++j) {
        if (c.lk[j] != surface) continue;
        if (c.vl[j] != 0) return;
        if (!code.empty() && code[0] == 'K')
            errout(ctx, code, {I(1, i1), I(2, i2)}, row, column);
        else
            errout(ctx, code, {I(1, i1), I(2, i2), I(3, i3)}, row, column);
        return;
    }
}

}  // namespace core
