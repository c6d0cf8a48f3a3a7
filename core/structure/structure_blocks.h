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
    FixedArray<i16, 1, kMaxTEdges> gves2{"gves2"}, gves3{"gves3"}, gves{"gves"}, gvesbut{"gvesbut"};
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
    FixedArray<i16, 1, kMaxChainEntries> cep{"cep"}, vcep{"vcep"}, kcep{"kcep"};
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
    FixedArray2<i16, 1, 400, 1, 400> tmr{"tmr"};
    FixedArray<i16, 1, 160000> tmk{"tmk"};
    FixedArray2<i16, 1, 400, 1, 400> tmr_no_ud_bien{"tmr_no_ud_bien"};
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

/// Vertex adjacency of the technological dimensions: `lg`(a, b), the technological dimension
/// joining vertices a and b (0 for none), with the neighbour lists the path search walks.
///
/// The matrix is held by its entries that are not 0 only: for each b, the vertices a with
/// lg(a, b) != 0 in ascending order (the neighbour list of b) and beside them their entries. It
/// is written only through setLg() and clearLg(), which change the lists themselves, so the
/// lists are the matrix as it stands, whoever changed it and whenever; no square of 401 by 401
/// is kept (a run would touch every page of it once a direction). Every index is checked
/// against the bounds of that square, as an access to it would be. The forest read off the
/// lists (see cntrlchains) is dropped by every change and rebuilt by the next search.
class eq_tmr04 {
public:
    eq_tmr04() : adjacent_(402), values_(402) {}

    i16 lg(long a, long b) const
    {
        check(a, b);
        const auto& list = adjacent_[std::size_t(b)];
        const auto at = std::lower_bound(list.begin(), list.end(), i16(a));
        return at != list.end() && *at == a ? values_[std::size_t(b)][std::size_t(at - list.begin())] : i16(0);
    }
    /// lg(a, b) = v (only this entry: the matrix is symmetric only where both are set).
    void setLg(long a, long b, i16 v)
    {
        check(a, b);
        auto& list = adjacent_[std::size_t(b)];
        auto& values = values_[std::size_t(b)];
        const auto at = std::lower_bound(list.begin(), list.end(), i16(a));
        const auto k = at - list.begin();
        const bool was = at != list.end() && *at == a;
        if ((was ? values[std::size_t(k)] : i16(0)) == v) return;
        forestLimit = -1;
        if (was && v != 0) {
            values[std::size_t(k)] = v;
        } else if (was) {
            list.erase(at);
            values.erase(values.begin() + k);
        } else {
            list.insert(at, i16(a));
            values.insert(values.begin() + k, v);
        }
    }
    /// lg(a, b) = 0 for a, b in 1..n (n at most 401).
    void clearLg(long n)
    {
        if (n < 1) return;
        check(n, n);  // n must lie in the matrix: the bounds check stops the run otherwise
        for (long b = 1; b <= n; ++b) {
            auto& list = adjacent_[std::size_t(b)];
            const auto k = std::upper_bound(list.begin(), list.end(), i16(n)) - list.begin();
            list.erase(list.begin(), list.begin() + k);
            auto& values = values_[std::size_t(b)];
            values.erase(values.begin(), values.begin() + k);
        }
        forestLimit = -1;
    }
    /// The vertices c with lg(c, v) != 0, ascending (v in 1..401).
    const std::vector<i16>& neighbours(long v) const
    {
        check(v, 1);  // checks v as the matrix would
        return adjacent_[std::size_t(v)];
    }

    /// The entries lg(c, v) of the vertices c of neighbours(v), in the same order.
    const std::vector<i16>& neighbourLinks(long v) const
    {
        check(v, 1);
        return values_[std::size_t(v)];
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
    std::vector<std::vector<i16>> adjacent_;  ///< adjacent_[v]: the vertices c with lg(c, v) != 0
    std::vector<std::vector<i16>> values_;    ///< values_[v][k]: lg(adjacent_[v][k], v)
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

    /// The chain rows prcepi found for loadtmr of the same direction (kTmrRecordWidth each, in
    /// chain order); held: rows were found and not yet loaded.
    std::vector<i16> tmr_rows;
    bool tmr_rows_held = false;

    StructureServices* svc = nullptr;

    /// Whole-run module data of the tolerance, nominal, runout and control-card routines.
    structure_module_state mod;
};

/// The 4-character label of technological dimension n ("b" labels in the runout pass).
std::string dimLabel(const StructureContext& ctx, int n);

/// A zeroed context over the run's blocks on the heap.
std::unique_ptr<StructureContext> makeStructureContext(RunContext& run, StructureServices& services);

}  // namespace core
