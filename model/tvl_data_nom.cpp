// model/tvl_data_nom.cpp: the notation of dimension nominals and names.
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_text.h"

#include <charconv>
#include <cmath>

namespace tvl {

namespace {

// Reads and writes the notation of dimension texts: it finds a type code from a leading letter or
// sign, adds or strips such signs, splits a name from its value at '=' and parts a nominal from
// its tolerance field. Texts are handled as UTF-8 bytes, with case folded for ASCII letters only,
// and nothing is kept between calls. The single-sign Clear_ functions share removeAll. Two
// functions at the end work on numbers instead, turning a segment into a direction code and a
// surface type into a signed factor.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Takes the length from the lead byte alone: 0xD0 gives 2. A stray continuation byte counts as 1,
// so a caller stepping by this length always moves on.
std::size_t utf8Len(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

std::string_view firstChar(std::string_view s)
{
    // The length is capped at the text's end, so a character cut short cannot reach past it. The
    // result is a view into the caller's text.
    return s.empty() ? s : s.substr(0, std::min(utf8Len((unsigned char)s[0]), s.size()));
}

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

/// Removes every occurrence of the ASCII letter (in either case) or of the sign.
std::string removeAll(std::string_view s, std::string_view what, bool eitherCase)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // Case is ignored only for a one-byte sign; a longer one must match byte for byte below.
        if (what.size() == 1 && eitherCase && upperAscii(s[i]) == upperAscii(what[0])) {
            ++i;
            continue;
        }
        // The loop advances by the length of the sign, so the sign must not be empty.
        if (s.substr(i, what.size()) == what) {
            i += what.size();
            continue;
        }
        out.push_back(s[i]);
        ++i;
    }
    return out;
}

}  // namespace

// Empty text and unknown first characters count as d_L; "=5" and "T5" both give d_T.
int Get_DimTypeCode_Via_First_Char(std::string_view s)
{
    const std::string_view t = tvl::trimSpaces(s);
    if (t.empty()) return d_L;
    // Compared as a whole character before the switch, which looks at a single byte.
    if (firstChar(t) == _DIAM_) return d_D;
    switch (upperAscii(t[0])) {
    case '=':
    case 'T': return d_T;
    case 'C': return d_C;
    case 'D': return d_D;
    case 'L': return d_L;
    case 'P': return d_P;
    case 'R': return d_R;
    default: return d_L;
    }
}

// Gives back one letter per type, so a text read from "=" comes back as "T"; every unlisted code
// becomes "L".
std::string Get_DimFirst_Via_Type_CharCode(int type)
{
    switch (type) {
    case d_D: return "D";
    case d_R: return "R";
    case d_T: return "T";
    case d_C: return "C";
    case d_P: return "P";
    default: return "L";
    }
}

// Differs from Get_DimFirst_Via_Type_CharCode in two cases: d_D gives the diameter sign rather
// than "D", and d_L or an unlisted type gives no text at all.
std::string Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(int type)
{
    switch (type) {
    case d_D: return std::string(_DIAM_);
    case d_R: return "R";
    case d_T: return "T";
    case d_C: return "C";
    case d_P: return "P";
    default: return {};
    }
}

bool IsItDimTypeBIEN(int type) { return type == d_BIEN || type == d_NUBIEN; }

bool IsItBien_SIGN_in_DIM_NOM(std::string_view s)
{
    // Cyrillic characters are sought as a byte sequence, the Latin letter in either case; both
    // count anywhere in the text, not just at its start.
    if (contains(s, _BIEN_CHARS_RU_)) return true;
    for (char c : s)
        if (upperAscii(c) == 'B') return true;
    return false;
}

std::string GetDimTypePrefix(std::string_view sNom)
{
    if (sNom.empty()) return {};
    if (_dim_type_.find(sNom[0]) != std::string_view::npos) return std::string(1, sNom[0]);
    // Without a leading type character the whole text comes back, where GetOnlyDimTypePrefixOrBien
    // would give "b" or nothing.
    return std::string(sNom);
}

std::string GetOnlyDimTypePrefixOrBien(std::string_view sNom)
{
    if (sNom.empty()) return {};
    if (_dim_type_.find(sNom[0]) != std::string_view::npos) return std::string(1, sNom[0]);
    if (sNom[0] == 'b' || sNom[0] == 'B') return "b";
    return {};
}

// The first match in the order D, R, T, C, P decides, wherever it stands in the prefix, and only
// capitals count. Prefix "=" with "10" gives "T10"; a prefix with none of these signs leaves the
// nominal as it is.
std::string Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char(std::string_view sPrefix, std::string_view sNom)
{
    if (sPrefix.empty()) return std::string(sNom);
    if (contains(sPrefix, "D") || contains(sPrefix, _DIAM_)) return std::string(_DIAM_) + std::string(sNom);
    if (contains(sPrefix, "R")) return "R" + std::string(sNom);
    if (contains(sPrefix, "T") || contains(sPrefix, "=")) return "T" + std::string(sNom);
    if (contains(sPrefix, "C")) return "C" + std::string(sNom);
    if (contains(sPrefix, "P")) return "P" + std::string(sNom);
    return std::string(sNom);
}

