// core/structure/structure_blocks.h: the data blocks of the dimension-structure calculation
// (dimension graphs, weights, path and chain stores, coordinates, chain matrix, tolerance and
// nominal work areas) and the context through which its routines reach them and the blocks of
// their neighbours. Bounds are the limits of the data model; every index is checked.
#pragma once

#include "core/base/fixed_array.h"
#include "core/structure/neighbour_blocks.h"
#include "core/structure/module_state.h"
#include "core/base/tvl_filesys.h"
#include "core/base/tvl_params.h"
#include "core/base/com_bin.h"
#include "core/base/com_ttr.h"
#include "core/base/tvl_common.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core {

using i16 = std::int16_t;
using i8 = std::int8_t;
using r32 = float;

/// Limits of the data model.
inline constexpr int kMaxTEdges = 20000;      ///< edges of the graph of possible tech. dimensions
inline constexpr int kMaxKZEdges = 400;       ///< edges of the graph of drawing dims and allowances
inline constexpr int kMaxPutPositions = 100;  ///< positions of one shortest chain
inline constexpr int kMaxPutChains = 1200;    ///< shortest chains of one search
inline constexpr int kMaxChainEntries = 20000;
inline constexpr int kMaxChainLinks = 400;  ///< technological dimensions in the chain matrix

/// The two dimension graphs.
struct com_tmr {
    FixedArray<i16, 1, kMaxKZEdges> gkh{"gkh"}, gkk{"gkk"}, gkp{"gkp"}, gkves{"gkves"};
    i16 ngt = 0, ntt1 = 0, ngt1 = 0;
    FixedArray<i16, 1, kMaxTEdges> gnop{"gnop"}, gkt{"gkt"}, gttr{"gttr"}, gth{"gth"}, gtk{"gtk"};
    FixedArray<r32, 1, kMaxTEdges> gboz{"gboz"}, ghoz{"ghoz"}, gtcoff{"gtcoff"};
    /// View g(e, d): end d of edge e (1 tail, 2 head).
    i16& g(long e, int d) { return d == 1 ? gth[e] : gtk[e]; }
};

/// Edge weights and the dimension-equation columns.
struct eq_ttr01 {
    FixedArray<r32, 1, 8000> a5{"a5"}, a6{"a6"}, a7{"a7"}, a11{"a11"}, a12{"a12"};
    // These two are written over their whole length by a run at the limits (see Fill).
    FixedArray<i16, 1, kMaxTEdges> gves2{"gves2", 0, Fill::whole}, gves3{"gves3", 0, Fill::whole};
    FixedArray<i16, 1, kMaxTEdges> gves{"gves"}, gvesbut{"gvesbut"};
    /// View edmg(row, col): columns 1..4 are gves2, gves3, gves, gvesbut.
    i16& edmg(long r, int c)
    {
        switch (c) {
        case 1: return gves2[r];
        case 2: return gves3[r];
        case 3: return gves[r];
        case 4: return gvesbut[r];
        default: bounds_failure("edmg column", c, 1, 4);
        }
    }
};

/// Path store of the shortest-chain search.
struct com_tmk {
    FixedArray2<i16, 1, kMaxPutPositions, 1, kMaxPutChains> put{"put"};
};

/// Chain store of the graph weighting.
struct com_wrk_1_3_2015 {
    // Written over their whole length by a run at the limits (see Fill).
    FixedArray<i16, 1, kMaxChainEntries> cep{"cep", 0, Fill::whole}, vcep{"vcep", 0, Fill::whole},
        kcep{"kcep", 0, Fill::whole};
    i16 icep = 0, ikcep = 0;
};

/// Technological coordinates of the vertices.
struct eq_ttr04 {
    FixedArray<r32, 0, 4002> pt{"pt"};
};

/// Reordering of the blank's lines.
struct eq_ttr06 {
    FixedArray<i16, 1, 4000> kt_copy{"kt_copy"}, ttr1{"ttr1"}, nop1{"nop1"}, myindex{"myindex"};
    FixedArray<r32, 1, 4000> wz_copy{"wz_copy"};
};

/// The chain matrix.
struct eq_tmr03 {
    // A run at the limits fills the three nearly whole (see Fill).
    FixedArray2<i16, 1, 400, 1, 400> tmr{"tmr", 0, Fill::whole};
    FixedArray<i16, 1, 160000> tmk{"tmk", 0, Fill::whole};
    FixedArray2<i16, 1, 400, 1, 400> tmr_no_ud_bien{"tmr_no_ud_bien", 0, Fill::whole};
};

