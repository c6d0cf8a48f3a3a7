// bridge/dim_file.cpp: field lines of the dimension file and [dimsPARAM] values.
#include "bridge/dim_file.h"

#include "bridge/bridge_text.h"

#include <algorithm>

namespace bridge {

// Bytes of the form 10xxxxxx continue a character, so only the other bytes are counted, and the
// cut falls just before the lead byte of character n+1. No character is split: a two-byte letter
// followed by "x", cut to 1, keeps both bytes of the letter.
std::string CutChars(const std::string& text, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// None means the key is absent; an empty text means the key is there but no '.' or ')' follows.
// Only the first '.' separates, so "NOM(.12.50)" gives "12.50" for NOM.
std::optional<std::string> GetDimField(const std::string& line, const std::string& key)
{
    size_t at = line.find(key);
    if (at == std::string::npos || key.empty()) return std::nullopt;
    size_t dot = line.find('.', at + 1);
    if (dot == std::string::npos) return std::string();
    size_t close = line.find(')', dot + 1);
    if (close == std::string::npos) return std::string();
    return Trim(line.substr(dot + 1, close - dot - 1));
}

namespace {

std::string NoQuotes(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

}  // namespace

// "12.500" gives "12.5" and "10.0" gives "10"; "100" has no '.' and keeps its zeros.
std::string CutTrailingZeros(const std::string& text)
{
    if (text.find('.') == std::string::npos) return text;
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Reading goes on after a bad value, so the record is still filled and the caller can compare NOP
// before it reports the error.
DimParse ParseDimLine(const std::string& line)
{
    DimParse p;
    DimRec& r = p.rec;
    auto bad = [&](const char* key, const std::string& value) {
        // Only the first bad field is kept. NOP is read first, so a bad NOP is the one reported
        // whatever follows it.
        if (p.badKey.empty()) {
            p.badKey = key;
            p.badValue = value;
            p.status = DimParseStatus::badValue;
        }
    };
    auto intField = [&](const char* key, int& out, bool checked) {
        auto v = GetDimField(line, key);
        // An absent or empty field keeps the default of DimRec and is no error.
        if (!v || v->empty()) return;
        if (auto n = WholeInt(*v)) {
            out = *n;
        } else {
            out = LeadingInt(*v);
            if (checked) bad(key, *v);
        }
    };
    auto textField = [&](const char* key, std::string& out, bool quotesOff) {
        auto v = GetDimField(line, key);
        if (!v) return;
        out = CutChars(quotesOff ? NoQuotes(*v) : *v, kDimTextMax);
    };
    auto realField = [&](const char* key, double& out, bool checked) {
        auto v = GetDimField(line, key);
        if (!v || v->empty()) return;
        if (auto n = WholeDouble(*v)) {
            out = *n;
        } else if (checked) {
            bad(key, *v);
        }
    };
    auto numberText = [&](const char* key, const std::string& text) {
        if (!Trim(text).empty() && !WholeDouble(text)) bad(key, text);
    };

    intField("NOP", r.NOP, true);
    textField("DNAME", r.DNAME, false);
    if (r.DNAME.find('*') != std::string::npos) {
        // Overrides a badValue set by NOP. The fields below are left at their defaults, so the
        // record of a dropped line is incomplete.
        p.status = DimParseStatus::dropped;
        return p;
    }
    intField("DTYPE", r.DTYPE, true);
    intField("NR", r.NR, true);
    intField("KR", r.KR, true);
    intField("DIR", r.DIR, true);
    textField("NOM", r.NOM, true);
    // Checked after the quotes are removed and before the zeros are cut, so a message shows the
    // value without quotes but with its zeros.
    numberText("NOM", r.NOM);
    r.NOM = CutTrailingZeros(r.NOM);
    textField("BO", r.BO, true);
    numberText("BO", r.BO);
    textField("HO", r.HO, true);
    numberText("HO", r.HO);
    intField("SEQNO", r.SEQNO, false);
    textField("ZMIN", r.ZMIN, false);
    realField("METRIX", r.METRIX, true);
    realField("ABSMETRIX", r.ABSMETRIX, false);
    textField("DWGNAME", r.DWGNAME, false);
    intField("IDTTRRAW", r.IDTTRRAW, false);
    return p;
}

// The sign and the letter each take one place even when blank: +1, a diameter and "50" give "
// D50"; -1, another type and "50" give "- 50".
std::string FormatNominal(int sign, int dtype, const std::string& nominal)
{
    std::string s;
    s += sign == -1 ? '-' : ' ';
    s += dtype == kDimDiameter ? 'D' : dtype == kDimRadius ? 'R' : ' ';
    return CutChars(s + nominal, 255);
}

// Pieces 3 to 10 are cut off and ignored, and commas after the tenth stay in the identifier. With
// fewer commas the identifier is what follows the last one: "7,9,x" gives 7, 9 and "x".
DimsParam ParseDimsParam(const std::string& value)
{
    DimsParam d;
    std::string rest = value;
    for (int piece = 1; piece <= 10; ++piece) {
        size_t comma = rest.find(',');
        if (comma == std::string::npos) {
            if (piece == 1) d.first = d.second = 0;
            break;
        }
        std::string text = rest.substr(0, comma);
        if (piece == 1) d.first = LeadingInt(text);
        if (piece == 2) d.second = LeadingInt(text);
        rest = rest.substr(comma + 1);
    }
    d.identifier = rest;
    return d;
}

}  // namespace bridge
