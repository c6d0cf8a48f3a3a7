// core/input/ekvokk_m.h: control-card dimensions of the technology table.
//
// A technology line whose operation carries the control mark is a dimension that a control
// operation measures (or, in the runout pre-pass, a basing error given against a base). The
// technology reader hands each such line to `ekvokk`, which appends it to the control-card
// lists of `com_bin` and, for a measured dimension, to the item list `dimkkseq`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct ReaderContext;

/// One control line as the technology reader decoded it.
struct ControlLine {
    std::int16_t nop = 0, subnop = 0;
    std::int16_t base = 0;
    std::string baseNominal;  ///< runout notation of the base (10)
    std::int16_t nr = 0, kr = 0, dir = 0;
    std::string nominal;  ///< nominal notation (12)
    float bo = 0.0f, ho = 0.0f;
    std::string quality;  ///< quality notation (4)
    std::int16_t rkt = 0, profile = 0;
    std::int16_t line = 0;  ///< line number as the reader counts lines for messages
};

/// Appends the line; `count` receives the new number of control-card dimensions.
void ekvokk(ReaderContext& rc, std::int16_t& count, const ControlLine& l);

/// First and last item of the measured control-card dimensions of direction `dir` whose line
/// lies above `lower` and not above `upper`; 10000 and 0 when there is none.
void ekvokk_get_source_data(const ReaderContext& rc, std::int16_t dir, std::int16_t lower, std::int16_t upper,
                            std::int16_t& first, std::int16_t& last);

/// The 5-character label of control-card dimension k: its type letter, "k" and k.
std::string dimtypectrl(ReaderContext& rc, std::int16_t k);

}  // namespace core