/// The pair matrix `kg`(a, b) of the chain equations (the closing link of vertex pair a, b; 0
/// for none), 401 by 401, held by its entries that are not 0 only: per row its columns in
/// ascending order with their entries. A square of 401 by 401 is not kept (a run would touch a
/// page of it for nearly every pair it writes). Every index is checked against the bounds of
/// that square, as an access to it would be; an entry set to 0 leaves the row.
class PairMatrix {
public:
    PairMatrix() : rows_(402) {}
    i16 operator()(long a, long b) const
    {
        check(a, b);
        const Row& row = rows_[std::size_t(a)];
        const auto at = find(row, b);
        return at != row.end() && at->first == b ? at->second : i16(0);
    }
    /// kg(a, b) = v.
    void set(long a, long b, i16 v)
    {
        check(a, b);
        Row& row = rows_[std::size_t(a)];
        const auto at = find(row, b);
        if (at != row.end() && at->first == b) {
            if (v != 0)
                at->second = v;
            else
                row.erase(at);
        } else if (v != 0) {
            row.insert(at, {i16(b), v});
        }
    }
    /// kg(a, b) = 0 for a, b in 1..n (n at most 401: no index outside is checked).
    void clear(long n)
    {
        for (long a = 1; a <= n && a <= 401; ++a) {
            Row& row = rows_[std::size_t(a)];
            row.erase(row.begin(), find(row, n + 1));
        }
    }
    /// The first b in from..to with kg(a, b) != 0, or to + 1 (row a and the columns from..to
    /// within the matrix; row a is checked).
    int nextNonZero(long a, int from, int to) const
    {
        check(a, 401);
        const Row& row = rows_[std::size_t(a)];
        const auto at = find(row, from);
        return at != row.end() && at->first <= to ? int(at->first) : to + 1;
    }
    /// Stops the run, naming the matrix, where (a, b) lies outside it.
    static void check(long a, long b)
    {
        if (a < 1 || a > 401) bounds_failure("kg", a, 1, 401);
        if (b < 1 || b > 401) bounds_failure("kg", b, 1, 401);
    }

private:
    using Row = std::vector<std::pair<i16, i16>>;  ///< (column, entry), ascending columns
    static Row::iterator find(Row& row, long b)
    {
        return std::lower_bound(row.begin(), row.end(), b, [](const auto& e, long c) { return e.first < c; });
    }
    static Row::const_iterator find(const Row& row, long b)
    {
        return std::lower_bound(row.begin(), row.end(), b, [](const auto& e, long c) { return e.first < c; });
    }
    std::vector<Row> rows_;
};

/// Chain bookkeeping of the equations.
struct eq_tmr02 {
    FixedArray<i16, 1, 401> znakkznom{"znakkznom"};
    FixedArray<i16, 1, 400> wtmr{"wtmr"};
    PairMatrix kg;
};

/// A view of consecutive entries of a list (as a span of them; this header is read as C++17 too).
struct EntryView {
    const i16* first = nullptr;
    std::size_t count = 0;
    const i16* begin() const { return first; }
    const i16* end() const { return first + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    i16 operator[](std::size_t k) const { return first[k]; }
};

/// Vertex adjacency of the technological dimensions: `lg`(a, b), the technological dimension
/// joining vertices a and b (0 for none), with the neighbour lists the path search walks.
///
/// The matrix is held by its entries that are not 0 only: for each b, the vertices a with
/// lg(a, b) != 0 in ascending order (the neighbour list of b) and beside them their entries. It
/// is written only through setLg(), setLgAll() and clearLg(), which change the lists themselves,
/// so the lists are the matrix as it stands, whoever changed it and whenever; no square of 401
/// by 401 is kept (a run would touch every page of it once a direction). Every index is checked
/// against the bounds of that square, as an access to it would be. The forest read off the
/// lists (see cntrlchains) is dropped by every change and rebuilt by the next search.
///
/// The lists lie in two pools (vertices and entries side by side), each list in a room of its
/// own there: a list that outgrows its room moves to a room twice as large at the end of the
/// pools, the old one left unused. So the lists of a run cost a few growths of the pools, not
/// an allocation per list. A list (its view) holds until the next change of the matrix.
class eq_tmr04 {
public:
    eq_tmr04() : lists_(402) {}

