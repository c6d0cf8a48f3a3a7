// core/structure/sortth.cpp: ordering of the technological dimensions of a direction.
#include "core/structure/sortth.h"

#include "core/control/dimsolv.h"

namespace core {

void sortth(RunContext& ctx) { step_not_available(ctx, "sortth", 0); }

}  // namespace core
