// core/sketches/sketch_tables.h: the sketch item tables filled while the tables are read.
//
// savedetailcoord keeps each coordinate direction's surfaces with their coordinates;
// savetechnologicaldata_i keeps each technological dimension as a sketch dimension item with
// the operations and surfaces it names; load_calculated_ttp_bien gives a technology line's
// calculated runout.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/sketches/contourdefs.h"

namespace core {

class Ipsfort;

/// Appends the current direction's surfaces (drawing data of the run: `kh`, `kk`, `p`, `bo`,
/// `ho`, `mzls`, `ik`, and the positions `npov`, coordinates `x`, unit factors `tcoff` of the
/// structure calculation) to the detail surface items and the per-direction lists. `dbf` answers
/// the grades; the run's engine (`ctx.tables.dbf`) answers them through the run's lookups.
void savedetailcoord(SketchRun& s, Ipsfort& dbf);

/// The arguments of one technological dimension.
struct TechDimension {
    bool negate = false;
    std::int16_t oper = 0;
    char type_letter = ' ';
    std::int16_t dir = 0;
    std::string_view name, nom_text, bo_text, ho_text, it_text, zmin_text, cad_file, metric_text;
    std::int16_t nr = 0, kr = 0;
    float nominal = 0.0f;
    std::int16_t seqno = 0;
    std::int16_t row = 0;
};
/// Appends one technological dimension item and keeps the operation and surface lists. Without
/// `makeItem` (a run that reads no item: technological_items_read) the lists are kept the same
/// way and the dimension is counted against the item table's capacity, so that the run stops at
/// the same dimension when the table is full, but no item is made.
void savetechnologicaldata_i(SketchRun& s, const TechDimension& d, bool makeItem = true);

/// Whether the run reads the technological dimension items: only the dimensions of the operation
/// sketches (DIM_MAKE) and the debug dump (DEBUG_PRN) do. Both options are settled before the
/// results save the first item and keep their values to the end of the run.
bool technological_items_read(const SketchRun& s);

/// Calculated runout of technology line n (1..4000): base (-11111: none) and value.
struct TtpBien {
    std::int16_t base = kNoBienBase;
    float value = 0.0f;
};
TtpBien load_calculated_ttp_bien(const RunContext& ctx, long n);

/// Debug dump of the operations, surface lists, machining list and technological items.
void printdumptechnologicaldata(SketchRun& s);

/// A text cut or blank-padded to n characters.
std::string fit_text(std::string_view text, std::size_t n);

}  // namespace core