    i16 lg(long a, long b) const
    {
        check(a, b);
        const auto list = neighbours(b);
        const auto at = std::lower_bound(list.begin(), list.end(), i16(a));
        return at != list.end() && *at == a ? values_[lists_[std::size_t(b)].begin + std::size_t(at - list.begin())]
                                            : i16(0);
    }
    /// lg(a, b) = v (only this entry: the matrix is symmetric only where both are set).
    void setLg(long a, long b, i16 v)
    {
        check(a, b);
        List& l = lists_[std::size_t(b)];
        i16* list = vertices_.data() + l.begin;
        const i16* at = std::lower_bound(list, list + l.size, i16(a));
        const auto k = std::size_t(at - list);
        const bool was = k < l.size && *at == a;
        if ((was ? values_[l.begin + k] : i16(0)) == v) return;
        forestLimit = -1;
        if (was && v != 0) {
            values_[l.begin + k] = v;
        } else if (was) {
            std::copy(vertices_.begin() + std::ptrdiff_t(l.begin + k + 1),
                      vertices_.begin() + std::ptrdiff_t(l.begin + l.size),
                      vertices_.begin() + std::ptrdiff_t(l.begin + k));
            std::copy(values_.begin() + std::ptrdiff_t(l.begin + k + 1),
                      values_.begin() + std::ptrdiff_t(l.begin + l.size),
                      values_.begin() + std::ptrdiff_t(l.begin + k));
            --l.size;
        } else {
            makeRoom(l, l.size + 1);
            std::copy_backward(vertices_.begin() + std::ptrdiff_t(l.begin + k),
                               vertices_.begin() + std::ptrdiff_t(l.begin + l.size),
                               vertices_.begin() + std::ptrdiff_t(l.begin + l.size + 1));
            std::copy_backward(values_.begin() + std::ptrdiff_t(l.begin + k),
                               values_.begin() + std::ptrdiff_t(l.begin + l.size),
                               values_.begin() + std::ptrdiff_t(l.begin + l.size + 1));
            vertices_[l.begin + k] = i16(a);
            values_[l.begin + k] = v;
            ++l.size;
        }
    }
    /// One entry lg(a, b) = v of setLgAll().
    struct LgEntry {
        long a = 0, b = 0;
        i16 v = 0;
    };
    /// What setLg(a, b, v) does for each entry in their order (a later entry of the same a and b
    /// wins), with each list touched merged once with its new entries instead of shifted entry
    /// by entry. Where an entry lies outside the matrix, the entries are set one by one, so that
    /// the run stops at that entry after those before it, as setLg would.
    void setLgAll(const std::vector<LgEntry>& entries)
    {
        long top = 0;  // the highest vertex of the entries: the sorts and the merge stop there
        for (const LgEntry& e : entries) {
            if (e.a < 1 || e.a > 401 || e.b < 1 || e.b > 401) {
                for (const LgEntry& f : entries) setLg(f.a, f.b, f.v);
                return;
            }
            top = std::max({top, e.a, e.b});
        }
        const auto counts = std::size_t(top) + 2;  // per vertex 0..top, and the end
        // The entries by their list b, then by a, in their order within one b and a: two stable
        // counting sorts, by a and then by b.
        std::vector<int>& at = batchStart_;
        std::vector<int>& fill = batchFill_;
        std::vector<std::pair<i16, i16>>& byA = batchByA_;         // (b, v)
        std::vector<std::pair<i16, i16>>& sorted = batchEntries_;  // (a, v)
        std::vector<i16>& aOf = batchA_;
        at.assign(counts, 0);
        for (const LgEntry& e : entries) ++at[std::size_t(e.a) + 1];
        for (std::size_t k = 1; k < at.size(); ++k) at[k] += at[k - 1];
        fill.assign(at.begin(), at.end() - 1);
        byA.resize(entries.size());
        aOf.resize(entries.size());
        for (const LgEntry& e : entries) {
            const auto k = std::size_t(fill[std::size_t(e.a)]++);
            byA[k] = {i16(e.b), e.v};
            aOf[k] = i16(e.a);
        }
        at.assign(counts, 0);
        for (const auto& e : byA) ++at[std::size_t(e.first) + 1];
        for (std::size_t k = 1; k < at.size(); ++k) at[k] += at[k - 1];
        fill.assign(at.begin(), at.end() - 1);
        sorted.resize(entries.size());
        for (std::size_t k = 0; k < byA.size(); ++k)
            sorted[std::size_t(fill[std::size_t(byA[k].first)]++)] = {aOf[k], byA[k].second};
        // Each list merged with its new entries: an entry's value is the last of its a, and each
        // entry that differs from the value before it changes the matrix.
        bool changed = false;
        std::vector<i16>& mergedList = batchList_;
        std::vector<i16>& mergedValues = batchValues_;
        for (std::size_t b = 1; b <= std::size_t(top); ++b) {
            const auto first = sorted.begin() + at[b], last = sorted.begin() + at[b + 1];
            if (first == last) continue;
            List& l = lists_[b];
            if (l.size == 0) {  // (as mostly, after clearLg) the new entries make the list
                makeRoom(l, std::size_t(last - first));
                i16* list = vertices_.data() + l.begin;
                i16* links = values_.data() + l.begin;
                for (auto k = first; k != last;) {
                    const i16 a = k->first;
                    i16 value = 0;
                    for (; k != last && k->first == a; ++k) {
                        changed = changed || k->second != value;
                        value = k->second;
                    }
                    if (value != 0) {
                        list[l.size] = a;
                        links[l.size++] = value;
                    }
                }
                continue;
            }
            mergedList.clear();
            mergedValues.clear();
            std::size_t i = 0;
            for (auto k = first; k != last;) {
                const i16 a = k->first;
                for (; i < l.size && vertices_[l.begin + i] < a; ++i) {
                    mergedList.push_back(vertices_[l.begin + i]);
                    mergedValues.push_back(values_[l.begin + i]);
                }
                i16 value = 0;
                if (i < l.size && vertices_[l.begin + i] == a) value = values_[l.begin + i++];
                for (; k != last && k->first == a; ++k) {
                    changed = changed || k->second != value;
                    value = k->second;
                }
                if (value != 0) {
                    mergedList.push_back(a);
                    mergedValues.push_back(value);
                }
            }
            for (; i < l.size; ++i) {
                mergedList.push_back(vertices_[l.begin + i]);
                mergedValues.push_back(values_[l.begin + i]);
            }
            makeRoom(l, mergedList.size());
            std::copy(mergedList.begin(), mergedList.end(), vertices_.begin() + std::ptrdiff_t(l.begin));
            std::copy(mergedValues.begin(), mergedValues.end(), values_.begin() + std::ptrdiff_t(l.begin));
            l.size = mergedList.size();
        }
        if (changed) forestLimit = -1;
    }
    /// lg(a, b) = 0 for a, b in 1..n (n at most 401).
    void clearLg(long n)
    {
        if (n < 1) return;
        check(n, n);  // n must lie in the matrix: the bounds check stops the run otherwise
        for (long b = 1; b <= n; ++b) {
            List& l = lists_[std::size_t(b)];
            const auto list = vertices_.begin() + std::ptrdiff_t(l.begin);
            const auto k = std::size_t(std::upper_bound(list, list + std::ptrdiff_t(l.size), i16(n)) - list);
            if (k == 0) continue;
            std::copy(list + std::ptrdiff_t(k), list + std::ptrdiff_t(l.size), list);
            const auto links = values_.begin() + std::ptrdiff_t(l.begin);
            std::copy(links + std::ptrdiff_t(k), links + std::ptrdiff_t(l.size), links);
            l.size -= k;
        }
        forestLimit = -1;
    }
    /// The vertices c with lg(c, v) != 0, ascending (v in 1..401).
    EntryView neighbours(long v) const
    {
        check(v, 1);  // checks v as the matrix would
        const List& l = lists_[std::size_t(v)];
        return {vertices_.data() + l.begin, l.size};
    }

