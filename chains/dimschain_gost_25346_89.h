// chains/dimschain_gost_25346_89.h: the standard tolerances of the ISO 286-1 system of grades
// (GOST 25346-89) for sizes up to 3150 mm, the tolerance unit of a size and the grade that fits a
// number of tolerance units. The design dimension chain uses them to share a tolerance out.
#pragma once

#include <array>

namespace tvl {

constexpr float kNoValueF = -11111.0f;
constexpr int kNoValue = -11111;

/// Upper limits of the 21 size ranges in mm; row r covers (limit r-1, limit r], row 0 up to 3.
constexpr std::array<float, 21> _dim_Normal_NOM{3,   6,   10,  18,  30,   50,   80,   120,  180,  250, 315,
                                                400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
/// Rows of the table by size range.
enum TDimNormalRange : int {
    _0_3 = 0,
    _3_6,
    _6_10,
    _10_18,
    _18_30,
    _30_50,
    _50_80,
    _80_120,
    _120_180,
    _180_250,
    _250_315,
    _315_400,
    _400_500,
    _500_630,
    _630_800,
    _800_1000,
    _1000_1250,
    _1250_1600,
    _1600_2000,
    _2000_2500,
    _2500_3150
};
/// Grades of the 20 table columns: -1 stands for IT01, 0 for IT0.
constexpr std::array<int, 20> _dim_IT{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
/// Number of tolerance units of the grades IT2..IT18.
constexpr std::array<float, 17> _tol_UNIT{2.7f, 3.7f, 5,   7,   10,  16,   25,   40,  64,
                                          100,  160,  250, 400, 640, 1000, 1600, 2500};

/// Message box of the unit (the size above the table); may be empty.
using TolMessageFn = void (*)(const char* text, void* ctx);
struct TolMessageSink {
    TolMessageFn fn = nullptr;
    void* ctx = nullptr;
    void operator()(const char* text) const
    {
        if (fn) fn(text, ctx);
    }
};

/// Tolerance unit of a nominal size in micrometres; -11111.0 above 3150 mm (after the box
/// "COLLISION > 3150!!! ..."). Sizes up to 6 mm take the range over 3 to 6, as the table is built.
float GetToleranceUnit_viaEquotion_25346_89_table5(float x, const TolMessageSink& box = {});
/// The coarsest grade (2..18) whose number of units does not exceed `a`; IT2 below 2.7 units.
int GetIT_via_tol_UNIT_Table(float a);
/// The standard tolerance in mm of size x and grade g (-1..18); -11111 above 3150 mm or for an
/// unknown grade.
float GetTOLERANCE_via_dimNom_and_IT_25346_89(float x, int g);
/// Row 0..20 of the size, or -11111 above 3150.
int GetINDEX_of_dim_Normal_NOM_Table(float x);
/// The grade itself for -1..18, else -11111.
int GetINDEX_of_dim_IT_Table(int g);

}  // namespace tvl
