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

/// Chain bookkeeping of the equations.
struct eq_tmr02 {
    FixedArray<i16, 1, 401> znakkznom{"znakkznom"};
    FixedArray<i16, 1, 400> wtmr{"wtmr"};
    FixedArray2<i16, 1, 401, 1, 401> kg{"kg"};
    /// The entries of kg that may not be 0, as (row << 16 | column): prcepi, the only writer of
    /// kg, adds each pair it writes and drops each entry it clears, so every entry not named
    /// here is 0 (as the matrix starts) and a clearing need not touch any other.
    std::vector<std::uint32_t> kgWritten;
};

/// Vertex adjacency of the technological dimensions: `lg`(a, b), the technological dimension
/// joining vertices a and b (0 for none), with the neighbour lists the path search walks.
///
/// The matrix is written only through setLg() and clearLg(), and both keep the neighbour lists
/// of the entries they change: so the lists always describe the matrix as it stands, whoever
/// changed it and whenever, and are never rebuilt from the whole matrix. The forest read off
/// the lists (see cntrlchains) is dropped by every change and rebuilt by the next search.
class eq_tmr04 {
public:
    eq_tmr04() : adjacent_(402) {}

    i16 lg(long a, long b) const { return lg_(a, b); }
    /// lg(a, b) = v (only this entry: the matrix is symmetric only where both are set).
    void setLg(long a, long b, i16 v)
    {
        i16& e = lg_(a, b);
        if (e == v) return;
        const bool was = e != 0;
        e = v;
        forestLimit = -1;
        if (was == (v != 0)) return;
        // The list of b holds the vertices a with lg(a, b) != 0, ascending.
        auto& list = adjacent_[std::size_t(b)];
        const auto at = std::lower_bound(list.begin(), list.end(), i16(a));
        if (v != 0)
            list.insert(at, i16(a));
        else
            list.erase(at);
    }
    /// lg(a, b) = 0 for a, b in 1..n (n at most 401).
    void clearLg(long n)
    {
        if (n < 1) return;
        (void)lg_(n, n);  // n must lie in the matrix: the bounds check stops the run otherwise
        // The square is cleared whole, not only over the entries the lists name: in a fresh run
        // this is the first touch of its pages, and a write first costs one fault a page where
        // the reads of setLg() first would cost two.
        for (long b = 1; b <= n; ++b) {
            auto& list = adjacent_[std::size_t(b)];
            list.erase(list.begin(), std::upper_bound(list.begin(), list.end(), i16(n)));
            i16* row = &lg_(b, 1);
            std::fill(row, row + n, i16(0));
        }
        forestLimit = -1;
    }
    /// The vertices c with lg(c, v) != 0, ascending (v in 1..401).
    const std::vector<i16>& neighbours(long v) const
    {
        (void)lg_(v, 1);  // checks v as the matrix would
        return adjacent_[std::size_t(v)];
    }

    /// When `lg` over vertices 1..forestLimit is a forest (no loop, no cycle, every link both
    /// ways): each vertex's parent (0 at a root), depth and tree, so that the one path between
    /// two vertices is read off instead of searched. forestLimit -1: not built (every change of
    /// the matrix sets it); forestOk false: not a forest (the search is made).
    int forestLimit = -1;
    bool forestOk = false;
    std::vector<int> forestParent, forestDepth, forestRoot;
    /// Scratch of the path read off the forest (no state between searches).
    std::vector<int> pathFromQ, pathFromP, forestStack;

private:
    FixedArray2<i16, 1, 401, 1, 401> lg_{"lg"};
    std::vector<std::vector<i16>> adjacent_;  ///< adjacent_[v]: the vertices c with lg(c, v) != 0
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