    /// The entries lg(c, v) of the vertices c of neighbours(v), in the same order.
    EntryView neighbourLinks(long v) const
    {
        check(v, 1);
        const List& l = lists_[std::size_t(v)];
        return {values_.data() + l.begin, l.size};
    }

    /// When `lg` over vertices 1..forestLimit is a forest (no loop, no cycle, every link both
    /// ways): each vertex's parent (0 at a root), depth and tree, so that the one path between
    /// two vertices is read off instead of searched, and the entries of the link to its parent
    /// p, forestUp = lg(p, v) and forestDown = lg(v, p). forestLimit -1: not built (every change
    /// of the matrix sets it); forestOk false: not a forest (the search is made).
    int forestLimit = -1;
    bool forestOk = false;
    std::vector<int> forestParent, forestDepth, forestRoot;
    std::vector<i16> forestUp, forestDown;
    /// Scratch of the path read off the forest and of its building (no state between searches).
    std::vector<int> pathFromQ, pathFromP, forestStack, forestCursor, forestFirst;
    std::vector<i16> forestBack;

    /// Stops the run, naming the matrix, where (a, b) lies outside it.
    static void check(long a, long b)
    {
        if (a < 1 || a > 401) bounds_failure("lg", a, 1, 401);
        if (b < 1 || b > 401) bounds_failure("lg", b, 1, 401);
    }

private:
    /// The list of one vertex: vertices_[begin, begin + size) and values_ beside, in a room of
    /// `room` places.
    struct List {
        std::size_t begin = 0, size = 0, room = 0;
    };
    /// Gives l room for n entries: where it has less, the list moves to a new room at the end.
    /// (Made in place: setLgAll asks it once per list.)
    [[gnu::always_inline]] void makeRoom(List& l, std::size_t n)
    {
        if (n <= l.room) return;
        const std::size_t room = std::max<std::size_t>({n, 2 * l.room, 4});
        const std::size_t begin = vertices_.size();
        vertices_.resize(begin + room);
        values_.resize(begin + room);
        std::copy_n(vertices_.begin() + std::ptrdiff_t(l.begin), l.size, vertices_.begin() + std::ptrdiff_t(begin));
        std::copy_n(values_.begin() + std::ptrdiff_t(l.begin), l.size, values_.begin() + std::ptrdiff_t(begin));
        l.begin = begin;
        l.room = room;
    }
    std::vector<List> lists_;  ///< lists_[v]: the vertices c with lg(c, v) != 0 and lg(c, v)
    std::vector<i16> vertices_, values_;
    /// Scratch of setLgAll() (no state between calls).
    std::vector<int> batchStart_, batchFill_;
    std::vector<std::pair<i16, i16>> batchByA_, batchEntries_;
    std::vector<i16> batchA_, batchList_, batchValues_;
};

/// The tolerance and nominal calculation.
struct area {
    FixedArray<r32, 1, 400> texnom{"texnom"}, texdop{"texdop"}, zamdop{"zamdop"}, zamdoppretmnnn{"zamdoppretmnnn"},
        worknom{"worknom"}, texnommid{"texnommid"}, dnmargin{"dnmargin"}, upmargin{"upmargin"}, totalpogr{"totalpogr"};
    FixedArray<i8, 1, 400> normal{"normal"};
    FixedArray<i8, 1, 400> numberl{"numberl"};
    FixedArray<i16, 1, 400> klist{"klist"};
};

/// Nominals from the chain equations.
struct com_wrk_1_4_2015_simqnom {
    FixedArray<r32, 1, 8000> simqnom{"simqnom"};
};

/// Work area of the ordering of the blank's lines.
struct com_wrk1 {
    i16 nmy = 0, loop1 = 0, ktab = 0, kdirw = 0, itz = 0, missing = 0, loop2 = 0;
    FixedArray<r32, 1, 4000> boz_copy{"boz_copy"}, hoz_copy{"hoz_copy"}, z_copy{"z_copy"}, tcoff_copy{"tcoff_copy"};
    FixedArray<i16, 1, 4000> flagr{"flagr"};
    FixedArray<r32, 1, 400> nomhard_copy{"nomhard_copy"};
};

/// Work area of the optimum tree: bouquet, contours, contour arcs, processed vertices.
struct com_wrk_1_2_2015 {
    FixedArray2<i16, 1, 8000, 1, 4> a{"a"};
    FixedArray2<i16, 1, 400, 1, 3> cycl{"cycl"};
    FixedArray2<i16, 1, 8000, 1, 3> c{"c"};
    FixedArray<i16, 1, 1200> ver{"ver"};
    i16 ia = 0, ic = 0, iver = 0, icycl = 0;
};

/// Work area of the chain equations.
struct com_wrk_1_6_2015 {
    FixedArray<r32, 1, 8000> vk{"vk"};
    FixedArray2<r32, 1, 4, 1, 8000> td{"td"};
    FixedArray<i16, 1, 401> msu{"msu"};
};

/// Work area of the tolerance calculation.
struct com_wrk1_2105_3 {
    FixedArray<r32, 1, 400> lams{"lams"}, lami{"lami"}, kpr{"kpr"}, kprcep{"kprcep"}, lamn{"lamn"};
    FixedArray<i8, 1, 400> lamnimage{"lamnimage"};
};

class StructureServices;
struct RunContext;

/// Rows of coefficients, 400 columns each (numbered from 1), kept as their entries other than 0
/// (each column once): row by row, each row's in the order they were found.
struct HeldChainRows {
    std::vector<std::int32_t> ends;  ///< per row: the end of its entries in columns and coefs
    std::vector<i16> columns, coefs;

