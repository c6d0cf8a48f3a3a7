// model/tvl_data.h: the text notation of dimensions (type letters and signs, runout letter, names
// before "=", tolerance fields after the number, dimension names, the eight contour directions)
// and the field lines of the dimension, metric and CAD files: ("KEY" . value ) pairs in parentheses.
// All texts are UTF-8 byte strings; letter tests upper-case ASCII letters only.
#pragma once

#include "model/tvl_geom.h"

#include <optional>
#include <string>
#include <string_view>

namespace tvl {

class TMessageService;

// --- letters ----------------------------------------------------------------------------------
constexpr char _L_ = 'L', _DIAM_D = 'D', _RAD_ = 'R', _SIMM_T_ = 'T', _SIMM_ = '=', _XTO_ = 'C', _COAT_ = 'P';

int Get_DimTypeCode_Via_First_Char(std::string_view s);
std::string Get_DimFirst_Via_Type_CharCode(int type);
std::string Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(int type);
bool IsItDimTypeBIEN(int type);
/// True when the text holds the runout letter: the Cyrillic "Б" or the Latin "B"/"b".
bool IsItBien_SIGN_in_DIM_NOM(std::string_view s);
std::string GetDimTypePrefix(std::string_view sNom);
std::string GetOnlyDimTypePrefixOrBien(std::string_view sNom);

// --- composing and cleaning a nominal ------------------------------------------------------------
std::string Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char(std::string_view sPrefix, std::string_view sNom);
std::string Get_DimNom_With_DIAM_RAD_Char(std::string_view sPrefix, std::string_view sNom);
bool Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char(std::string_view s);
std::string Clear_DimType_TTR_char(std::string_view s);
std::string Replace_DIAM_Char_to_D(std::string_view s);
std::string Clear_DIAM_Char(std::string_view s);
std::string Clear_D_Char(std::string_view s);
std::string Clear_RAD_Char(std::string_view s);
std::string Clear_SIMM_T_Char(std::string_view s);
std::string Clear_SIMM_Char(std::string_view s);
std::string Clear_XTO_Char(std::string_view s);
std::string Clear_COAT_Char(std::string_view s);
std::string Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(std::string_view s);
/// "A12=25" -> "25"; "=25" stays.
std::string Delete_DimID_From_Nom(std::string_view sNom);
/// "A1=20=5" -> "A1".
std::string Delete_DimVal_From_Nom(std::string_view sNom);
std::string Delete_L_prefix(std::string_view sPref);

/// Reads a nominal with an optional tolerance field: blanks removed; an optional leading "-";
/// an optional type letter D, L, R, T or "=" (either case); the number (digits and "."; a range
/// "20.21..20.34" is one number here); then the field:
///  - ISO: "h"/"H" or "js"/"JS" followed by a grade that reads as an integer ("D10.5h6", "=13js12");
///  - ОСТ: the Cyrillic "В" (shaft) or "А" (hole) followed by a class 1, 2, 2а, 3, 3а, 4, 5, 7, 8, 9
///    or 10 ("D10.5В3", "-20.5А3а").
/// sNOMout receives sign, letter and number as typed, sITout the field. False for a text that is no
/// nominal, a letter that is no type letter, and a field that is neither of the above ("12f7").
bool DeCodeNOM(std::string_view sNom, std::string& sNOMout, std::string& sITout);
/// "12.500" -> "12.5", "12.000" -> "12", "100" stays.
std::string GetClear0value(std::string_view s);

// --- dimension names ---------------------------------------------------------------------------
/// "A1.15" -> "A15": the first character joined to the text after the direction digit and the
/// point (characters are UTF-8 characters).
std::string GetDimNameNoDirDot(std::string_view sDim);
/// As GetDimNameNoDirDot; the name "Опт" gives "*".
std::string ClearDirinDimName(std::string_view sDimNAME);

// --- contour directions --------------------------------------------------------------------------
/// Within how many degrees a segment's angle matches a direction of the table.
constexpr double kCtrDirToleranceDeg = 5.0;
/// 1..8 for the direction of p1->p2, negated for the reversed direction, 0 for none.
int _Get_1_8_CTR_Dir_via_Vector(TPointF p1, TPointF p2);
inline int GetTirvelo_CTR_SurfDir(int direction) { return direction; }
/// The side factor of a heat-treated or coated trace: 1.2 outside (left faces, shafts), -0.5 inside
/// (holes, right faces); the variants 9 to 14 follow their base type; other types 1.2.
float getVector_XTO_COAT_line(int surfaceType);

// --- field lines ---------------------------------------------------------------------------------
constexpr std::string_view fldNOP = "NOP", fldBIENBASE = "BIENBASE", fldBIENVALUE = "BIENVALUE", fldDNAME = "DNAME",
                           fldDTYPE = "DTYPE", fldNR = "NR", fldKR = "KR", fldDIR = "DIR", fldNOM = "NOM", fldBO = "BO",
                           fldHO = "HO", fldIT = "IT", fldZNAK = "ZNAK", fldSEQNO = "SEQNO", fldZMIN = "ZMIN",
                           fldMETRIX = "METRIX", fldABSMETRIX = "ABSMETRIX", fldDIMPREFIXED = "DIMPREFIXED",
                           fldDWGNAME = "DWGNAME", fldIDTTRRAW = "IDTTRRAW", fldGARANTGAUSS = "GARANTGAUSS",
                           fldGARANTMINMAX = "GARANTMINMAX", fldDIMTEXTX = "DIMTEXTX", fldDIMTEXTY = "DIMTEXTY",
                           fldCAD_ID = "CAD-ID";
/// How many characters after the key the readers look for the "." and an unquoted value (a quoted
/// text value is read to its closing quote, whatever its length).
constexpr std::size_t kFldLookAhead = 4095;

/// The value of the key in the line, trimmed; a text value keeps its quotes (and its escapes);
/// empty when the key, the "." or the closing ")" is missing. A quoted value may hold ")" and
/// escaped quotes (\" and \\), as FLDQuoteText writes them.
std::string fld(std::string_view strList, std::string_view key);
/// The whole pair from the key's opening quote up to the character before its closing ")".
std::string fldALL(std::string_view strList, std::string_view key);
/// Trimmed, with every double quote removed; \" and \\ give back the quote and the backslash that
/// FLDQuoteText escaped.
std::string ClearStartEndQuotes(std::string_view s);
/// A text value for a field line: in double quotes, with " and \ escaped. Nullopt for a text holding
/// a line break or another control character, which a line-based file cannot carry: the caller
/// refuses such a value with a message.
std::optional<std::string> FLDQuoteText(std::string_view text);

/// The key of a part-dimension grid column; empty (and, with `messages`, the message
/// "ERROR in Get_FLD_Name_Via_TKR_Index") for a column without one.
std::string Get_FLD_Name_Via_TKR_Index(int TKRind, TMessageService* messages = nullptr);
/// The key of a technology grid column 0..17.
std::string Get_FLD_Name_Via_TTR_Index(int TTRind, TMessageService* messages = nullptr);

}  // namespace tvl
