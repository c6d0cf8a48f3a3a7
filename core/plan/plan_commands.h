// core/plan/plan_commands.h: the command sequences of the stage-plan commands: command 3
// builds the plan and writes "TIRVELO.PLN"; commands 4 and 5 read it back and generate
// "TIRVELO.TTP", after which the run goes on as command 0 on that table.
//
// Per direction the sequences need steps of other subsystems (the drawing-table reader, the
// surface coordinates and their saver, the technology-table reader, the contour builder). They
// are reached through `PlanCommandSteps`; the default steps stop the run with a clear message
// while this build does not have them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/plan/planet.h"

namespace core {

struct RunContext;
struct finddbf_state;

struct PlanCommandSteps {
    /// Reads the drawing table of the direction (print off), computes the surface coordinates
    /// and saves the part's surface items (`detailsurfit`: surface, kind, grade, coordinate).
    std::function<void(RunContext&, tvl_preread&, planet&, std::int16_t direction)> read_drawing;
    /// Reads the technology table of the direction into `com_ttr`.
    std::function<void(RunContext&, tvl_preread&, planet&, std::int16_t direction)> read_technology;
    /// Builds the contours of the part and the plan's surface sequence (`planet::ctr`).
    std::function<void(RunContext&, tvl_preread&, planet&)> make_part_contours;
};

/// The steps of this build: each stops the run (ESYS) as not available yet.
PlanCommandSteps default_plan_command_steps();

/// Command 3, with the options as the options reader left them. `flag` is 1 when PLAN_USETTRZAG is 0 (the blank from the drawing only).
void make_plan_pln(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl, const nvx_options& opts,
                   std::int32_t flag, const PlanCommandSteps& steps = default_plan_command_steps());
/// Commands 4 and 5, up to the generated technology table and the plan warnings; the caller
/// then switches the technology file to "TIRVELO.TTP" and runs the calculation as command 0.
void load_plan_pln(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl, const nvx_options& opts,
                   std::int32_t flag, const PlanCommandSteps& steps = default_plan_command_steps());

}  // namespace core