    std::size_t rows() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    /// The entries of row r (1-based): [begin(r), end(r)).
    std::size_t begin(std::size_t r) const { return r <= 1 ? 0 : std::size_t(ends[r - 2]); }
    std::size_t end(std::size_t r) const { return std::size_t(ends[r - 1]); }
    /// The coefficient at row r, column k (0 where the row has no entry).
    i16 at(std::size_t r, int k) const
    {
        for (std::size_t e = begin(r); e < end(r); ++e)
            if (columns[e] == k) return coefs[e];
        return 0;
    }
    /// Empty, with the room kept.
    void clear()
    {
        ends.clear();
        columns.clear();
        coefs.clear();
    }
    bool operator==(const HeldChainRows& o) const { return ends == o.ends && columns == o.columns && coefs == o.coefs; }
};

/// Everything the dimension-structure routines share: their own blocks, the blocks of the run
/// (technology and drawing data, control card, options, files) and the services of the
/// neighbouring subsystems. One per run; tests build a fresh one per case. Large: create it
/// with makeStructureContext().
struct StructureContext {
    explicit StructureContext(RunContext& run);

    // Blocks of the dimension-structure calculation.
    com_tmr tmr;
    eq_ttr01 ttr01;
    com_tmk tmk;
    com_wrk_1_3_2015 wrk13;
    eq_ttr04 ttr04;
    eq_ttr06 ttr06;
    eq_tmr03 tmr03;
    eq_tmr02 tmr02;
    eq_tmr04 tmr04;
    core::area area;
    com_wrk_1_4_2015_simqnom simq;
    com_wrk1 wrk1;
    com_wrk_1_2_2015 wrk12;
    com_wrk_1_6_2015 wrk16;
    com_wrk1_2105_3 wrk2105;
    nb::planetdefs plan;
    nb::eq_ttr03 ttr03;