// Knows only diameter and radius: prefix "T" with "10" gives plain "10", where the fuller function
// above gives "T10".
std::string Get_DimNom_With_DIAM_RAD_Char(std::string_view sPrefix, std::string_view sNom)
{
    if (sPrefix.empty()) return std::string(sNom);
    if (contains(sPrefix, "D") || contains(sPrefix, _DIAM_)) return std::string(_DIAM_) + std::string(sNom);
    if (contains(sPrefix, "R")) return "R" + std::string(sNom);
    return std::string(sNom);
}

bool Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char(std::string_view s)
{
    if (s.empty()) return false;
    return contains(s, "D") || contains(s, _DIAM_) || contains(s, "R") || contains(s, "T") || contains(s, "=");
}

std::string Clear_DimType_TTR_char(std::string_view s)
{
    const std::string_view t = tvl::trimSpaces(s);
    if (t.empty() || dimTypeChars.find(t[0]) == std::string_view::npos) return std::string(t);
    // Every occurrence of the leading character goes, in either case: if 'R' is among
    // dimTypeChars, "R5r2" becomes "52".
    return removeAll(t, t.substr(0, 1), true);
}

std::string Replace_DIAM_Char_to_D(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, _DIAM_.size()) == _DIAM_) {
            out.push_back('D');
            i += _DIAM_.size();
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}
std::string Clear_DIAM_Char(std::string_view s) { return removeAll(s, _DIAM_, false); }
std::string Clear_D_Char(std::string_view s) { return removeAll(s, "D", true); }
std::string Clear_RAD_Char(std::string_view s) { return removeAll(s, "R", true); }
std::string Clear_SIMM_T_Char(std::string_view s) { return removeAll(s, "T", true); }
std::string Clear_SIMM_Char(std::string_view s) { return removeAll(s, "=", true); }
std::string Clear_XTO_Char(std::string_view s) { return removeAll(s, "C", true); }
std::string Clear_COAT_Char(std::string_view s) { return removeAll(s, "P", true); }
std::string Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(std::string_view s)
{
    // Each step removes a different sign, so their order does not affect the result. The letter L
    // is left in: "DL10" becomes "L10".
    return Clear_COAT_Char(
        Clear_XTO_Char(Clear_SIMM_Char(Clear_SIMM_T_Char(Clear_RAD_Char(Clear_D_Char(Clear_DIAM_Char(s)))))));
}

std::string Delete_DimID_From_Nom(std::string_view sNom)
{
    // Cuts at the last '=', so "L1=25" gives "25". A '=' in first place is a type sign rather than
    // a separator, hence p >= 1 and "=25" stays whole.
    const auto p = sNom.rfind('=');
    if (p != std::string_view::npos && p >= 1) return std::string(sNom.substr(p + 1));
    return std::string(sNom);
}

std::string Delete_DimVal_From_Nom(std::string_view sNom)
{
    // Cuts at the first '=', so "L1=25" gives "L1". If the text begins with '=', it is returned
    // whole even when another '=' follows.
    const auto p = sNom.find('=');
    if (p != std::string_view::npos && p >= 1) return std::string(sNom.substr(0, p));
    return std::string(sNom);
}

std::string Delete_L_prefix(std::string_view sPref)
{
    if (!sPref.empty() && sPref[0] == 'L') return std::string(sPref.substr(1));
    return std::string(sPref);
}

