// core/input/ekvotkr_m.h: the drawing-dimension table reader of one direction.
//
// Reads "TIRVELO.TKR" for the direction in `currentdirection`: the first pass writes the graph
// file of the unchecked drawing graph; the second finds the direction's root line, checks and
// decodes every dimension line (nominal notations, tolerance fields through the norm tables,
// layers, halved diameters), tests and orders the drawing graph, gives the free dimensions their
// tolerances, saves the drawing dimension items of the sketches and writes one line per
// dimension into "TIRVELO.DIM".
#pragma once

namespace core {

struct ReaderContext;

/// `print`: the input data may be printed into the report (option PRINDAN decides).
void ekvotkr(ReaderContext& rc, bool print);

}  // namespace core
