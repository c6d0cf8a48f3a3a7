// board/tests/ktm_cad_names.h: the operation names the program's board takes from the CAD link
// (the main window hands them over as the board's ports).
#pragma once

#include <string>

#include "cadlink/tvl_cad_utils.h"

namespace ktmtest {

inline std::string cadOperationAlias(const std::string& oper) { return tvl::cad::getOperationAliasShortName(oper); }
inline std::string cadDrawingNamePostfix(const std::string& oper)
{
    return tvl::cad::GetCADfileAliasPostfixViaOper(oper);
}

}  // namespace ktmtest
