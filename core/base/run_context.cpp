// core/base/run_context.cpp: creation of a run context.
#include "core/base/run_context.h"

namespace core {

std::unique_ptr<RunContext> make_run_context(std::vector<std::string> argv)
{
    auto ctx = std::make_unique<RunContext>();
    ctx->argv = std::move(argv);
    return ctx;
}

}  // namespace core
