// core/sketches/contourdefs.h: the data blocks of the sketches.
//
// Contour items (one segment of a sketch each), sketch dimension items, and the tables the
// sketch drivers build and read during one run: the part's contours, the surfaces on no
// contour, the operations and surfaces of the technology, the machining list, the extents
// and scale of the part sketch. Surface lists per direction (`surfListXY`, `surfCoordXY`) and
// the detail surface items' numbers and kinds live in `tvl_preread` and are used from there.
// Sizes are 16-bit counts over 1-based checked tables, as the files and messages expect.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/not_given.h"
#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_items.h"

namespace core {

struct RunContext;
struct nvx_options;

// ---- Limits and markers --------------------------------------------------------------------

inline constexpr long kItemMax = 4200;               ///< items of one contour table, sequence places
inline constexpr long kDimDetailMax = 1000;          ///< drawing dimension items
inline constexpr long kDimTechMax = 4000;            ///< technological dimension items
inline constexpr long kOperationMax = 400;           ///< operations of the technology
inline constexpr long kListTMax = 4000;              ///< surfaces of technological dimensions
inline constexpr long kMachiningMax = 4000;          ///< machining list
inline constexpr long kOperItemMax = 400;            ///< gathered items of one operation
inline constexpr long kDimWriterMax = 4000;          ///< items the dimension writer sorts in one call
inline constexpr long kContourSeqMax = 10;           ///< contour sequences
inline constexpr std::int16_t kDetailOper = -1000;   ///< operation of the part drawing
inline constexpr std::int16_t kNoContour = -11111;   ///< `sContour_ID` of a surface on no contour
inline constexpr std::int16_t kNoBienBase = -11111;  ///< no calculated runout base
inline constexpr float kNoLineMarker = -1.0e9f;      ///< no intersection point

/// Attribute bits of a contour segment (`sAttr`); the contour files carry the same values.
enum ContourAttr : std::int16_t {
    attr_EMPTY = 0,
    attr_realSurf = 1,
    attr_extAXE = 2,
    attr_MIRROR = 4,
    attr_MACHINING = 8,
    attr_BOLD = 16,
    attr_DIMline = 32,
    attr_DIMmainline = 64,
    attr_Frame = 128,
    attr_CONESIDE = 256,
    attr_CONEDIAG = 512,
    attr_XTO_MAKE = 1024,
    attr_COAT_MAKE = 2048,
    attr_DETAILREDSURF = 4096,
    attr_NON_KTM_VISIBLE = 16384,
};

// ---- Records -------------------------------------------------------------------------------

/// One segment of a sketch. `CoordDir` is 1..10 in memory (0..9 in the files).
struct contour_item {
    std::int16_t sID = 0;
    std::int16_t CoordDir = 0;
    float x1 = -1.0f, y1 = -1.0f, x2 = -1.0f, y2 = -1.0f;
    std::int16_t sContour_ID = 0;
    std::int16_t sType = -1;
    std::int16_t sAttr = attr_EMPTY;
    std::int16_t sOwnerID = 0;
    std::int16_t sExtAxeLineID = 0;
};

/// Surface sequence of contour 1 at one operation.
struct Tmaincontourbyoperset {
    std::int16_t oper = 0;
    std::vector<std::int16_t> seq;  ///< places 1..4200 as indices 0..4199
    std::int16_t size = 0;
};

using ItemTable = FixedArray<contour_item, 1, kItemMax>;
using SurfSeqList = FixedArray<std::int16_t, 1, kItemMax>;

// ---- The block -----------------------------------------------------------------------------

/// The sketch tables of the run; the drawing dimension items are `contourdefs` (sketch_items.h).
struct sketchdefs {
    // Current contour and its saved copy.
    ItemTable surfSeq{"surfSeq"};
    std::int16_t surfSeqSize = 0;
    ItemTable surfseqonecontour{"surfseqonecontour"};
    std::int16_t surfseqonecontoursize = 0;

    // The part sketch.
    ItemTable surfSeqDETAIL{"surfSeqDETAIL"};
    std::int16_t surfSeqDETAILSize = 0;
    std::int16_t surfseqdetailmaincontoursize = 0;
    SurfSeqList surfSeqForPLAN{"surfSeqForPLAN"};
    SurfSeqList surfDirForPLAN{"surfDirForPLAN"};
    SurfSeqList operSubStepForPLAN{"operSubStepForPLAN"};
    std::int16_t surfSeqForPLANsize = 0;
    std::int16_t surfseqforplanpuremainctrsize = -10000;
    FixedArray<std::int16_t, 1, kContourSeqMax> contour_SEQ_Attr{"contour_SEQ_Attr"};
    std::int16_t mainAXE_or_FLATBOTTOM = kNoContour;
    SurfSeqList ConeSideSurf{"ConeSideSurf"};
    std::int16_t ConeSideSurfSize = 0;
    SurfSeqList surfListNOTctr{"surfListNOTctr"};
    SurfSeqList surfdirnotctr{"surfdirnotctr"};
    std::int16_t surflistnotctrsize = 0;
    std::int16_t iNONctrPartBegin = 0;
    std::int16_t iNONctrPartSize = 0;

