// model/tvl_const.cpp: translations between the model's codes.
#include "model/tvl_const.h"

namespace tvl {

// Stateless lookups and range clamps built on the header's constants. Variant codes share the
// literal of their base type, so a trip to text and back loses the variant: 9 gives "ЛВ", which
// reads back as 1.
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
    // Codes 15 to 25 all collapse into one runout literal, so the text no longer tells which
    // runout it was.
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
        {"ЛВ", iLV},     {"ОТВ", iOTV},   {"ДОТВ", iDOTV},    {"DОТВ", iDOTV}, {"ОСЬ", iCEN},
        {"ДОСЬ", iDCEN}, {"DОСЬ", iDCEN}, {"ПР", iPR},        {"ВАЛ", iVAL},   {"ДВАЛ", iDVAL},
        {"DВАЛ", iDVAL}, {"СТЫК", iSTK},  {"ПОВ", iNONESURF},
    };
    for (const Row& r : rows)
        if (r.lit == literal) return r.code;
    // Zero is free to mean "no match" because surface codes start at 1.
    return 0;
}

bool IsWholeItemOfList(std::string_view item, std::string_view list)
{
    std::size_t start = 0;
    // The "<=" admits one last empty item, so an empty item matches an empty list or one ending in
    // a comma; without a further comma, start becomes size + 1 and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == item) return true;
        start = end + 1;
    }
    return false;
}

float get_Valid_Zmin(float z)
{
    // Zero and negative input become 0.0001, so the allowance stays positive.
    if (z <= r_Zmin_About_Zerro_) return r_Zmin_About_Zerro_;
    if (z >= r_Zmin_Max_) return r_Zmin_Max_;
    return z;
}

int get_Valid_IT(int it)
{
    // Grades 2 to 16 pass unchanged; 0 gives 1 and 20 gives 17.
    if (it < 2) return i_IT_MIN_;
    if (it > 16) return i_IT_MAX_;
    return it;
}

bool IsStringRezultHasRedColorWarning(std::string_view line)
{
    // This is a substring search, so "W4001" matches too.
    for (std::string_view m : _RED_COLOR_WARNINGS_)
        if (line.find(m) != std::string_view::npos) return true;
    return false;
}

}  // namespace tvl
