// cadlink/tvl_cad_utils.cpp: names of CAD drawings and operations.
#include "cadlink/tvl_cad_utils.h"
#include "servicebase/tvl_text.h"

#include <charconv>
#include <filesystem>

namespace tvl::cad {

namespace {

// Reads operation numbers from drawing file names and turns them into name suffixes and display
// texts. The number is looked for after the last underscore, and a closing K marks a negative one;
// "-1000" stands for the main drawing, which has no suffix. The name parsers rely on isInt, which
// accepts a text only if the whole of it is a number.
bool isInt(std::string_view s, long& v)
{
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string nameNoExt(std::string_view fName) { return std::filesystem::path(std::string(fName)).stem().string(); }

}  // namespace

std::string getOperFromTVLxProjectName(std::string_view fName)
{
    const std::string name = nameNoExt(fName);
    std::size_t p = name.rfind('_');
    if (p == std::string::npos) return "-1000";
    long v = 0;
    if (!isInt(name.substr(p + 1, 4), v)) return "-1000";
    // One character more than the number is taken, to tell the two forms apart: "part_0010" gives
    // "0010" and "part_0010K" gives "-0010". A longer tail without the closing K falls back to
    // "-1000".
    std::string tail = name.substr(p + 1, 5);
    if (tail.size() == 4) return tail;
    if (!name.empty() && name.back() == 'K') return "-" + tail.substr(0, 4);
    return "-1000";
}

std::string getRootTVLxProjectName(std::string_view fName)
{
    const std::string name = nameNoExt(fName);
    std::size_t p = name.rfind('_');
    if (p == std::string::npos) return name;
    long v = 0;
    if (!isInt(name.substr(p + 1, 4), v)) return name;
    if (name.size() - p - 1 == 4 || name.back() == 'K') return name.substr(0, p);
    return name;
}

std::string Get_0000_added_oper(std::string_view sOper)
{
    std::string s(sOper);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return s;
}

std::string getOperationAliasShortName(std::string_view sOper)
{
    if (sOper == "-1000" || sOper.empty()) return "Чертеж";
    // "-10" loses its minus, is padded and becomes "0010K".
    if (sOper.front() == '-') return Get_0000_added_oper(sOper.substr(1)) + "K";
    return Get_0000_added_oper(sOper);
}

std::string GetCADfileAliasPostfixViaOper(std::string_view sOper)
{
    if (sOper == "-1000") return {};
    return "_" + getOperationAliasShortName(sOper);
}

std::string getOperationAliasCosmeticName(std::string_view sOper)
{
    if (sOper == "-1000") return "Чертеж";
    if (sOper == "-2000") return "Список опер.";
    long n = 0;
    // Blank or non-numeric text counts as 0 and so ends up as "Заготовка".
    if (!isInt(std::string(tvl::trimSpaces(sOper)), n)) n = 0;
    if (n > 0) return "Оп. " + std::string(sOper);
    if (n < 0) return "Оп. " + std::to_string(-n) + "K";
    return "Заготовка";
}

std::string GetStrWithBlank(std::string_view srcStr, int range)
{
    std::string out;
    int k = 0;
    for (std::size_t i = srcStr.size(); i-- > 0;) {
        // Building from the end puts a blank before a full first group too: "123456" gives " 123
        // 456".
        out.insert(out.begin(), srcStr[i]);
        if (++k == range) {
            out.insert(out.begin(), ' ');
            k = 0;
        }
    }
    return out;
}

}  // namespace tvl::cad
