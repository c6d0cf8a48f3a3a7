// core/sketches/sketch_placement.cpp: entry points of the dimension placement and the canvas.
//
// Neither step is part of this build of the core yet: both report it with the coded message of
// a missing step and stop the run, so no sketch goes out with dimensions or a print invented.
#include "core/sketches/sketch_placement.h"

#include "core/control/dimsolv.h"
#include "core/control/run_context.h"

namespace core {

template <class Items, class Dims>
void makedimensions(SketchRun& s, Items&, std::int16_t, Dims&, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "makedimensions", 9101);
}

template <class Items>
void drawdetailoncanvas(SketchRun& s, Items&, std::int16_t, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "drawdetailoncanvas", 9111);
}

template void makedimensions<ItemTable, FixedArray<Tdim_item, 1, kDimDetailMax>>(
    SketchRun&, ItemTable&, std::int16_t, FixedArray<Tdim_item, 1, kDimDetailMax>&, std::int16_t,
    std::int16_t);
template void makedimensions<FixedArray<contour_item, 1, kOperItemMax>, FixedArray<Tdim_item, 1, kDimTechMax>>(
    SketchRun&, FixedArray<contour_item, 1, kOperItemMax>&, std::int16_t,
    FixedArray<Tdim_item, 1, kDimTechMax>&, std::int16_t, std::int16_t);
template void drawdetailoncanvas<ItemTable>(SketchRun&, ItemTable&, std::int16_t, std::int16_t,
                                            std::int16_t);
template void drawdetailoncanvas<FixedArray<contour_item, 1, kOperItemMax>>(
    SketchRun&, FixedArray<contour_item, 1, kOperItemMax>&, std::int16_t, std::int16_t, std::int16_t);

}  // namespace core
