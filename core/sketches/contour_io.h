// core/sketches/contour_io.h: the core's writer and reader of contour-file portions.
//
// writeitempartcontourtofile writes one portion (header and one line per item), closing the
// main contour at the part's axis and marking cone sides first; the two appenders add the lines
// of the surfaces on no contour; readitempartcontourfile reads one operation's portion back
// from a per-contour file "TIRVELO-<d>.TMP".
#pragma once

#include <cstdint>
#include <string>

#include "core/sketches/contourdefs.h"

namespace core {

inline constexpr int kUnitCtr = 201;
inline constexpr int kUnitTmpWrite = 202;
inline constexpr int kUnitTmpRead = 203;

/// Writes one portion of `n` items (changed in place: axis closing, cone-side bits) with
/// `extra` more lines counted in its header.
template <class Items>
void writeitempartcontourtofile(SketchRun& s, Items& items, std::int16_t n, std::int16_t extra, int unit,
                                std::int16_t oper);

/// Appends the lines of the surfaces on no contour that exist at the operation.
void appendtechoitempartnotcontoursurfstofile(SketchRun& s, const SurfSeqList& surfs, const SurfSeqList& dirs,
                                              std::int16_t count, int unit, std::int16_t oper);
/// Appends the lines of the part's surfaces on no contour (attribute 1).
void appenddetail_notcontoursurfstofile(SketchRun& s, const SurfSeqList& surfs, const SurfSeqList& dirs,
                                        std::int16_t count, int unit, std::int16_t oper);

/// Reads the portion of `oper` from the file into items from position `from` on; the count is
/// 0 when the file holds none (a missing file reads as empty). A following call for the same
/// file goes on after the portion found.
template <class Items>
void readitempartcontourfile(SketchRun& s, const std::string& file, std::int16_t oper, Items& items, long from,
                             std::int16_t& count);

}  // namespace core
