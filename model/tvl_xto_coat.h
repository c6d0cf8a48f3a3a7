// model/tvl_xto_coat.h: surface numbers of heat-treated (+200) and coated (+400) twins and of cone
// sides (+1000, +2000, +3000), and the dimensions that join a surface with its twin.
#pragma once

#include "model/tvl_const.h"

#include <string>

namespace tvl {

bool IsSurfCONE_CAT(int n);
bool IsSurfCONE_SPEC(int n);
int GetSurfCONE_DELTA(int n);
int GetSurfNativeCONE(int n);
bool IsSurfXTOviaDelta(int n);
bool IsSurfCOATviaDelta(int n);
bool IsSurfIsXTOorCOATviaDelta(int n);
/// n - 200 for a heat-treated twin, n - 400 for a coated twin, else 0.
int GetNativeSurfIDfromXTOorCOAT(int n);
/// As above, but any other number comes back unchanged.
int GetNativeSurfIDfromXTOorCOATorClearID(int n);
int GetXTOorCOATprefFromFullSurfID(int n);
bool Is_Dim_XTO_COAT(int NR, int KR);
int Get_Dim_XTO_COAT(int NR, int KR);
/// 200 gives "C", 400 gives "P", anything else "".
std::string get_One_Char_XTO_COAT(int offset);

}  // namespace tvl
