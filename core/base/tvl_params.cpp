// core/base/tvl_params.cpp: initial values of the run parameters.
#include "core/base/tvl_params.h"

#include "core/base/codepage.h"

namespace core {

tvl_params::tvl_params()
{
    for (int k = 0; k < kCommandCount; ++k) nvx_cmd_name[k] = fit(cp866(kCommandNamesUtf8[k]), kCommandNameLen);
    systemversion = fit("A'TIRVELO-Q 2026 " TVL_VERSION, 80);
}

}  // namespace core
