// model/tvl_const.h: the vocabulary of the technological model shared by the whole main program:
// limits of the model tables, grid column numbers, surface types, surface numbering with the
// heat-treated, coated and cone variants, attribute bits, dimension types, reserved numbers,
// allowed ranges and shared titles, with the small pure functions that translate between them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

// --- limits ------------------------------------------------------------------------------------
constexpr int maxTABLERows = 1600;
constexpr int MaxOperations = 500;
constexpr int maxSurfsNum = 300;
constexpr int maxSurfsForBien = 600;
constexpr int maxGRIDCols = 42;
constexpr int _maxAXE_ = 10;
constexpr int _maxXTO_COAT_ = 100;
constexpr int _MAX_SEQNO_ = 99;
constexpr int MAX_SURF_ID = 4199;
constexpr int max_fileColWide = 128;

// --- grid columns ------------------------------------------------------------------------------
constexpr std::string_view cCOMMENT = "*";
// Part-dimension grid (drawing table).
constexpr int iTKR_KH = 1, iTKR_KK = 2, iTKR_TPov_HIDEGRID = 3, iTKR_Dir_HIDEGRID = 4, iTKR_NOM = 5, iTKR_BO = 6,
              iTKR_HO = 7, iTKR_Metrix = 8, iTKR_TAG = 9, iTKR_CAD_File = 10, iTKR_Tx = 11, iTKR_Ty = 12,
              iTKR_CADid = 13;
// Technology grid.
constexpr int ind_IDTTRRAW = 0, iTTR_NOP = 1, iTTR_TBase = 2, iTTR_DopRasp = 3, iTTR_TH = 4, iTTR_TK = 5,
              iTTR_DIR_HIDEGRID = 6, iTTR_NOM = 7, iTTR_BO = 8, iTTR_HO = 9, iTTR_IT = 10, iTTR_Zmin = 11,
              iTTR_Metrix = 12, iTTR_TAG = 13, iTTR_CAD_File = 14, iTTR_Tx = 15, iTTR_Ty = 16, iTTR_CADid = 17;
constexpr int maxTKRCols = 10, maxTTRCols = 14, _Tx_Ty_CADid_ = 3, maxSURFCols = 14, maxTABLETxRCols = 17;
// Grid tables by index (first index of the grid-cell error marks).
constexpr int indTableSURF = 0, indTableTKR = 1, indTableTTR = 2, indTablePLN = 3, indTableETP = 4;

// --- surface types -----------------------------------------------------------------------------
constexpr int iLV = 1, iOTV = 2, iDOTV = 3, iCEN = 4, iDCEN = 5, iPR = 6, iVAL = 7, iDVAL = 8;
constexpr int iLVV = 9, iOTVV = 10, iCENN = 11, iPRR = 12, iVALL = 13, iVALLL = 14;
constexpr int iRB = 15, iPRB = 16, iSOOS = 17, iPRCO = 18, iSIM = 19, iTB = 20, iPTB = 21, iPRL = 22, iNAKL = 23,
              iPDKL = 24, iPOZ = 25;
constexpr int iSTK = 40;
constexpr int iNONESURF = 199;
constexpr std::string_view _STR_UNDEF_ = "???";
constexpr std::string_view cFLAT_BOTTOM = "НИЗ";
constexpr std::string_view cBIEN = "БИЕН", cBIEN_RB = "РБ", cBIEN_TB = "ТБ";
constexpr std::string_view PovTypeNoBien = "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ";
constexpr std::string_view PovTypeBienOnly = "РБ,ТБ,СС,СМ,ПЛ,НЛ,ПД";
constexpr std::string_view PovTypeWithBien = "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ,РБ,ТБ,СС,СМ,ПЛ,НЛ,ПД";
constexpr std::string_view _BIEN_CHARS_RU_ = "Б";
constexpr int TSurfTypeFirst = 1, TSurfTypeLast = 7;

/// The literal of a type code ("ЛВ", "ОТВ", "ДОТВ" ...); "???" for a code without one. The kinds 3,
/// 5 and 8 are spelt with the Cyrillic "Д", as the calculation core reads them.
std::string GetSURFliteralType(int code);
/// The code of a literal: exact comparison (no trimming, case counts); only the ten surface
/// literals give a code, anything else (also "БИЕН") gives 0. "DОТВ", "DОСЬ", "DВАЛ" with a Latin
/// "D", as older files spell them, give 3, 5 and 8 too.
int GetSURFcodeType(std::string_view literal);
/// True when `item` is one whole item of the comma-separated `list` ("ПР" is one of
/// "ЛВ,ПР,ВАЛ", "В" and "ПР,ВАЛ" are not).
bool IsWholeItemOfList(std::string_view item, std::string_view list);

// --- surface numbering -------------------------------------------------------------------------
constexpr int XTOCOAT_STEP = 199;
constexpr int _MAIN_AXE_ = 100;
constexpr int XTO_DELTA = 200, COAT_DELTA = 400;
constexpr std::string_view cXTO = "XTO", cCOAT = "COAT";
constexpr int _cone_step = 1000;
constexpr int CONE_CAT1 = 1000, CONE_CAT2 = 2000, CONE_SPEC = 3000;
constexpr std::string_view cCONECAT1 = "CONECAT1", cCONECAT2 = "CONECAT2", cCONESPEC = "CONESPEC";
constexpr int _cone_cat1 = 1, _cone_cat2 = 2, _cone_spec = 3;
constexpr int iNOT_SET_SURF_ID = 999;
constexpr std::string_view NOT_SET_SURF_ID = "999";
constexpr int NullSurfID = -777;

