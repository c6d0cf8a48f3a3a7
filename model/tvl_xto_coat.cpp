// model/tvl_xto_coat.cpp: twins and cone variants of surface numbers.
#include "model/tvl_xto_coat.h"

namespace tvl {

// Sorts surface numbers by range and converts between a surface and its twins or cone variants.
// The thousands digit selects the cone category, while the ranges 201 to 399 and 401 to 599 select
// the two twin kinds, so 200, 400 and 600 belong to neither.
bool IsSurfCONE_CAT(int n) { return n / 1000 == 1 || n / 1000 == 2; }
bool IsSurfCONE_SPEC(int n) { return n / 1000 == 3; }
int GetSurfCONE_DELTA(int n)
{
    const int c = n / 1000;
    return (c >= 1 && c <= 3) ? c * _cone_step : 0;
}
// Numbers below 1000, negative ones included, come back unchanged; 2045 gives 45.
int GetSurfNativeCONE(int n) { return n < 1000 ? n : n % 1000; }

bool IsSurfXTOviaDelta(int n) { return n >= 201 && n <= 399; }
bool IsSurfCOATviaDelta(int n) { return n >= 401 && n <= 599; }
bool IsSurfIsXTOorCOATviaDelta(int n) { return IsSurfXTOviaDelta(n) || IsSurfCOATviaDelta(n); }
int GetNativeSurfIDfromXTOorCOAT(int n)
{
    if (IsSurfXTOviaDelta(n)) return n - XTO_DELTA;
    if (IsSurfCOATviaDelta(n)) return n - COAT_DELTA;
    return 0;
}
int GetNativeSurfIDfromXTOorCOATorClearID(int n)
{
    return IsSurfIsXTOorCOATviaDelta(n) ? GetNativeSurfIDfromXTOorCOAT(n) : n;
}
int GetXTOorCOATprefFromFullSurfID(int n)
{
    if (IsSurfXTOviaDelta(n)) return XTO_DELTA;
    if (IsSurfCOATviaDelta(n)) return COAT_DELTA;
    return 0;
}
bool Is_Dim_XTO_COAT(int NR, int KR)
{
    // Widened first, because the difference of two ints can leave the int range.
    const long long d = (long long)NR - KR;
    const long long a = d < 0 ? -d : d;
    return a == XTO_DELTA || a == COAT_DELTA;
}
int Get_Dim_XTO_COAT(int NR, int KR)
{
    if (!Is_Dim_XTO_COAT(NR, KR)) return 0;
    // Sums the offsets of both ends: 205 and 5 give 200 + 0.
    return GetXTOorCOATprefFromFullSurfID(NR) + GetXTOorCOATprefFromFullSurfID(KR);
}
std::string get_One_Char_XTO_COAT(int offset)
{
    if (offset == XTO_DELTA) return "C";
    if (offset == COAT_DELTA) return "P";
    return {};
}

}  // namespace tvl
