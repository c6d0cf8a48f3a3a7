// model/tvl_dimfile.cpp: the field lines of the dimension file.
#include "model/tvl_dimfile.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {

// Turns one field line into a TDimensionSet, looking each field up by its own key and removing its
// quotes. Three helpers then convert it: integers fall back to a given default, reals first ask
// hasKey whether the field is there, and texts are taken as they come. No field's failure stops
// the others, and no error is reported beyond the substitute values.
bool hasKey(std::string_view line, std::string_view key)
{
    // The quotes are part of the search, so METRIX is not found inside "ABSMETRIX".
    return line.find("\"" + std::string(key) + "\"") != std::string_view::npos;
}

/// An integer field: `def` when absent, blank or not an integer.
std::int32_t intField(std::string_view line, std::string_view key, std::int32_t def)
{
    // Kept in a named string because t is a view into it.
    const std::string v = ClearStartEndQuotes(fld(line, key));
    const std::string_view t = trimWhitespace(v);
    std::int32_t r = 0;
    return (!t.empty() && parseWholeInt32(t, r)) ? r : def;
}

/// A real field: 0 when blank, -10000 when not a number, `absent` when the key is missing.
float realField(std::string_view line, std::string_view key, float absent)
{
    // Asked before reading, because a missing field would otherwise look like a blank one and give
    // 0 instead of `absent`.
    if (!hasKey(line, key)) return absent;
    return float(StrToFloatDefTVL(ClearStartEndQuotes(fld(line, key)), NO_VALUE));
}

std::string textField(std::string_view line, std::string_view key) { return ClearStartEndQuotes(fld(line, key)); }

}  // namespace

TDimensionSet ReadDimensionLine(std::string_view line, const DimLineRules& rules)
{
    // Members not assigned below keep the struct's defaults; iGRIDRAW, for one, stays at -10000.
    TDimensionSet d;
    d.iNOP = intField(line, fldNOP, NO_VALUE);
    d.sDNAME = textField(line, fldDNAME);
    d.iDTYPE = intField(line, fldDTYPE, NO_VALUE);
    d.iNR = intField(line, fldNR, NO_VALUE);
    d.iKR = intField(line, fldKR, NO_VALUE);
    d.iDIR = intField(line, fldDIR, NO_VALUE);
    d.sNOM = textField(line, fldNOM);
    d.iZNAK = intField(line, fldZNAK, NO_VALUE);
    d.sBO = textField(line, fldBO);
    d.sHO = textField(line, fldHO);
    d.sIT = textField(line, fldIT);
    d.iSEQNO = intField(line, fldSEQNO, NO_VALUE);
    d.sZMIN = textField(line, fldZMIN);
    d.rMETRIX = realField(line, fldMETRIX, rules.absentReal);
    d.rABSMETRIX = realField(line, fldABSMETRIX, rules.absentReal);
    d.dimPREFIXED = intField(line, fldDIMPREFIXED, 0);
    d.sDWGNAME = textField(line, fldDWGNAME);
    d.iIDTTRRAW = intField(line, fldIDTTRRAW, NO_VALUE);
    d.iGARANTGAUSS = intField(line, fldGARANTGAUSS, NO_VALUE);
    d.iGARANTMINMAX = intField(line, fldGARANTMINMAX, NO_VALUE);
    return d;
}

}  // namespace tvl
