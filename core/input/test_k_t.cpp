// core/input/test_k_t.cpp: consistency tests of the drawing and technology tables.
#include "core/input/test_k_t.h"

#include <algorithm>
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

bool isAxisSurface(const RunContext& ctx, std::int16_t s)
{
    if (runoutPass(ctx)) return false;
    const tvl_common& c = ctx.common;
    for (long i = 1; i <= c.ic; ++i) {
        if (c.zc[i] == s) return true;
    }
    return false;
}

/// Whether a value stands among the first entries of a sequence seq(1), seq(2), ...: the
/// entries are read one by one, only as far as a question needs (as a scan of them would read
/// them), and the first place of each value read is kept in a small open-addressing table. The
/// sequence must not change while it is asked about (each use lives within one test).
template <class Seq>
class PrefixValues {
public:
    PrefixValues(Seq seq, long expected) : seq_(seq)
    {
        std::size_t size = 16;
        while (size < 2 * std::size_t(expected > 0 ? expected : 0) + 2) size *= 2;
        keys_.assign(size, 0);
        first_.assign(size, 0);
    }
    /// Whether seq(j) == v for some j in 1..limit.
    bool within(std::int16_t v, long limit)
    {
        const long f = find(v);
        if (f != 0) return f <= limit;
        while (read_ < limit) {
            const std::int16_t x = seq_(++read_);
            if (find(x) == 0) put(x, read_);
            if (x == v) return true;
        }
        return false;
    }

private:
    std::size_t home(std::int16_t v) const { return (std::uint16_t(v) * 40503u >> 4) & (keys_.size() - 1); }
    long find(std::int16_t v) const
    {
        for (std::size_t h = home(v);; h = (h + 1) & (keys_.size() - 1)) {
            if (first_[h] == 0) return 0;
            if (keys_[h] == v) return first_[h];
        }
    }
    void put(std::int16_t v, long at)
    {
        if (2 * (++count_) > keys_.size()) grow();
        std::size_t h = home(v);
        while (first_[h] != 0) h = (h + 1) & (keys_.size() - 1);
        keys_[h] = v;
        first_[h] = at;
    }
    void grow()
    {
        std::vector<std::int16_t> keys(std::move(keys_));
        std::vector<long> first(std::move(first_));
        keys_.assign(2 * keys.size(), 0);
        first_.assign(2 * keys.size(), 0);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (first[i] == 0) continue;
            std::size_t h = home(keys[i]);
            while (first_[h] != 0) h = (h + 1) & (keys_.size() - 1);
            keys_[h] = keys[i];
            first_[h] = first[i];
        }
    }
    Seq seq_;
    long read_ = 0;
    std::size_t count_ = 0;
    std::vector<std::int16_t> keys_;
    std::vector<long> first_;  ///< 0: empty slot
};

}  // namespace

