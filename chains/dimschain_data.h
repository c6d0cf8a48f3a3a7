// chains/dimschain_data.h: the design dimension chain computed in the main program. A project copy
// gives the part's surfaces and drawing dimensions; one dimension is the closing link ("@" in its
// nominal), at most one the compensating link ("#"). The chain is the route with the fewest
// dimensions between the closing link's surfaces; it is computed by one of six methods (inverse
// and direct tasks) and written as a small contour and dimension file for the board.
//
// One TDimsChain is owned by the application. Its data are overwritten by every run; only the
// name of the last method run and the probabilistic settings carry over from run to run.
#pragma once

#include "chains/dimschain_errout.h"
#include "chains/dimschain_gost_25346_89.h"
#include "services/tnvx_os_utils.h"
#include "servicebase/tvl_utils.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tvl {

/// How the chain is computed (the values are stable: the dialog and the run exchange them).
enum TDimChainCalcKind : std::int32_t {
    ReverseTask_LimValues_MINMAX = 0,
    ReverseTask_MidValues_MINMAX = 1,
    ReverseTask_DeviationValuesMINMAX = 2,
    ReverseTask_DeviationValuesprobability = 3,
    DirectTask_MINMAX_Tolerance_EQ = 4,
    DirectTask_MINMAX_Qualitet_EQ = 5,
    NeedUserAskAbout_DimCalc = 6,
};

/// Risk level of the probabilistic method.
enum TLaplasRisk : std::int32_t { _32 = 0, _23, _16, _9, _4_6, _2_1, _0_94, _0_51, _0_27, _0_1 };
constexpr float _LaplasRisk_t[10] = {1.0f, 1.2f, 1.4f, 1.7f, 2.0f, 2.3f, 2.6f, 2.8f, 3.0f, 3.3f};
constexpr const char* _LaplasRisk_s[10] = {"32", "23", "16", "9", "4.6", "2.1", "0.94", "0.51", "0.27", "0.1"};

/// Distribution law of the probabilistic method.
enum TLambdaType : std::int32_t { _GAUSS_ = 0, _SIMPSON_ = 1, _EQPROBABILITY_ = 2 };
constexpr float _Lambda2[3] = {1.0f / 9.0f, 1.0f / 6.0f, 1.0f / 3.0f};
constexpr const char* _Lambda2_s[3] = {"Нормальное распределение (Гаусс) 1/9", "Треугольник (Симпсон) 1/6",
                                       "Равной вероятности 1/3"};

/// Limits of a dimension chain's own copy of the project (the project's tables have their own,
/// `tvl::_MAX_SURFS_` and `tvl::_MAX_DIMS_` of the model): a namespace of their own, so that both
/// headers can be included together.
namespace dimschain {
constexpr int _MAX_SURFS_ = 500;
constexpr int _MAX_DIMS_ = 500;
}  // namespace dimschain
constexpr char _Gaijin_zamDimChain_ = '@';
constexpr char _Reshetka_compensDimChain_ = '#';
constexpr int _ALIAS_BASE_ = 10000;
/// Layout width the route positions are scaled to, and the least gap between two positions.
constexpr int _KTM_WIDTH_ = 1000;
constexpr int rCOORDminDELTA = 40;
/// Nominals closer than this are equal (the direct task's check of the closing link).
constexpr float kChainNominalEps = 0.0001f;
/// Surface types the chain looks at.
constexpr int iLV_chain = 1, iOTV_chain = 2, iPR_chain = 6, iVAL_chain = 7;

/// One surface of the chain (a segment line of the contour file).
struct T_SURFline {
    std::int32_t sID = kNoValue, coordDir = kNoValue, sContour_ID = kNoValue, stype = kNoValue, sAttr = kNoValue,
                 sOwnerID = kNoValue, sExtAxeLineID = kNoValue;
    float x1 = kNoValueF, y1 = kNoValueF, x2 = kNoValueF, y2 = kNoValueF;
};
T_SURFline Reset_T_SURFline();

/// One dimension row of the project copy (texts of at most 50 bytes, the drawing name 255).
struct T_DimensionItemSet {
    std::string sNOP;
    std::int32_t iNOP = 0;
    std::string sDNAME;
    std::int32_t iDTYPE = 0, iNR = 0, iKR = 0, iDIR = 0;
    std::string sNOM;
    std::int32_t iZNAK = 1;
    std::string sBO, sHO, sIT;
    float rMETRIX = 0;
    std::string sTAG, sDWGNAME, sCAD_ID;
    bool PrefixedTolerance = false, CompensationChain = false;
    std::int32_t lineNo = 0;  ///< line of the row within its [dimsPARAM] section
};

/// One link of the chain, oriented along the route (also the closing link).
struct T_DimensionChain {
    std::string dimName;
    std::int32_t dimNR = kNoValue, dimKR = kNoValue, znak = kNoValue;
    float rNOM = kNoValueF, rBO = kNoValueF, rHO = kNoValueF;
    std::int32_t dimType = kNoValue;
    std::string dimTAG;
    float iToleranceUNIT = kNoValueF;
    bool PrefixedTolerance = false, CompensationChain = false;
};
T_DimensionChain Reset_DimensionChain();

