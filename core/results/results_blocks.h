// core/results/results_blocks.h: the data of the result tables and dimension schemes (stages of
// the scheme, the allowance index of the graph file, parallel groups, the guarantee list, the
// metric list of technological dimensions) and the context through which their routines reach
// the blocks of the run, the structure calculation and the services of their neighbours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/not_given.h"
#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/pair_first_entry.h"
#include "core/results/chain_rows.h"
#include "core/structure/structure_blocks.h"
#include "core/structure/structure_services.h"

namespace core {

// ---- Limits ---------------------------------------------------------------------------------

inline constexpr long kSchemeDimMax = 401;        ///< technological dimensions of one scheme
inline constexpr long kSchemeAllowanceMax = 300;  ///< allowances of one scheme
inline constexpr long kDotAllowanceIndexMax = 400;
inline constexpr long kParallelMax = 400;
inline constexpr long kExcludeParallelMax = 400;
inline constexpr long kGarantyMax = 200;
inline constexpr long kMetrixTMax = 400;    ///< technological dimensions of the metric list
inline constexpr long kMetrixRefMax = 100;  ///< drawing references and comparison entries
inline constexpr long kResultChainMax = 400;

/// A value or coordinate not given (metric, runout base).
inline constexpr std::int16_t kNoRunoutBase = -11111;
/// The smallest allowance of a blank row.
inline constexpr float kBlankRowAllowance = -777.0f;
/// Mark of a technology line replaced by a generated line.
inline constexpr std::int16_t kTtpLineReplaced = 777;

// ---- Blocks ---------------------------------------------------------------------------------

/// Stages of the start and end surface of every technological dimension of the scheme (the
/// allowance stages `zhe`, `zke` are kept by the coordinate calculation in its own block).
struct eq_ttr03_stages {
    FixedArray<std::int16_t, 1, kSchemeDimMax> the{"the"};
    FixedArray<std::int16_t, 1, kSchemeDimMax> tke{"tke"};
};

/// Allowance index of the graph file: end surface, end stage, operation and sub-operation of
/// every technological dimension that removes an allowance.
struct dot_allowance_index {
    std::int16_t izz = 0;
    FixedArray<std::int16_t, 1, kDotAllowanceIndexMax> zsurf{"zsurf"};
    FixedArray<std::int16_t, 1, kDotAllowanceIndexMax> zcount{"zcount"};
    FixedArray<std::int16_t, 1, kDotAllowanceIndexMax> zoper{"zoper"};
    FixedArray<std::int16_t, 1, kDotAllowanceIndexMax> zdotoper{"zdotoper"};
    void clear()
    {
        izz = 0;
        zsurf.fill(0);
        zcount.fill(0);
        zoper.fill(0);
        zdotoper.fill(0);
    }
};

/// The first dimension of every parallel group (grows over the whole run).
struct Tparalleldims {
    std::int16_t count = 0;
    FixedArray<std::int16_t, 1, kParallelMax> dimnop{"dimnop"};
    FixedArray<std::int16_t, 1, kParallelMax> dimth{"dimth"};
    FixedArray<std::int16_t, 1, kParallelMax> dimseqno{"dimseqno"};
    FixedArray<std::string, 1, kParallelMax> dimnom{"dimnom", blanks(16)};
};

/// Guarantee list: the quality measures of every checked drawing dimension of the run.
struct Tarrgaranty {
    std::int16_t count = 0;
    FixedArray<std::int16_t, 1, kGarantyMax> dim_nr{"dim_nr"};
    FixedArray<std::int16_t, 1, kGarantyMax> dim_kr{"dim_kr"};
    FixedArray<std::int16_t, 1, kGarantyMax> dim_gauss{"dim_gauss"};
    FixedArray<std::int16_t, 1, kGarantyMax> dim_minmax{"dim_minmax"};
};

/// The list of technological dimensions handled by the metric search of one direction.
/// A surface of the finished part with its coordinate.
struct MetrixSurface {
    std::int16_t id = 0;
    float coord = 0.0f;
};

struct tdim_metrix_list {
    std::int16_t ittrmetrix = 0;
    FixedArray<std::int16_t, 1, kMetrixTMax> ttrmextrix_nop{"ttrmextrix_nop"};
    FixedArray<std::int16_t, 1, kMetrixTMax> ttrmextrix_th{"ttrmextrix_th"};
    FixedArray<std::int16_t, 1, kMetrixTMax> ttrmextrix_tk{"ttrmextrix_tk"};
    FixedArray<float, 1, kMetrixTMax> ttrmextrix_metrix{"ttrmextrix_metrix"};

