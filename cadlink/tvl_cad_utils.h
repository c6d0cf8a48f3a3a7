// cadlink/tvl_cad_utils.h: operation numbers to CAD drawing name parts and back, and the
// display names of operations.
#pragma once

#include <string>
#include <string_view>

namespace tvl::cad {

/// The operation text of a drawing name in the four-digit form ("0010", "-0010", "-1000").
std::string getOperFromTVLxProjectName(std::string_view fName);
/// The project root name of a drawing name (file name only, without folder and extension).
std::string getRootTVLxProjectName(std::string_view fName);
/// `sOper` padded on the left with "0" to four characters.
std::string Get_0000_added_oper(std::string_view sOper);
std::string GetCADfileAliasPostfixViaOper(std::string_view sOper = "-1000");
std::string getOperationAliasShortName(std::string_view sOper);
std::string getOperationAliasCosmeticName(std::string_view sOper);
/// A blank before every `range` characters counted from the end ("1234567" -> "1 234 567").
std::string GetStrWithBlank(std::string_view srcStr, int range = 3);

}  // namespace tvl::cad
