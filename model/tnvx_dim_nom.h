// model/tnvx_dim_nom.h: cleaning of a nominal read from a project file by the dimension chains.
#pragma once

#include <string>
#include <string_view>

namespace tvl {

/// The nominal trimmed, with every byte removed that is not "+", "-", "." or a digit.
std::string Clear_TKR_Nom(std::string_view sNOM);

}  // namespace tvl