    /// Index of the finished entries (those before the one being handled), kept by the metric
    /// search: it follows the count, and starts again when the count was set back. A finished
    /// entry's surfaces and metric no longer change.
    struct Index {
        /// A finished entry with a metric, with the span of its surfaces in the surface
        /// coordinates of `spansOf` (none when a surface has no coordinate there).
        struct Taken {
            long entry = 0;
            bool hasSpan = false;
            float cl = 0.0f, cr = 0.0f;
        };
        long entries = 0;            ///< entries 1..entries are indexed
        PairFirstEntry firstOfPair;  ///< surface pair (either order) -> first entry
        std::unordered_map<std::int16_t, std::vector<Taken>> withMetric;  ///< per operation, entries with a metric
        /// The surface coordinates (`MetrixInputs::generation`) the spans were taken in; other
        /// coordinates take the spans again.
        std::uint64_t spansOf = 0;
    } index;
};

/// A drawing dimension item as the metric search reads it.
struct MetrixDrawingDim {
    std::int16_t nr = 0, kr = 0;
    float nominal = 0.0f;
    float metrix = kNoCoord;
};

/// One technological dimension handed to the sketches. Its texts are views into the result
/// row being written, valid during the call that hands the item over (the sketches keep their
/// own copies).
struct TechDimItem {
    bool control = false;
    std::int16_t operation = 0;
    char c1type = ' ';
    std::int16_t direction = 0;
    std::string_view dname;  ///< 10
    std::int16_t nr = 0, kr = 0;
    float nominal = 0.0f;
    std::string_view dnom;      ///< 13
    std::string_view dbo, dho;  ///< 13 each
    std::string_view dit;       ///< 2
    std::string_view szmin;     ///< 13
    std::string_view dwg;       ///< 100
    std::string_view handle;    ///< 10
    std::int16_t seqno = 0;
    std::int16_t line = 0;
};

// ---- Neighbours -----------------------------------------------------------------------------

struct ResultsContext;

/// What the results ask of the tolerance calculation, the control-card reader and the sketches.
/// The defaults of the tolerance calculation call its routines; the others stand for routines
/// the run control must hand over (the control-card labels live with the reader's context, the
/// sketch tables with the sketches), and stop the run with the core's "step not available"
/// message, so a run that lacks one never writes an invented result. Tests pass their own answers.
class ResultsNeighbours {
public:
    virtual ~ResultsNeighbours() = default;

    // Tolerance calculation of the chains.
    virtual void tmnnn(ResultsContext& rc);
    /// Not 0 when surface s is an end of a technological dimension 1..i-1.
    virtual int issurfturningbeforeorexistinzag(ResultsContext& rc, int i, int s);
    virtual float get_gauss_sum_via_tmr_bo_ho(ResultsContext& rc, int it, int chain);
    virtual void gennomerr(ResultsContext& rc, int chain, char mark);
    /// 5-character label of control-card dimension c.
    virtual std::string dimtypectrl(ResultsContext& rc, int c);

    // Sketches.
    /// Keeps the finished part's coordinates of the direction for the sketches.
    virtual float savedetailcoord(ResultsContext& rc);
    virtual void savetechnologicaldata_i(ResultsContext& rc, const TechDimItem& item);
    /// Drawing dimension items of the current direction (the metric search).
    virtual std::vector<MetrixDrawingDim> drawingDimItems(ResultsContext& rc);
    /// Surfaces of the finished part of the current direction with their coordinates.
    virtual std::vector<MetrixSurface> detailSurfaces(ResultsContext& rc);
    /// The stored distance between neighbouring dimension lines (option DIM_DIST).
    virtual float dimDist(ResultsContext& rc);

    // Stage plan.
    /// The stage of the plan a line of the technology was generated for, with the range of
    /// grades the stage works to; stage 0 when the technology does not come from a plan.
    struct PlanStage {
        int stage = 0;
        int finest = 0, coarsest = 0;
        std::string alias;  ///< the stage's short name (8 characters)
    };
    virtual PlanStage planStage(ResultsContext& rc, int line);
};

/// Options of the sketches that the results read (contour module data).
struct results_sketch_options {
    std::int16_t dim_make = 0;
    std::int16_t dim_data = 0;
};

/// Runout options the runout pass reads (copied from the norm-table and pre-read settings).
struct results_runout_options {
    std::int16_t bien_patron_class = 3;
    std::int16_t bien_zag_class_hkl = 1;
    float bien_zag_value = 1.0f;
};

/// Everything the result routines share. One per run; tests build a fresh one per case.
struct ResultsContext {
    ResultsContext(StructureContext& s, ResultsNeighbours& n);

    StructureContext& sc;
    RunContext& run;
    ResultsNeighbours& nb;

    eq_ttr03_stages stages;
    dot_allowance_index zindex;
    Tparalleldims paralleldimsset;
    Tarrgaranty iarrgaranty;
    tdim_metrix_list metrix;
    results_sketch_options sketch;
    results_runout_options runout;

    /// Technology lines of the parallel repeats, left out of the sketches.
    FixedArray<std::int16_t, 1, kExcludeParallelMax> excludeparallelsdimviaidttrraw{"excludeparallelsdimviaidttrraw"};
    std::int16_t excludeparallelsdimviaidttrrawsize = 0;
    /// Surfaces whose cone category the contours erased (filled by the sketches).
    std::vector<std::int16_t> cone_cat_erased_surf;
    /// Result of `savedetailcoord` of the current direction.
    float sdc = 0.0f;
    /// Runout entries: the chain of each entry (working table of the runout pass).
    FixedArray<std::int16_t, 1, kResultChainMax> wzdopur{"wzdopur"};
    /// The members of the chains, made by prdop and read up to the end of printrez (see
    /// ChainRows for what keeps it valid).
    ChainRows chainRows;
};

std::unique_ptr<ResultsContext> makeResultsContext(StructureContext& s, ResultsNeighbours& n);

/// True when s is in the set of erased cone-category surfaces.
bool isConeCatErased(const ResultsContext& rc, std::int16_t s);

}  // namespace core