/// The alias of a surface number (n div 10000) and the surface itself (n mod 10000).
inline std::int32_t getNativeAliasID(std::int32_t n) { return n / _ALIAS_BASE_; }
inline std::int32_t getNativeSURF_from_aliasIDbaseSURF(std::int32_t n) { return n % _ALIAS_BASE_; }
/// "alias.surface" when the number carries an alias, else the number.
std::string Get_Alias_DOT_SurfID(std::int32_t n);
/// The link name: "Z0" for number 0, else F (own deviations), C (compensating) or A and the number.
std::string get_dim_name(std::int32_t n, bool PrefixedTolerance, bool CompensationChain);

class TDimsChain {
public:
    /// Records into `errState` and shows its message boxes and file errors on `box`; both are
    /// observed and must outlive the chain.
    TDimsChain(TErrState& errState, PlatformMessageBox& box);

    // --- reading the project copy ----------------------------------------------------------------
    int Read_TIRVELO_TVLq_file_GSURF_GTKR(const std::string& fileName);
    /// The same on the bytes of a project copy (the entry point of the fuzz target).
    int ReadProjectCopyBytes(const std::string& bytes);
    int _get_surf_index_arrSURFlines(std::int32_t surf) const;
    std::int32_t GetSurfType_via_arrSURFlines(std::int32_t surf) const;

    // --- route, links, layout --------------------------------------------------------------------
    int Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(const std::string& fileName);
    /// 0, the negated end surface that no row touches, or a recorded failure.
    int _Use_Loaded_SURF_DIM_arrs_and_Make_DimsChainsNativePath();
    bool Check_BellmanFord_DimChainsPathDijkstra_Paths() const;
    T_DimensionChain GetDimensionSet_in_arrDIMlines(std::int32_t n, std::int32_t A, std::int32_t B);
    int Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(const TIntArr& route);
    std::vector<float> GetDimChainVertexes_COORD_arrDimensionChain(const TIntArr& route) const;
    int Make_arrCOORDsurfs_via_arrDimensionChain(const TIntArr& route);
    int _get_dim_index_arrDimensionChain(std::int32_t a, std::int32_t b) const;
    bool IsDimPair_in_DimChainsNativePath(int i, std::int32_t a, std::int32_t b) const;

    // --- methods ---------------------------------------------------------------------------------
    int DimChainCalc_ReverseTask_LimValues_4_1_MINMAX();
    int DimChainCalc_ReverseTask_MidValues_4_2_MINMAX();
    int DimChainCalc_ReverseTask_DeviationValues_4_3_MINMAX();
    int DimChainCalc_ReverseTask_DeviationValues_4_3_probability(TLaplasRisk risk, TLambdaType law);
    int DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(std::int32_t S, std::int32_t E);
    int DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(std::int32_t S, std::int32_t E);
    int FindAndMakecompesChain(int j, std::int32_t& S, std::int32_t& E);
    int Check_zamDimensionChain() const;
    const std::string& get_DIMCHAIN_CALC_NAME() const { return _LAST_DIMCHAIN_CALC_NAME_; }

    // --- export ----------------------------------------------------------------------------------
    int Export_dimchain_to_TIRVELO_SURF_DIM(const std::string& ctrFile, const std::string& dimFile);
    /// Writes the link's dimension line at the next offset above (increasing) or below the part.
    void Write_ONE_DIMline(std::ostream& f, std::int32_t dir, const T_DimensionChain& link, bool closing);

    // --- results ---------------------------------------------------------------------------------
    /// " Z0=+A1-A2+C3".
    std::string GetDimChain() const;
    std::string GetDimChainRezultString(const T_DimensionChain& link, int fmtSize) const;
    int get_Dim_NR_KR_native_number_fmtSize() const;

    // Data of the current run.
    std::vector<T_SURFline> arrSURFlines;
    TIntArr aUnicSURFs;
    std::vector<T_DimensionItemSet> arrDIMlines;
    TIntArr aNR, aKR;
    T_DimensionChain zamDimensionChain;
    bool zamDimensionChainfind = false;
    std::int32_t compensDimensionChainNR = kNoValue, compensDimensionChainKR = kNoValue;
    bool compensDimensionChainfind = false;

    TIntArr aUnicSURFs_N, aNR_norm, aKR_norm;
    TIntArr DimChainsPathDijkstra, DimChainsPathBellmanFord, DimChainsNativePath;
    std::vector<T_DimensionChain> arrDimensionChain;
    std::vector<float> arrCOORDsurfs;
    float dimChain_GABARIT = 0;
    int rMETRIX_STEP = 70;
    float negativeMETRIX = 0, positiveMETRIX = 0;

    // Carried over between runs.
    std::string _LAST_DIMCHAIN_CALC_NAME_;
    TLaplasRisk defaultLaplasRisk = _0_27;
    TLambdaType defaultLambdaType = _GAUSS_;

    TErr_DimsChain errDC;
    PlatformMessageBox& box() { return m_box; }

private:
    void messageBox(const std::string& text);
    /// Empties what a reading of the project copy fills: the surfaces, the rows and the closing
    /// and compensating links found in them.
    void ResetProjectCopy();
    PlatformMessageBox& m_box;
};

// Layout helpers.
float GetChain_MAX_SurfsCoordGABARIT(const std::vector<float>& pos);
TIntArr GetChain_ReCalc_Coords_to_INT(const std::vector<float>& pos, float scale);
TIntArr GetChain_ReCalc_Shift_INT_Coords(const TIntArr& sorted, int gap);

}  // namespace tvl
