// core/sketches/contour_drivers.h: the part sketch and the operation sketches of a run.
//
// makeallcontoursondetail builds the part's contours from the contour sequences of the options,
// collects the drawing surfaces on no contour, fixes extents, scale and frame, and writes the
// part portion of "TIRVELO.CTR" (and, with DIM_MAKE, its dimensions to "TIRVELO.DIM").
// makealltechnologicalcontours stages every contour per operation in "TIRVELO-<d>.TMP", then
// gathers each operation's portion into "TIRVELO.CTR" with its dimensions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/sketches/contourdefs.h"

namespace core {

void makeallcontoursondetail(SketchRun& s, std::int16_t contour_draw, std::int16_t dim_draw);
void makealltechnologicalcontours(SketchRun& s, std::int16_t contour_draw, std::int16_t dim_draw);

/// Result of reading a contour sequence text.
struct ParsedSequence {
    SurfSeqList seq{"surfSeq_sID"};        ///< numbers with their signs, the rest 0
    std::int16_t size = 0;                 ///< leading non-zero entries
    std::vector<std::int16_t> cone_sides;  ///< numbers marked with "+", in order
    bool error = false;                    ///< a number (or a cone-side number) does not read
    std::string text;                      ///< the text as read: "@" tail and blanks removed
};
/// Reads one contour sequence (the part after "@" and every blank are ignored; "+" marks a
/// cone side; an empty field or a 0 ends the sequence).
ParsedSequence parse_contour_sequence(std::string_view text);

/// Extra message lines of a sequence text: 81 characters a line, (length div 80) + 1 lines.
std::vector<std::string> sequence_text_lines(std::string_view text);

/// Operation label of the progress lines: "K" and 4 digits for a control operation, else 5.
std::string operation_label(std::int16_t oper);

}  // namespace core
