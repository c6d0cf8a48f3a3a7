// core/structure/optgk_m.h: preparation of the two dimension graphs of one coordinate direction
// for the optimisation: the first operation and the root base, tails of the T-graph edges as
// vertices, coordinates, the T-edge weights, the KZ-graph of drawing dimensions and allowances
// with its weights, and the connectivity check of the blank's dimensions.
#pragma once

#include "core/structure/structure_blocks.h"

#include <cstdint>
#include <string_view>

namespace core {

/// Below this a tolerance counts as not given (taken from the norm tables).
inline constexpr float kToleranceEpsilon = 1e-6f;
/// Smallest nominal of a tolerance query.
inline constexpr float kMinQueryNominal = 0.01f;

/// Whether `text` occurs in `line` (line.find(text) != npos), found by the last non-blank byte of
/// the text, which repeats less along a line of labels than their common first letters.
bool occursInLine(std::string_view line, std::string_view text);

/// What the T-graph listing keeps of the extra line it writes labels to, to answer whether the
/// line holds a label without searching it. The line starts blank and takes labels of ten bytes
/// (four and six blanks) five columns apart, each written over the blanks of the one before.
/// A packed label (one to four bytes that are not blank, then blanks) followed by six blanks
/// then occurs in the line, while every label written to it is packed, only at the end of the
/// last one: its text needs six blanks after its last byte that is not blank, and only the last
/// label has more than four blanks after it.
class LabelLine {
public:
    /// Whether `line` holds `label`, as occursInLine(line, label) finds it. The line is written
    /// only as above, each label recorded with put, and reaches at least 13 bytes past the start
    /// of the last label written (where a label found at its end ends at the latest).
    bool holds(std::string_view line, std::string_view label) const;
    /// Records that `label` was written to the line.
    void put(std::string_view label);

private:
    /// The bytes of a packed label of ten that are not blank (0 for a label not packed); its
    /// first four bytes as a word in `head` (the first the lowest).
    static std::size_t packedLength(std::string_view label, std::uint32_t& head);
    bool packed_ = true;          ///< every label written is packed
    std::uint32_t last_ = 0;      ///< the first four bytes of the last label written, as a word
    std::size_t lastLength_ = 0;  ///< the bytes of it that are not blank
};

/// Runs the preparation (see the file comment) on the blocks of ctx.
void optgk(StructureContext& ctx);

}  // namespace core
