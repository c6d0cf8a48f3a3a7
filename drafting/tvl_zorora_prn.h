// drafting/tvl_zorora_prn.h: the character picture of the drafting board that the printed results
// show: every numbered pair drawn with a character of its kind and direction, cone diagonals,
// "*" on every node and the surface numbers, rows joined by "#13".
#pragma once

#include "drafting/tvl_zorora.h"

#include <string>
#include <string_view>

namespace tvl {

constexpr int kPrnRows = 1321;  ///< canvas rows 0..1320
constexpr int kPrnCols = 255;   ///< canvas columns 1..255
inline constexpr std::string_view kPrnLineBreak = "#13";

enum TcharType { c_NORMAL = 0, c_AXE, c_FLAT_BOTTOM, c_XTO, c_COAT, c_CONESIDE, c_CONESIDEDIAG };
enum TlineType { horizLine = 0, vertLine = 1 };

/// The picture text; `coefOption` is the text of option ZORORAPRNCOEF (1.0 when not a number).
/// Pairs of a kind outside the table are reported once each and left out of the picture.
std::string MakeZororaPrnDump(TZororaModel& model, std::string_view coefOption);

}  // namespace tvl
