// model/tvl_const.cpp: translations between the model's codes.
#include "model/tvl_const.h"

namespace tvl {

std::string GetSURFliteralType(int code)
{
    switch (code) {
    case iLV:
    case iLVV: return "ЛВ";
    case iOTV:
    case iOTVV: return "ОТВ";
    case iDOTV: return "ДОТВ";
    case iCEN:
    case iCENN: return "ОСЬ";
    case iDCEN: return "ДОСЬ";
    case iPR:
    case iPRR: return "ПР";
    case iVAL:
    case iVALL:
    case iVALLL: return "ВАЛ";
    case iDVAL: return "ДВАЛ";
    case iSTK: return "СТЫК";
    case iNONESURF: return "ПОВ";
    default: break;
    }
    if (code >= iRB && code <= iPOZ) return std::string(cBIEN);
    return std::string(_STR_UNDEF_);
}

int GetSURFcodeType(std::string_view literal)
{
    struct Row {
        std::string_view lit;
        int code;
    };
    static constexpr Row rows[] = {
        {"ЛВ", iLV},   {"ОТВ", iOTV},  {"ДОТВ", iDOTV}, {"DОТВ", iDOTV}, {"ОСЬ", iCEN},       {"ДОСЬ", iDCEN},
        {"DОСЬ", iDCEN}, {"ПР", iPR},  {"ВАЛ", iVAL},   {"ДВАЛ", iDVAL}, {"DВАЛ", iDVAL},     {"СТЫК", iSTK},
        {"ПОВ", iNONESURF},
    };
    for (const Row& r : rows)
        if (r.lit == literal) return r.code;
    return 0;
}

bool IsWholeItemOfList(std::string_view item, std::string_view list)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == item) return true;
        start = end + 1;
    }
    return false;
}

bool IsSurfCONE_CAT(int n) { return n / 1000 == 1 || n / 1000 == 2; }
bool IsSurfCONE_SPEC(int n) { return n / 1000 == 3; }
int GetSurfCONE_DELTA(int n)
{
    const int c = n / 1000;
    return (c >= 1 && c <= 3) ? c * _cone_step : 0;
}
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
    const long long d = (long long)NR - KR;
    const long long a = d < 0 ? -d : d;
    return a == XTO_DELTA || a == COAT_DELTA;
}
int Get_Dim_XTO_COAT(int NR, int KR)
{
    if (!Is_Dim_XTO_COAT(NR, KR)) return 0;
    return GetXTOorCOATprefFromFullSurfID(NR) + GetXTOorCOATprefFromFullSurfID(KR);
}
std::string get_One_Char_XTO_COAT(int offset)
{
    if (offset == XTO_DELTA) return "C";
    if (offset == COAT_DELTA) return "P";
    return {};
}

float get_Valid_Zmin(float z)
{
    if (z <= r_Zmin_About_Zerro_) return r_Zmin_About_Zerro_;
    if (z >= r_Zmin_Max_) return r_Zmin_Max_;
    return z;
}

int get_Valid_IT(int it)
{
    if (it < 2) return i_IT_MIN_;
    if (it > 16) return i_IT_MAX_;
    return it;
}

bool IsStringRezultHasRedColorWarning(std::string_view line)
{
    for (std::string_view m : _RED_COLOR_WARNINGS_)
        if (line.find(m) != std::string_view::npos) return true;
    return false;
}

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
