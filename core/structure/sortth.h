// core/structure/sortth.h: ordering of the technological dimensions of a direction.
#pragma once

namespace core {

struct RunContext;

/// Orders the technological dimensions of the current direction (walk from the root, runout
/// calculation of the blank). This build has no ordering step yet: the run stops with the
/// core's "step not available" message.
void sortth(RunContext& ctx);

}  // namespace core