// --- attribute bits of a contour item ------------------------------------------------------------
constexpr int attr_EMPTY = 0, attr_realSurf = 1, attr_extAXE = 2, attr_MIRROR = 4, attr_MACHINING = 8, attr_BOLD = 16,
              attr_DIMline = 32, attr_DIMmainline = 64, attr_Frame = 128, attr_CONESIDE = 256, attr_CONEDIAG = 512,
              attr_XTO_MAKE = 1024, attr_COAT_MAKE = 2048, attr_NON_KTM_VISIBLE = 16384;

// --- dimension types ---------------------------------------------------------------------------
constexpr int d_NEW_DIM = -1, d_k = 1, d_Z = 2, d_L = 3, d_D = 4, d_R = 5, d_T = 6, d_C = 200, d_P = 400, d_BIEN = 7,
              d_NUBIEN = 77;
constexpr std::string_view _DIAM_ = "Ø";  ///< U+00D8, two bytes in UTF-8
constexpr std::string_view _dim_type_ = "LDRT=CP";
constexpr std::string_view dimTypeChars = "LDRT=CPldrcp";
constexpr std::string_view _bien_type_ = "bB";

// --- operations --------------------------------------------------------------------------------
constexpr int iDETAIL_PREF = -1000;
constexpr std::string_view DETAIL_PREF = "-1000";
constexpr int iDETAIL_PREF_MINUS_ONE_ALIAS_for_NON_KTM_VISIBLE = -1;
constexpr int iZAG_PREF = 0;
constexpr int iALL_OPERS_PREF = -2000;
constexpr std::string_view LIST_OPERS_PREF = "-2000";
constexpr std::string_view LIST_OPERS_ALIAS = "Список опер.";
constexpr std::string_view DETAILname = "Чертеж", DETAILShortname = "Ч.", ZAGOTname = "Заготовка", OPERpref = "Оп. ";
constexpr std::string_view ControlOperChar = "K", ControlOperCharRU = "К";
constexpr std::string_view ControlCardChar = "K", ControlCardCharRU = "К";
constexpr int _OPER_IT_ = 12;
constexpr float _OPER_ZMIN_ = 0.5f;

// --- values and directions ---------------------------------------------------------------------
constexpr int iNO_COORD = -11111;
constexpr std::string_view NO_COORD = "-11111.0";
constexpr int NO_VALUE = -10000;
constexpr int NO_REAL_CONTOUR_ID = -11112;
constexpr int MinDIR = 0, MaxDIR = 9, _NOT_USE_DIR_ = 9, _NO_DIR_ = -1;
/// The margin within which a real value counts as zero.
constexpr double _About_Zerro_ = 0.0001;
constexpr float r_Zmin_About_Zerro_ = 0.0001f;
constexpr std::string_view c_Zmin_About_Zerro_ = "0.0001";
constexpr float r_Zmin_Max_ = 10.0f;
constexpr std::string_view c_Zmin_Max_ = "10.0";
constexpr std::string_view c_Zmin_For_SPEC_PROJECT_MODE_CALC_ = "0.01";
constexpr int i_IT_MIN_ = 1, i_IT_MAX_ = 17;
constexpr std::string_view _ON_ = "1", _OFF_ = "0";
constexpr std::string_view _SURF_ = "SURF", _DETAIL_SURF_ = "DETAIL_SURF", _DIM_ = "DIM";

/// Edit modes of the board.
enum class TKTM_EDIT_MODE { ktm_Opers_ReadOnly = 0, ktm_Opers_ReadWrite = 1, ktm_ETAPS_MODE_RW = 2 };

// --- shared titles -----------------------------------------------------------------------------
constexpr std::string_view _TvlNvxSignature = "«A'TIRVELO-Норлит ВХ»";
constexpr std::string_view _TvlNvxHeaderSignature = "«A'TIRVELO-Норлит ВХ» - ";
constexpr std::string_view _TvlNvxTavrikSignature = "«A'TIRVELO-Норлит ВХ-Таврик-интеграция»";
constexpr std::string_view _TirveloCLASSIC = "A'TIRVELO (проектный расчет)";
constexpr std::string_view _TirveloPlanet = "A'TIRVELO (этапы обработки)";
constexpr std::string_view KTM_signature = "Dariz AZO";
constexpr std::string_view KTM_ETAPS_signature = "Графическое плато этапов";
constexpr std::string_view KTM_preproc = " <Препроцессор>";
constexpr std::string_view KTM_abris = " <Абрис>";
constexpr std::string_view OFFICE_pack = " <Офисный пакет>";
constexpr std::string_view _SystemError = ": Системная ошибка";
constexpr std::string_view _INTERNAL_SYSTEM_ERROR_ = "Внутренняя ошибка системы";
/// The folder of the sample projects below the program folder.
constexpr std::string_view TVLx_TypicalCasesSubDir = "/Примеры";
/// Markers of report lines painted red.
constexpr std::string_view _RED_COLOR_WARNINGS_[] = {"W400"};

/// Company and product names from the program's version data (set at start-up).
struct TProductNames {
    std::string TIRVELO_CompanyName;
    std::string TIRVELO_ProductName;
};

// --- allowed ranges ----------------------------------------------------------------------------
/// A minimum allowance within 0.0001 .. 10.
float get_Valid_Zmin(float z);
/// A tolerance grade within 1 .. 17.
int get_Valid_IT(int it);
/// True when a red marker occurs anywhere in the report line.
bool IsStringRezultHasRedColorWarning(std::string_view line);

}  // namespace tvl
