// core/results/results_blocks.cpp: the results context and the defaults of its neighbours (the tolerance
// calculation's routines; a stop for each neighbour the run control must hand over).
#include "core/results/results_blocks.h"

#include <algorithm>

#include "core/base/run_stop.h"
#include "core/base/run_context.h"
#include "core/structure/checkturningsurfs.h"
#include "core/structure/normend_m.h"
#include "core/structure/tmnnn_m.h"

namespace core {

// The core:: qualifier is needed here and in the forwarders below: inside the class the member
// hides the free function of the same name.
void ResultsNeighbours::tmnnn(ResultsContext& rc) { core::tmnnn(rc.sc); }

int ResultsNeighbours::issurfturningbeforeorexistinzag(ResultsContext& rc, int i, int s)
{
    return core::issurfturningbeforeorexistinzag(rc.sc, i, s);
}

float ResultsNeighbours::get_gauss_sum_via_tmr_bo_ho(ResultsContext& rc, int it, int chain)
{
    // The limits come from a11 and a12 of the shared ttr01 block, so the result follows what they
    // hold at the moment of the call.
    return core::get_gauss_sum_via_tmr_bo_ho(rc.sc, it, chain, rc.sc.ttr01.a11, rc.sc.ttr01.a12);
}

void ResultsNeighbours::gennomerr(ResultsContext& rc, int chain, char mark)
{
    core::gennomerr(rc.sc, rc.sc.area.normal, rc.sc.simq.simqnom, 0, chain, mark);
}

std::string ResultsNeighbours::dimtypectrl(ResultsContext& rc, int)
{
    // No return statement follows, so this call must not come back; the stops below rely on the
    // same.
    step_not_available(rc.run, "dimtypectrl", "printrez");
}

float ResultsNeighbours::savedetailcoord(ResultsContext& rc)
{
    step_not_available(rc.run, "savedetailcoord", "printrez");
}

void ResultsNeighbours::savetechnologicaldata_i(ResultsContext& rc, const TechDimItem&)
{
    step_not_available(rc.run, "savetechnologicaldata_i", "printrez");
}

std::vector<MetrixDrawingDim> ResultsNeighbours::drawingDimItems(ResultsContext& rc)
{
    // The step name given here and in the next two stops differs from the method's name, so search
    // for the quoted text.
    step_not_available(rc.run, "dimdetailseq", "printrez");
}

std::vector<MetrixSurface> ResultsNeighbours::detailSurfaces(ResultsContext& rc)
{
    step_not_available(rc.run, "detailsurfit", "printrez");
}

float ResultsNeighbours::dimDist(ResultsContext& rc) { step_not_available(rc.run, "dim_dist", "printrez"); }
// Unlike its neighbours this default lets the run go on: the empty value has stage 0, meaning no
// plan.
ResultsNeighbours::PlanStage ResultsNeighbours::planStage(ResultsContext&, int) { return {}; }

// Only references are kept, so s and n must outlive the context.
ResultsContext::ResultsContext(StructureContext& s, ResultsNeighbours& n) : sc(s), run(s.run), nb(n) {}

std::unique_ptr<ResultsContext> makeResultsContext(StructureContext& s, ResultsNeighbours& n)
{
    return std::make_unique<ResultsContext>(s, n);
}

bool isConeCatErased(const ResultsContext& rc, std::int16_t s)
{
    // An empty list gives false for every surface, and duplicates do no harm; with 12 and 40
    // listed, 40 gives true and 7 false.
    return std::find(rc.cone_cat_erased_surf.begin(), rc.cone_cat_erased_surf.end(), s) !=
           rc.cone_cat_erased_surf.end();
}

}  // namespace core
