// core/results/prchema.h: the dimension scheme of one coordinate direction (surfaces in their
// processing stages, numbered vertices of every dimension and allowance) and its Graphviz file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/results/prchema_dot.h"
#include "core/results/results_blocks.h"

namespace core {

/// The scheme step of the pipeline: coordinates, blank rows, stages, vertex order and numbers,
/// allowance-location flags and, with MAKEDOTFILE, the graph file.
void prchem(ResultsContext& rc);

/// The stage numbering of the technological dimensions (`the`, `tke`) and the blank rows.
void prchem_stages(ResultsContext& rc);

/// The first vertex 1..count with the surface and stage; -1 (after E999) when none.
std::int16_t etnew(ResultsContext& rc, std::int16_t count, std::int16_t surface, std::int16_t stage);

/// Allowance label: a double quote, the prefix, the surface, ":", the operation and, when the
/// sub-operation is not 0, "." and it, a double quote.
std::string getzedgename(std::int16_t surface, std::int16_t operation, std::int16_t suboperation,
                         std::string_view prefix);
/// Operation (sub-operation) of the first allowance-index entry of the surface and stage; -1.
std::int16_t getoperforz(const dot_allowance_index& ix, std::int16_t surface, std::int16_t stage);
std::int16_t getoperforzdot(const dot_allowance_index& ix, std::int16_t surface, std::int16_t stage);
/// (operation, stage) of the last row up to the operation that touches the surface; -1 each.
void getoperforctrl(const ResultsContext& rc, std::int16_t surface, std::int16_t operation, std::int16_t& opOut,
                    std::int16_t& stageOut);

/// The whole graph of the direction on the graph-file stream (opened by the caller).
void generatedotforgraphviz(ResultsContext& rc, std::string_view title, std::string_view prefix);

/// Name of the graph file in the work folder: "TIRVELO.GV" in the runout pass, else with the
/// direction digit.
std::string graphFileName(const ResultsContext& rc);

}  // namespace core
