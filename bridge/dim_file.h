// bridge/dim_file.h: reading the dimension file's field lines and the project's [dimsPARAM]
// values, and the texts made from them.
//
// A field is found by the letters of its key, first occurrence in the line, as plain text; its
// value is the text after the next '.' up to the next ')', trimmed. Values of the fields the
// bridge computes with must be numbers: a value that is not one is reported, not drawn.
#pragma once

#include <optional>
#include <string>

namespace bridge {

struct DimRec {
    int NOP = 0;
    std::string DNAME;
    int DTYPE = 0;
    int NR = 0;
    int KR = 0;
    int DIR = 0;
    std::string NOM;  // quotes removed, trailing zeros cut
    std::string BO;   // quotes removed
    std::string HO;   // quotes removed
    int SEQNO = 0;
    std::string ZMIN;
    double METRIX = 0;
    double ABSMETRIX = 0;
    std::string DWGNAME;
    int IDTTRRAW = 0;
};

inline constexpr int kDimDiameter = 4;
inline constexpr int kDimRadius = 5;
// Longest text kept of a field.
inline constexpr size_t kDimTextMax = 254;

enum class DimParseStatus {
    ok,
    dropped,   // the name holds '*': not to be drawn
    badValue,  // a field the bridge computes with is not a number (badKey, badValue)
};

struct DimParse {
    DimParseStatus status = DimParseStatus::ok;
    DimRec rec;
    std::string badKey;
    std::string badValue;
};

// GetDimField: the value of `key` in `line`, or none when the key's letters do not occur.
std::optional<std::string> GetDimField(const std::string& line, const std::string& key);

// ParseDimLine: the record of one line (UTF-8).
DimParse ParseDimLine(const std::string& line);

// Trailing zeros of a text holding '.', then a '.' left at its end, are cut.
std::string CutTrailingZeros(const std::string& text);

// The nominal text of the dimension attribute: sign ('-' for -1, blank for +1), letter ('D' for
// a diameter, 'R' for a radius, else blank), the nominal; at most 255 characters.
std::string FormatNominal(int sign, int dtype, const std::string& nominal);

struct DimsParam {
    int first = 0;
    int second = 0;
    std::string identifier;
};

// ParseDimsParam: the two surface numbers and the identifier (the text after the tenth comma, as
// it stands) of a [dimsPARAM] value.
DimsParam ParseDimsParam(const std::string& value);

// At most `n` characters (code points) of a UTF-8 text.
std::string CutChars(const std::string& text, size_t n);

}  // namespace bridge
