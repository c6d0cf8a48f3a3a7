// model/tvl_data_fld.cpp: reading field lines ("KEY" . value ) and the keys of the grid columns.
#include "model/tvl_data.h"

#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_text.h"

#include <algorithm>

namespace tvl {

namespace {

/// Position of the opening quote of the key. A quoted key that follows "(" is preferred, so a
/// value that happens to hold the same quoted text is not taken for the key.
std::size_t findKey(std::string_view line, std::string_view key)
{
    const std::string k = "\"" + std::string(key) + "\"";
    std::size_t first = std::string_view::npos;
    for (std::size_t p = line.find(k); p != std::string_view::npos; p = line.find(k, p + 1)) {
        if (first == std::string_view::npos) first = p;
        std::size_t q = p;
        while (q > 0 && line[q - 1] == ' ') --q;
        if (q > 0 && line[q - 1] == '(') return p;
    }
    return first;
}

/// End (exclusive) of a quoted value that starts at `open` (a double quote), escapes honoured;
/// npos when it does not close.
std::size_t quotedEnd(std::string_view s, std::size_t open)
{
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (s[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

struct ValueSpan {
    bool found = false;
    std::size_t valueBegin = 0;  ///< first character after the "."
    std::size_t closing = 0;     ///< position of the ")" that ends the value
};

/// Locates the value of the pair whose key opens at keyPos, inside the look-ahead window.
ValueSpan locateValue(std::string_view line, std::size_t keyPos, std::size_t keySize)
{
    ValueSpan v;
    const std::size_t start = keyPos + keySize + 2 + 1;  // the quoted key, then one character
    if (start > line.size()) return v;
    const std::string_view win = line.substr(start, kFldLookAhead);
    const std::size_t dot = win.find('.');
    if (dot == std::string_view::npos) return v;
    // The "." follows the key within the look-ahead; a quoted text value runs to its closing quote
    // however long it is, as FLDQuoteText writes it (a long text would otherwise end at a ")"
    // inside it, or not at all).
    std::size_t from = start + dot + 1;
    std::size_t q = from;
    while (q < line.size() && line[q] == ' ') ++q;
    bool quoted = false;
    if (q < line.size() && line[q] == '"') {
        const std::size_t end = quotedEnd(line, q);
        quoted = end != std::string_view::npos;
        if (quoted) from = end;
    }
    const std::size_t limit = quoted ? line.size() : std::min(line.size(), start + kFldLookAhead);
    const std::size_t close = line.substr(0, limit).find(')', from);
    if (close == std::string_view::npos) return v;
    v.found = true;
    v.valueBegin = start + dot + 1;
    v.closing = close;
    return v;
}

}  // namespace

std::string fld(std::string_view strList, std::string_view key)
{
    const std::size_t p = findKey(strList, key);
    if (p == std::string_view::npos) return {};
    const ValueSpan v = locateValue(strList, p, key.size());
    if (!v.found) return {};
    return std::string(tvl::trimBlanks(strList.substr(v.valueBegin, v.closing - v.valueBegin)));
}

std::string fldALL(std::string_view strList, std::string_view key)
{
    const std::size_t p = findKey(strList, key);
    if (p == std::string_view::npos) return {};
    if (strList.substr(p).find('.') == std::string_view::npos) return {};
    const ValueSpan v = locateValue(strList, p, key.size());
    if (!v.found) {
        const std::size_t close = strList.find(')', p);
        return std::string(strList.substr(p, close == std::string_view::npos ? std::string_view::npos : close - p));
    }
    return std::string(strList.substr(p, v.closing - p));
}

std::string ClearStartEndQuotes(std::string_view s)
{
    const std::string_view t = tvl::trimBlanks(s);
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == '"' || t[i + 1] == '\\')) {
            out.push_back(t[++i]);
            continue;
        }
        if (t[i] == '"') continue;
        out.push_back(t[i]);
    }
    return out;
}

std::optional<std::string> FLDQuoteText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if ((unsigned char)c < 0x20 || c == 0x7F) return std::nullopt;
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string Get_FLD_Name_Via_TKR_Index(int TKRind, TMessageService* messages)
{
    switch (TKRind) {
    case 0: return std::string(fldIDTTRRAW);
    case 1: return std::string(fldNR);
    case 2: return std::string(fldKR);
    case 5: return std::string(fldNOM);
    case 6: return std::string(fldBO);
    case 7: return std::string(fldHO);
    case 8: return std::string(fldMETRIX);
    case 9: return std::string(fldDNAME);
    case 10: return std::string(fldDWGNAME);
    case 11: return std::string(fldDIMTEXTX);
    case 12: return std::string(fldDIMTEXTY);
    case 13: return std::string(fldCAD_ID);
    default: break;
    }
    if (messages) messages->ShowMessage(QStringLiteral("ERROR in Get_FLD_Name_Via_TKR_Index"));
    return {};
}

std::string Get_FLD_Name_Via_TTR_Index(int TTRind, TMessageService* messages)
{
    static constexpr std::string_view keys[18] = {
        fldIDTTRRAW, fldNOP, fldBIENBASE, fldBIENVALUE, fldNR,    fldKR,      fldDIR,      fldNOM,      fldBO,
        fldHO,       fldIT,  fldZMIN,     fldMETRIX,    fldDNAME, fldDWGNAME, fldDIMTEXTX, fldDIMTEXTY, fldCAD_ID};
    if (TTRind >= 0 && TTRind < 18) return std::string(keys[TTRind]);
    if (messages) messages->ShowMessage(QStringLiteral("ERROR in Get_FLD_Name_Via_TTR_Index"));
    return {};
}

}  // namespace tvl
