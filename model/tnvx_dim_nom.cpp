// model/tnvx_dim_nom.cpp: nominal cleaning.
#include "model/tnvx_dim_nom.h"

namespace tvl {

// Filters a nominal byte by byte, keeping the order, so "62,5 H7" becomes "6257"; text with
// nothing to keep gives an empty string.
std::string Clear_TKR_Nom(std::string_view sNOM)
{
    std::size_t b = 0, e = sNOM.size();
    while (b < e && sNOM[b] == ' ') ++b;
    while (e > b && sNOM[e - 1] == ' ') --e;
    std::string out;
    for (char c : sNOM.substr(b, e - b))
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) out.push_back(c);
    return out;
}

}  // namespace tvl
