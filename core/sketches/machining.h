// core/sketches/machining.h: machining sets and the sequences of a contour per operation.
//
// The machining list (which surface each technological dimension machines, from which base, in
// which operation), the surfaces of a contour that exist at an operation, the surfaces of the
// operation missing from it, the test of a too-short sequence against the main contour, and the
// marks of the machined surfaces on an operation sketch.
#pragma once

#include <cstdint>

#include "core/sketches/contourdefs.h"

namespace core {

/// Appends the technology rows of the current direction to the machining list (rows of the
/// operation first in `operationSeq` are passed over) and sorts `operationSeq` by absolute value.
void generatemachiningset(SketchRun& s);

/// The surfaces of `surfSeq` (real surfaces, in order) that exist at the operation.
void makeoperseq(SketchRun& s, std::int16_t oper, SurfSeqList& seq, std::int16_t& n);
/// Appends the surfaces named up to the operation that the sequence lacks.
void makeopernotctr(SketchRun& s, std::int16_t oper, SurfSeqList& seq, std::int16_t& n);
/// True when the short sequence belongs to contour 1 at the operation (or its last surface
/// missing from contour 1 is an axis, or it is empty).
bool isitinmaincontourset(SketchRun& s, std::int16_t oper, const SurfSeqList& seq, std::int16_t n);
/// Marks the items of `surfSeq` that the operation machines.
void setmachiningsurfbold(SketchRun& s, std::int16_t oper);

void save_surfseq_contour(sketchdefs& cd);
void rest_surfseq_contour(sketchdefs& cd);

/// The native surface of a heat-treated (201..399) or coated (401..599) twin.
void reconvertxtocoating(std::int16_t& surf);

}  // namespace core
