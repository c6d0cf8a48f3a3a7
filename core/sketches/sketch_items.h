// core/sketches/sketch_items.h: the dimension items that the sketches are drawn from.
//
// While the tables are read, every drawing dimension becomes a sketch dimension item; the
// sketch builders later place and write them. The items of the current direction run from
// `dimdetailseqbegin` to `dimdetailseqsize`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"

namespace core {

struct RunContext;

inline constexpr float kNotGivenMetric = -11111.0f;  ///< a coordinate or metric not given
inline constexpr std::int16_t kDrawingOperation = -1000;
inline constexpr long kDimDetailSeqMax = 1000;

/// A segment of a sketch (two points).
struct SketchLine {
    float x1 = kNotGivenMetric, y1 = kNotGivenMetric, x2 = kNotGivenMetric, y2 = kNotGivenMetric;
};

/// One dimension of a sketch.
struct Tdim_item {
    std::int16_t dKTOper = 0;   ///< operation; -1000 for a drawing dimension
    std::int16_t dType = 0;     ///< dimension kind code
    std::int16_t CoordDir = 0;  ///< coordinate direction
    std::string dName = blanks(6);
    std::int16_t Znak = 0;  ///< sign of the nominal: -1 or 1 (0 for technological dimensions)
    std::int16_t NR = 0, KR = 0;
    float rdNom = 0.0f;
    std::string dNOM = blanks(12);
    std::string dBO = blanks(10), dHO = blanks(10);
    std::string dIT = blanks(2);
    std::string zmin = blanks(12);
    float dX = kNotGivenMetric, dy = kNotGivenMetric;
    SketchLine line1, line2, measure;
    /// Drawing file of the dimension: set fit to 100 bytes and written trimmed, so an item never
    /// filled holds an empty text rather than a hundred blanks in each of the limit-sized tables.
    std::string fn_CAD;
    float METRIX = kNotGivenMetric;
    float absMetrix = kNotGivenMetric;
    std::int16_t dimPREFIXED = 0;
    std::int16_t seqNo = 0;
    std::int16_t tableRow = 0;
};

/// What the results' metric search reads of a drawing dimension item, kept for every item saved:
/// the values themselves where the item was not made (`itemMade` false), else the item holds them.
struct DrawingDimKey {
    std::int16_t nr = 0, kr = 0;
    float nominal = 0.0f;
    float metric = 0.0f;
    bool itemMade = false;
};

/// The sketch dimension tables of the run (part of the module data of the sketches).
struct contourdefs {
    FixedArray<Tdim_item, 1, kDimDetailSeqMax> dimdetailseq{"dimdetailseq"};
    std::int16_t dimdetailseqsize = 0;
    std::int16_t dimdetailseqbegin = 1;
    /// Every item's key, by the item's index (bounds reported under the items' name).
    FixedArray<DrawingDimKey, 1, kDimDetailSeqMax> dimdetailkeys{"dimdetailseq"};
    /// True for the tables of a run: an item is then made only where the run reads the items
    /// (drawing_items_read), and its key alone is kept otherwise. False: every item is made.
    bool itemsOnlyWhenRead = false;
};

/// Whether the run reads the drawing dimension items beyond their keys: the dimensions of the
/// sketches (DIM_MAKE) and the debug print (DEBUG_PRN) do. Both options are settled before the
/// tables are read and keep their values to the end of the run.
bool drawing_items_read(const RunContext& ctx);

/// The key of item i (1..dimdetailseqsize): from the item where it was made (as the item stands
/// now), else as it was saved.
DrawingDimKey drawing_dim_key(const contourdefs& cd, long i);

/// The metric written in a CAD metric text; -11111 for a blank or unreadable text and for 0.
float checkmetrixvalue(std::string_view text);

/// The text cut or blank-padded to n bytes, in the string's own storage (`text` is not in it).
void fit_into(std::string& to, std::string_view text, std::size_t n);

/// Appends one drawing dimension item (operation -1000), or only its key (itemsOnlyWhenRead). The kind is that of a layer between a
/// surface and its heat-treated (200) or coated (400) twin, else the code of the name's first
/// letter; the sign comes from the nominal text.
void savedetaildimension_i(RunContext& ctx, contourdefs& cd, std::string_view name, std::int16_t direction,
                           std::int16_t nr, std::int16_t kr, std::int16_t kind, float nominal,
                           std::string_view nominalText, std::string_view upperText, std::string_view lowerText,
                           std::string_view drawingName, std::string_view metricText, std::int16_t tableRow);
/// The same with the metric already read from its text (checkmetrixvalue).
void savedetaildimension_i(RunContext& ctx, contourdefs& cd, std::string_view name, std::int16_t direction,
                           std::int16_t nr, std::int16_t kr, std::int16_t kind, float nominal,
                           std::string_view nominalText, std::string_view upperText, std::string_view lowerText,
                           std::string_view drawingName, float metric, std::int16_t tableRow);

/// With debug printing on: a header and one line per drawing dimension item on the debug stream.
void printdetaildata(RunContext& ctx, const contourdefs& cd);

}  // namespace core