    // Extents, scale and frame of the part sketch.
    FixedArray<float, 1, 10> MAXpointXY{"MAXpointXY", -9999.0f};
    FixedArray<float, 1, 10> MINpointXY{"MINpointXY", 9999.0f};
    float coeff1 = 1.0f, coeff2 = 1.0f, coeffXY = 1.0f;
    std::int32_t dimframe = 0;
    float extDIM = 0.0f, extdimzone = 0.0f;
    FixedArray<float, 1, 16> drawFrame{"drawFrame"};
    float xDimMinL = 0.0f, xDimMaxR = 0.0f, yDimMinDn = 0.0f, yDimMaxUp = 0.0f;
    float WPaper = 0.0f, HPaper = 0.0f;

    // Sketch item tables.
    FixedArray<Tdim_item, 1, kDimTechMax> dimtechnologyseq{"dimtechnologyseq"};
    std::int16_t dimtechnologyseqsize = 0;
    /// Technological dimensions saved without an item (a run that reads none); they take places
    /// of the table's capacity as their items would.
    std::int16_t dimtechnologyseqskipped = 0;
    FixedArray<std::int16_t, 1, kOperationMax> operationSeq{"operationSeq", -1000};
    std::int16_t operationSeqSize = 0;
    // The surface and machining lists are read only within their sizes: they start at zero, so
    // that their limit-sized tables are untouched memory (not filled) up to what a run puts in.
    FixedArray<std::int16_t, 1, kListTMax> surfListT{"surfListT"};
    FixedArray<std::int16_t, 1, kListTMax> nopListT{"nopListT"};
    std::int16_t ListTSize = 0;
    /// The surfaces of surfListT[1..surfListTIndexed], a bit per 16-bit value, for the look-ups of
    /// savetechnologicaldata_i. What keeps it valid: entries of the list are only appended there
    /// or reordered among themselves (ordersurflistt), so it takes in the entries appended since
    /// and is made again whenever the list is found shorter than what it holds.
    std::vector<std::uint64_t> surfListTSeen;
    std::int16_t surfListTIndexed = 0;
    /// Grade text and coordinate of the detail surface items (their surface numbers and kinds
    /// are `tvl_preread::detailsurfit_surf` / `detailsurfit_kind`, same index).
    FixedArray<float, 1, kSurfItemMax> detailsurfit_coord{"detailsurfit.coord"};
    std::int16_t detailsurfitbegin = 0;
    FixedArray2<std::int16_t, 1, kSurfXYMax, 1, kDirections> surfTypeXY{"surfTypeXY"};
    FixedArray<std::int16_t, 1, kDirections> surfListIKXY{"surfListIKXY"};
    std::int16_t surfListDir = 0;
    float minsurfacelength = 9999.0f, maxsurfacelength = -9999.0f;

    // Machining list.
    FixedArray<std::int16_t, 1, kMachiningMax> surfMachinigList{"surfMachinigList"};
    FixedArray<std::int16_t, 1, kMachiningMax> surfMachinigListNR{"surfMachinigListNR"};
    FixedArray<std::int16_t, 1, kMachiningMax> nopMachinigList{"nopMachinigList"};
    std::int16_t MachinigListSize = 0;

    // Operation sketches.
    std::vector<Tmaincontourbyoperset> maincontourbyoperset;  ///< at most kOperationMax
    FixedArray<contour_item, 1, kOperItemMax> surfseqbyoperitem{"surfseqbyoperitem"};
    FixedArray<Tdim_item, 1, kDimTechMax> dimoperationseq{"dimoperationseq"};
    std::int16_t dimoperationseqsize = 0;

    // Dimensions excluded as parallel duplicates (table rows), set by the results.
    FixedArray<std::int16_t, 1, kDimTechMax> excludeparallelsdimviaidttrraw{"excludeparallelsdimviaidttrraw"};
    std::int16_t excludeparallelsdimviaidttrrawsize = 0;

    // The dimensions of the last placement in the order placed (`dimseqset`), for the canvas.
    std::vector<Tdim_item> dimseqset;
    // The character canvas (`canvas`), allocated at the first drawing.
    std::vector<unsigned char> canvas;
    // Pairs of 3 x 3 cell patterns of the canvas (`carr`, `ccrr`): pattern k, row by row, and
    // what a neighbourhood matching it becomes. Empty until filled.
    std::array<std::array<unsigned char, 9>, 40> carr{};
    std::array<std::array<unsigned char, 9>, 40> ccrr{};

    // Reader of the per-contour files: the file now open on its unit.
    std::string readerfile;
};

/// What every routine of the sketches works on: the run, the pre-read surface data, the
/// options, the drawing dimension items and the sketch tables.
struct SketchRun {
    RunContext& ctx;
    tvl_preread& pr;
    nvx_options& opt;
    contourdefs& dd;
    sketchdefs& cd;
};

}  // namespace core
