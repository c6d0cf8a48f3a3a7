// core/control/main.cpp: entry of the calculation core dimsolv-Q.
#include <string>
#include <vector>

#include "core/control/dimsolv.h"
#include "core/base/run_context.h"

int main(int argc, char** argv)
{
    auto ctx = core::make_run_context(std::vector<std::string>(argv, argv + argc));
    return core::dimsolv(*ctx);
}