const KtestMode* ktest_mode(int mode)
{
    for (const auto& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

namespace {

/// The edges of a graph start[k] -> end[k] (k = 1..n) by start vertex, each vertex's in
/// ascending number: a counting sort over the vertices lo..hi that start an edge. Built from the
/// graph it is asked about and used while that graph stands (within one call).
struct EdgesByStart {
    int lo = 0;
    std::size_t range = 0;
    std::vector<int> from;   ///< vertex v - lo: its edges are edges[from[v - lo] .. from[v - lo + 1])
    std::vector<int> edges;  ///< 1-based edge numbers

    explicit EdgesByStart(std::span<const std::int16_t> start)
    {
        if (start.empty()) return;
        const auto [mn, mx] = std::minmax_element(start.begin(), start.end());
        lo = *mn;
        range = std::size_t(*mx - lo + 1);
        from.assign(range + 1, 0);
        for (const std::int16_t v : start) ++from[std::size_t(v - lo) + 1];
        for (std::size_t v = 0; v < range; ++v) from[v + 1] += from[v];
        edges.resize(start.size());
        std::vector<int> fill(from.begin(), from.end() - 1);
        for (std::size_t k = 0; k < start.size(); ++k)
            edges[std::size_t(fill[std::size_t(start[k] - lo)]++)] = int(k + 1);
    }
    /// Place of vertex v in `from`, or -1 when no edge starts there.
    int slot(int v) const { return v >= lo && std::size_t(v - lo) < range ? v - lo : -1; }
};

/// ktest1 over a graph listed by start vertex. The walk keeps its path on a stack: the edges
/// with positive marks are exactly the path's, marked 1..depth, so the edge marked `depth` is the
/// one below the top. Each vertex keeps the place of its first edge not yet marked (marks only
/// ever leave 0), which is the first unmarked edge a scan of all edges would find.
int ktest1Listed(std::span<const std::int16_t> start, std::span<const std::int16_t> end, const EdgesByStart& byStart,
                 std::vector<int>& marks, int startEdge, std::vector<int>& cursor, std::vector<int>& path)
{
    const int n = static_cast<int>(start.size());
    marks.assign(static_cast<std::size_t>(n), 0);
    auto at = [](auto& v, int k) -> auto& { return v[static_cast<std::size_t>(k - 1)]; };
    if (startEdge < 1 || startEdge > n) return 0;
    if (at(start, startEdge) == at(end, startEdge)) {
        at(marks, startEdge) = kKtest1SelfLoop;
        return kKtest1Loop;
    }
    cursor.assign(byStart.from.begin(), byStart.from.end());
    const std::int16_t origin = at(start, startEdge);
    at(marks, startEdge) = 1;
    path.assign(1, startEdge);
    int current = startEdge;
    for (;;) {
        const int slot = byStart.slot(at(end, current));
        int next = 0;
        if (slot >= 0) {
            int& c = cursor[std::size_t(slot)];
            const int stop = byStart.from[std::size_t(slot) + 1];
            while (c < stop && at(marks, byStart.edges[std::size_t(c)]) != 0) ++c;
            if (c < stop) next = byStart.edges[std::size_t(c)];
        }
        if (next != 0) {
            path.push_back(next);
            at(marks, next) = int(path.size());
            current = next;
            if (at(end, next) == origin) return kKtest1Loop;
            continue;
        }
        if (current == startEdge) return 0;
        at(marks, current) = kKtest1DeadEnd;
        path.pop_back();
        current = path.back();
    }
}

}  // namespace

int ktest1(std::span<const std::int16_t> start, std::span<const std::int16_t> end, std::vector<int>& marks,
           int startEdge)
{
    const EdgesByStart byStart(start);
    std::vector<int> cursor, path;
    return ktest1Listed(start, end, byStart, marks, startEdge, cursor, path);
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

    // Same end vertex: edge i once per earlier edge with its end (the ends counted by vertex).
    {
        const EdgesByStart byEnd(end.first(static_cast<std::size_t>(n)));
        std::vector<int> seen(byEnd.range, 0);
        for (int i = 1; i <= n; ++i) {
            int& earlier = seen[std::size_t(byEnd.slot(e(i)))];
            for (int j = 0; j < earlier; ++j) {
                if (m->drawingRows) ctx.units.write_record(ctx.filesys.uout, std::string(21, '#'));
                errout(ctx, m->sameEnd, {I(1, e(i))}, rowOf(i), column);
            }
            ++earlier;
        }
    }

    // Loops, once per edge on them.
    std::vector<int> marks, cursor, path;
    const auto starts = start.first(static_cast<std::size_t>(n)), ends = end.first(static_cast<std::size_t>(n));
    const EdgesByStart byStart(starts);
    for (int k = 1; k <= n; ++k) {
        if (ktest1Listed(starts, ends, byStart, marks, k, cursor, path) != kKtest1Loop) continue;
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
    // A root: a start vertex whose first edge ending there (if any) comes after its own edge.
    // Only whether there is one counts, so the list stops at the first.
    std::vector<std::int16_t> roots;
    {
        const EdgesByStart byEnd(ends);
        for (int k = 1; k <= n && roots.empty(); ++k) {
            const int slot = byEnd.slot(s(k));
            if (slot < 0 || byEnd.from[std::size_t(slot)] == byEnd.from[std::size_t(slot) + 1] ||
                byEnd.edges[std::size_t(byEnd.from[std::size_t(slot)])] > k)
                roots.push_back(s(k));
        }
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
    auto produced = [&](std::int16_t s) {
        for (long i = 1; i <= t.it; ++i) {
            if (t.tk[i] == s) return true;
        }
        return t.it >= 1 && t.th[1] == s;
    };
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
    PrefixValues drawn([&c](long j) { return c.kk[j]; }, c.ik);
    auto onDrawing = [&](std::int16_t s) { return drawn.within(s, c.ik) || (c.ik >= 1 && c.kh[1] == s); };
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

    // 1. Start surfaces produced before.
    if (ctx.tvl.optimization == 1 && graph != nullptr) {
        PrefixValues made([&t, graph](long j) { return t.tk[graph->gtk[j]]; }, graph->ngt);
        for (long i = 2; i <= graph->ngt; ++i) {
            const std::int16_t s = graph->gth[i];
            bool ok = t.it >= 1 && (s == t.th[1] || t.nop[1] >= graph->gnop[i]);
            if (!ok) ok = made.within(s, i - 1);
            if (ok) continue;
            if (t.it >= 1 && graph->gnop[i] != t.nop[1])
                errout(ctx, "W169", {I(1, graph->gnop[i]), I(2, s)}, graph->gttr[i], t.tcol[3]);
            startFails(s, graph->gnop[i], graph->gttr[i]);
        }
    } else {
        PrefixValues made([&t](long j) { return t.tk[j]; }, t.it);
        for (long i = 2; i <= t.it; ++i) {
            const std::int16_t s = t.th[i];
            bool ok = s == t.th[1] || t.nop[1] >= t.nop[i];
            if (!ok) ok = made.within(s, i - 1);
            if (!ok) startFails(s, t.nop[i], t.ttr[i]);
        }
    }

    // 2-4. Allowances.
    t.iz = 0;
    if (t.it < 1) return;
    if (isAxisSurface(ctx, t.tk[1]) && t.z[1] > 0.0f)
        errout(ctx, "T140", {I(1, t.tk[1]), I(2, t.nop[1])}, t.ttr[1], t.tcol[5]);
    t.z[1] = 0.0f;
    PrefixValues machined([&t](long j) { return t.tk[j]; }, t.it);
    for (long i = 2; i <= t.it; ++i) {
        bool removes = t.tk[i] == t.th[1];
        if (!removes) removes = machined.within(t.tk[i], i - 1);
        const bool axis = isAxisSurface(ctx, t.tk[i]);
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