// Splits the text into sign and type letter, digits, and tolerance field, after dropping all
// spaces: "-D 20.5 h7" gives the nominal "-D20.5" and the field "h7". Both outputs are cleared
// first, so they are empty whenever the result is false. A nominal with no field succeeds with
// sITout empty.
bool DeCodeNOM(std::string_view sNom, std::string& sNOMout, std::string& sITout)
{
    sNOMout.clear();
    sITout.clear();
    std::string s;
    for (char c : sNom)
        if (c != ' ') s.push_back(c);
    if (s.empty()) return false;
    std::string head;
    std::size_t i = 0;
    if (s[i] == '-') head.push_back(s[i++]);  // a dimension read right to left or towards its axis
    if (i >= s.size()) return false;
    if (!(s[i] >= '0' && s[i] <= '9')) {
        const char p = upperAscii(s[i]);
        // C and P are refused here, although Get_DimTypeCode_Via_First_Char knows them as types.
        if (p != 'D' && p != 'L' && p != 'R' && p != 'T' && p != '=') return false;
        head.push_back(s[i++]);  // kept as typed
    }
    std::size_t j = i;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
    sNOMout = head + s.substr(i, j - i);
    const std::string_view field = tvl::trimSpaces(std::string_view(s).substr(j));
    if (field.empty()) return true;

    auto isGrade = [](std::string_view g) {  // "0" + g must read as an integer
        // Nine digits fit a 32-bit integer. An empty grade passes, since "0" alone is a number, so
        // a bare "h" is accepted.
        if (g.size() > 9) return false;
        for (char c : g)
            if (c < '0' || c > '9') return false;
        return true;
    };
    bool ok = false;
    // Both letters are needed: "js6" passes, but "j6" falls through to the class list and is
    // refused.
    if (field.size() >= 2 && upperAscii(field[0]) == 'J' && upperAscii(field[1]) == 'S') {
        ok = isGrade(field.substr(2));
    } else if (upperAscii(field[0]) == 'H') {
        ok = isGrade(field.substr(1));
    } else {
        // Classes of the ОСТ system: "В" for a shaft, "А" for a hole (Cyrillic letters).
        static constexpr std::string_view letters[] = {"В", "А", "в", "а"};
        static constexpr std::string_view classes[] = {"1", "2", "2а", "3", "3а", "4", "5", "7", "8", "9", "10"};
        for (std::string_view l : letters) {
            if (field.substr(0, l.size()) != l) continue;
            // The rest must equal a class exactly, so "В2а" is accepted, while a bare "В" or a
            // class with anything after it is not.
            const std::string_view cls = field.substr(l.size());
            for (std::string_view c : classes) ok = ok || cls == c;
        }
    }
    // A field of any other kind ("12f7": a shaft's f field) is not one the tables can hold, and
    // ignoring it would hand on the bare nominal as if the text had been read whole: the
    // tolerance the engineer typed would be lost without a word. The text is refused instead, so
    // that its readers report it (the CAD-export import says "BAD expCAD NOM val of: 12f7") and
    // keep it as typed.
    if (!ok) {
        // The nominal was already stored above and has to be withdrawn.
        sNOMout.clear();
        return false;
    }
    sITout = std::string(field);
    return true;
}

std::string GetClear0value(std::string_view s)
{
    std::string t(tvl::trimSpaces(s));
    // Whole numbers leave here, or "100" would shrink to "1". With a point, "12.500" becomes
    // "12.5" and "12.000" becomes "12".
    if (t.find('.') == std::string::npos) return t;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

std::string GetDimNameNoDirDot(std::string_view sDim)
{
    if (sDim.empty()) return {};
    const std::string_view first = firstChar(sDim);
    std::string_view rest = sDim.substr(first.size());
    // Drops the two characters after the first, counted as UTF-8 characters rather than bytes:
    // "Lxy12" gives "L12", and "L1" gives "L".
    for (int skip = 0; skip < 2 && !rest.empty(); ++skip) rest.remove_prefix(firstChar(rest).size());
    return std::string(first) + std::string(rest);
}

std::string ClearDirinDimName(std::string_view sDimNAME)
{
    // Handled first, since the general rule would reduce this word to its first letter.
    if (sDimNAME == "Опт") return "*";
    return GetDimNameNoDirDot(sDimNAME);
}

int _Get_1_8_CTR_Dir_via_Vector(TPointF p1, TPointF p2)
{
    // Direction code n stands for angles[n - 1], in degrees.
    static constexpr double angles[8] = {90, 0, 67.5, 45, 22.5, -22.5, -45, -67.5};
    // A hair of slack so that a segment drawn at exactly 5 degrees off still matches.
    constexpr double kSlack = 1e-6;
    const double a = angle2points(p1, p2) * kRadToDeg;
    for (int code = 1; code <= 8; ++code)
        if (std::fabs(a - angles[code - 1]) <= kCtrDirToleranceDeg + kSlack) return code;
    // No match as drawn, so the segment is tried reversed, folded back into -180..180. One
    // pointing left has a = 180, which turns into 0 and gives -2; one pointing right gives 2. At
    // 30 degrees neither way is near enough and the result is 0.
    double r = a + 180.0;
    if (r > 180.0) r -= 360.0;
    for (int code = 1; code <= 8; ++code)
        if (std::fabs(r - angles[code - 1]) <= kCtrDirToleranceDeg + kSlack) return -code;
    return 0;
}

// Four surface types give a negative factor; every other value, unknown ones included, gives 1.2.
float getVector_XTO_COAT_line(int surfaceType)
{
    switch (surfaceType) {
    case iOTV:
    case iOTVV:
    case iPR:
    case iPRR: return -0.5f;
    default: return 1.2f;
    }
}

}  // namespace tvl
