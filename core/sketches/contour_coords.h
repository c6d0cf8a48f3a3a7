// core/sketches/contour_coords.h: the contour items of one surface sequence with coordinates.
//
// makecoord_mirror_extaxe checks a contour's surface sequence, works out the corner between
// every two neighbouring surfaces from the drawing's surface coordinates, gives each surface its
// segment, closes the outline, places the axis of a complex contour, and adds the extension
// lines to the axis and the mirrored half. The result replaces `surfSeq` / `surfSeqSize`.
#pragma once

#include <cstdint>

#include "core/sketches/contourdefs.h"

namespace core {

/// Core command that only checks sequences (building the processing stages).
inline constexpr std::int16_t kCommandBuildStages = 3;

/// `seq`: surface numbers ended by the first 0 (a negative first number asks for a mirror);
/// `oper`: -1000 the part drawing, 0 the plan check, else the operation.
void makecoord_mirror_extaxe(SketchRun& s, std::int16_t contour, const SurfSeqList& seq, std::int16_t oper);

/// Step from a surface to its neighbour at the end with the smaller coordinate: -1, 0 or +1.
std::int32_t to_or_from_axe(const contour_item& item);

/// The extension lines from the faces to the axis (item 1) of `surfSeq`.
void add_axis_extension_lines(SketchRun& s);
/// Copies items 2..n mirrored about the axis item.
void add_mirrored_half(SketchRun& s);

}  // namespace core