    // Blocks of the run.
    RunContext& run;
    core::com_ttr& ttr;
    core::tvl_common& common;
    core::com_bin& bin;
    core::com_tvl& tvl;
    core::tvl_filesys& files;
    core::tvl_params& params;
    core::save_qualitet_postfix& qpost;

    /// The chain rows prcepi found for loadtmr of the same direction, in chain order (their
    /// entries other than 0); held: rows were found and not yet loaded.
    HeldChainRows tmr_rows;
    bool tmr_rows_held = false;
    /// Rows 1..tmr_loaded_it of the chain matrix tmr03.tmr as loadtmr wrote them: their entries
    /// other than 0 in columns 1..tmr_loaded_it, ascending; held: that loadtmr wrote every one of
    /// those rows from the rows of prcepi. What keeps it valid: nothing but loadtmr writes the
    /// chain matrix in a run, and prcepi, as well as a loadtmr that keeps rows of the matrix,
    /// drops it (chainLinks reads it only while held and for the same count).
    HeldChainRows tmr_loaded;
    int tmr_loaded_it = -1;
    bool tmr_loaded_held = false;

    StructureServices* svc = nullptr;

    /// Whole-run module data of the tolerance, nominal, runout and control-card routines.
    structure_module_state mod;
};

/// The rows of the chain matrix loadtmr kept (see StructureContext::tmr_loaded) where they are its
/// rows 1..n, columns 1..n, as they stand; null where they are not known to be (then the matrix
/// itself is read).
inline const HeldChainRows* loadedChainRows(const StructureContext& ctx, int n)
{
    return ctx.tmr_loaded_held && n == ctx.tmr_loaded_it ? &ctx.tmr_loaded : nullptr;
}

/// The 4-character label of technological dimension n ("b" labels in the runout pass).
std::string dimLabel(const StructureContext& ctx, int n);

/// A zeroed context over the run's blocks on the heap.
std::unique_ptr<StructureContext> makeStructureContext(RunContext& run, StructureServices& services);

}  // namespace core
