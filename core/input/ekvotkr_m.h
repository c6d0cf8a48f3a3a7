// core/input/ekvotkr_m.h: the drawing-dimension table reader of one direction.
//
// Reads "TIRVELO.TKR" for the direction in `currentdirection`: the first pass writes the graph
// file of the unchecked drawing graph; the second finds the direction's root line, checks and
// decodes every dimension line (nominal notations, tolerance fields through the norm tables,
// layers, halved diameters), tests and orders the drawing graph, gives the free dimensions their
// tolerances, saves the drawing dimension items of the sketches and writes one line per
// dimension into "TIRVELO.DIM".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace core {

struct ReaderContext;
struct RunContext;

/// The surface kinds of the type codes of a table's lines, as ffzls gives them: a code that is
/// a kind is decoded once and remembered by its four bytes (the kind is a function of those
/// alone, so an entry never goes stale); any other code goes through ffzls at every line, for
/// its message. With the debug trace on every line goes through ffzls (which traces it).
class SurfaceKinds {
public:
    /// As ffzls(ctx, code, endSurface, row, kind, column).
    void find(RunContext& ctx, std::string_view code, std::int16_t endSurface, std::int16_t row, std::int16_t& kind,
              std::int16_t column);

private:
    struct Known {
        std::uint32_t code = 0;  ///< the code's four bytes (blank-padded)
        std::int16_t kind = 0;
    };
    std::array<Known, 32> known_{};  ///< more codes than kinds; further ones are decoded each time
    std::size_t size_ = 0;
};

/// Whether a nominal notation marks a runout (what isitbien_sign_in_dim_nom answers, without
/// the texts it makes): a Latin B or b, or a Cyrillic Be, in its first 12 characters.
bool has_runout_sign(std::string_view nominal);

/// `print`: the input data may be printed into the report (option PRINDAN decides).
void ekvotkr(ReaderContext& rc, bool print);

}  // namespace core
