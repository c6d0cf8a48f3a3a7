// core/structure/ffbien_m.h: the runouts of the part (from the runout records of the drawing
// table) and of the blank (from the runout lines of its operation): bases for the records
// without one, a record for every dimensioned surface of the part without one, the kind and
// value of every record without a value, and the tree order of the part's records.
#pragma once

#include "core/structure/bazsrt_m.h"
#include "core/structure/structure_blocks.h"

#include <vector>

namespace core {

/// Limits of the runout lists.
inline constexpr int kRunoutDimsMax = 502;     ///< entries of the part's dimension list
inline constexpr int kRunoutRecordsMax = 500;  ///< records of the part's ordering
inline constexpr int kBlankBasedRecordsMax = 100;
inline constexpr int kOrderingPassesMax = 32766;

/// The records of one runout table, 1-based (entry 0 unused); the lists grow as the part's
/// completion adds records and the ordering moves records behind the count.
struct RunoutTable {
    int iik = 0;                     ///< number of records
    std::vector<std::int16_t> bbkh;  ///< base surface (blank: 0 or less none; -1 takes no value)
    std::vector<std::int16_t> bbkk;  ///< surface whose runout the record states
    std::vector<float> kp;           ///< runout value (above 0 given)
    std::vector<std::int16_t> bbkv;  ///< part: grade per dimension; blank: grade per record
    std::vector<std::int16_t> ktkr;  ///< table line of each record
    std::vector<std::int16_t> lhh;   ///< blank: runout base named in each line
    /// Room for n records (and the grades of n dimensions).
    void reserveRecords(int n);
};

struct runout_settings;
/// Takes the runout options of the pre-read for the run.
void setRunoutOptions(StructureContext& ctx, const runout_settings& settings);

/// Completes the runouts of table tab (1 the part, 2 the blank). fullset becomes true when the
/// records cover all dimensions but one (the part's call then returns at once).
void ffbien(StructureContext& ctx, int tab, RunoutTable& t, bool& fullset);

/// The part's records in tree order from the root `bienroot`: records hanging on the root or on
/// reached surfaces keep their order at the front, the others follow as their bases become
/// reachable (reversed where their surface is the one reached); records that never become
/// reachable stay at the end of the list.
void ffbien_order(StructureContext& ctx, RunoutTable& t);

/// Base surface for a blank record on surface s: the root r when s is not the root, else the
/// first candidate surface other than s, else the fallback k when it is not s, else 0.
int get_good_zag_base(StructureContext& ctx, int s, int r, int k, const RunoutList16& c, int n);

/// Radial nominals: every diameter re-based on the axis of its direction (K011 when its chain
/// reaches no axis; K015 when the chain closes on itself).
void ffnomrad(StructureContext& ctx);
/// One common nominal (half the largest non-diameter nominal) for every flat dimension.
void ffnomlin(StructureContext& ctx);
/// The directions of the calculation ordered by their number of dimensions.
void ffdir(StructureContext& ctx);

}  // namespace core
