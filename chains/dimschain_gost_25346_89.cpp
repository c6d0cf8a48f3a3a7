// chains/dimschain_gost_25346_89.cpp: table of standard tolerances and the tolerance unit.
#include "chains/dimschain_gost_25346_89.h"

#include <cmath>

namespace tvl {
namespace {

// Columns IT01..IT11 in micrometres, IT12..IT18 in millimetres, as the standard prints them.
constexpr float kTableAsWritten[21][20] = {
    {0.3f, 0.5f, 0.8f, 1.2f, 2, 3, 4, 6, 10, 14, 25, 40, 60, 0.1f, 0.14f, 0.25f, 0.4f, 0.6f, 1.0f, 1.4f},
    {0.4f, 0.6f, 1, 1.5f, 2.5f, 4, 5, 8, 12, 18, 30, 48, 75, 0.12f, 0.18f, 0.3f, 0.48f, 0.75f, 1.2f, 1.8f},
    {0.4f, 0.6f, 1, 1.5f, 2.5f, 4, 6, 9, 15, 22, 36, 58, 90, 0.15f, 0.22f, 0.36f, 0.58f, 0.9f, 1.5f, 2.2f},
    {0.5f, 0.8f, 1.2f, 2, 3, 5, 8, 11, 18, 27, 43, 70, 110, 0.18f, 0.27f, 0.43f, 0.7f, 1.1f, 1.8f, 2.7f},
    {0.6f, 1, 1.5f, 2.5f, 4, 6, 9, 13, 21, 33, 52, 84, 130, 0.21f, 0.33f, 0.52f, 0.84f, 1.3f, 2.1f, 3.3f},
    {0.6f, 1, 1.5f, 2.5f, 4, 7, 11, 16, 25, 39, 62, 100, 160, 0.25f, 0.39f, 0.62f, 1.0f, 1.6f, 2.5f, 3.9f},
    {0.8f, 1.2f, 2, 3, 5, 8, 13, 19, 30, 46, 74, 120, 190, 0.3f, 0.46f, 0.74f, 1.2f, 1.9f, 3.0f, 4.6f},
    {1, 1.5f, 2.5f, 4, 6, 10, 15, 22, 35, 54, 87, 140, 220, 0.35f, 0.54f, 0.87f, 1.4f, 2.2f, 3.5f, 5.4f},
    {1.2f, 2, 3.5f, 5, 8, 12, 18, 25, 40, 63, 100, 160, 250, 0.4f, 0.63f, 1.0f, 1.6f, 2.5f, 4.0f, 6.3f},
    {2, 3, 4.5f, 7, 10, 14, 20, 29, 46, 72, 115, 185, 290, 0.46f, 0.72f, 1.15f, 1.85f, 2.9f, 4.6f, 7.2f},
    {2.5f, 4, 6, 8, 12, 16, 23, 32, 52, 81, 130, 210, 320, 0.52f, 0.81f, 1.3f, 2.1f, 3.2f, 5.2f, 8.1f},
    {3, 5, 7, 9, 13, 18, 25, 36, 57, 89, 140, 230, 360, 0.57f, 0.89f, 1.4f, 2.3f, 3.6f, 5.7f, 8.9f},
    {4, 6, 8, 10, 15, 20, 27, 40, 63, 97, 155, 250, 400, 0.63f, 0.97f, 1.55f, 2.5f, 4.0f, 6.3f, 9.7f},
    {4.5f, 6, 9, 11, 16, 22, 30, 44, 70, 110, 175, 280, 440, 0.7f, 1.1f, 1.75f, 2.8f, 4.4f, 7.0f, 11},
    {5, 7, 10, 13, 18, 25, 35, 50, 80, 125, 200, 320, 500, 0.8f, 1.25f, 2.0f, 3.2f, 5.0f, 8.0f, 12.5f},
    {5.5f, 8, 11, 15, 21, 29, 40, 56, 90, 140, 230, 360, 560, 0.9f, 1.4f, 2.3f, 3.6f, 5.6f, 9.0f, 14},
    {6.5f, 9, 13, 18, 24, 34, 46, 66, 105, 165, 260, 420, 660, 1.05f, 1.65f, 2.6f, 4.2f, 6.6f, 10.5f, 16.5f},
    {8, 11, 15, 21, 29, 40, 54, 78, 125, 195, 310, 500, 780, 1.25f, 1.95f, 3.1f, 5.0f, 7.8f, 12.5f, 19.5f},
    {9, 13, 18, 25, 35, 48, 65, 92, 150, 230, 370, 600, 920, 1.5f, 2.3f, 3.7f, 6.0f, 9.2f, 15, 23},
    {11, 15, 22, 30, 41, 57, 77, 110, 175, 280, 440, 700, 1100, 1.75f, 2.8f, 4.4f, 7.0f, 11, 17.5f, 28},
    {13, 18, 26, 36, 50, 69, 93, 135, 210, 330, 540, 860, 1350, 2.1f, 3.3f, 5.4f, 8.6f, 13.5f, 21, 33},
};
// Column c holds grade c - 1, because a row starts with IT01 (-1) and IT0 (0), so IT11 sits in
// column 12. Columns up to this one are divided by 1000; moving the border would put a grade off
// by a factor of a thousand.
constexpr int kLastMicrometreColumn = 12;  // IT11

// The whole table in millimetres, converted once.
struct TToleranceTable {
    // The first index is a TDimNormalRange row, the second is the grade plus 1.
    float v[21][20];
};
// In row 0, IT11 written as 60 becomes 0.06 mm, while IT12 written as 0.1 is copied unchanged.
TToleranceTable INIT_recalc_TOLERANCE_via_dimNOM_and_IT_GOST_25346_89_table_to_mm()
{
    TToleranceTable t{};
    for (int r = _0_3; r <= _2500_3150; ++r)
        for (int c = 0; c < 20; ++c)
            t.v[r][c] = c <= kLastMicrometreColumn ? kTableAsWritten[r][c] / 1000.0f : kTableAsWritten[r][c];
    return t;
}
// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid; the language guards this first initialisation between threads.
const TToleranceTable& _TOLERANCE_via_dimNOM_and_IT_GOST_25346_89()
{
    static const TToleranceTable t = INIT_recalc_TOLERANCE_via_dimNOM_and_IT_GOST_25346_89_table_to_mm();
    return t;
}

}  // namespace

// The size is replaced by the geometric mean D of its range limits, so all sizes of one range
// share one unit. For 50 mm, D = sqrt(30 * 50) = 38.73 and the unit is 0.45 * 3.384 + 0.039 =
// 1.561.
float GetToleranceUnit_viaEquotion_25346_89_table5(float x, const TolMessageSink& box)
{
    if (x > 3150.0f) {
        box("COLLISION > 3150!!! GetToleranceUnit_viaEquotion_25346_89_table5");
        return kNoValueF;
    }
    if (x > 500.0f) {
        // Row 13 is the first range above 500, and its lower limit is entry 12. A size of 600
        // gives D = sqrt(500 * 630) = 561.2 and a unit of 4.345.
        for (std::size_t r = 13; r < _dim_Normal_NOM.size(); ++r)
            if (x <= _dim_Normal_NOM[r]) {
                const float D = std::sqrt(_dim_Normal_NOM[r - 1] * _dim_Normal_NOM[r]);
                return float(0.004 * double(D) + 2.1);
            }
    }
    // Starting at row 1 keeps the index r - 1 valid, as row 0 has no lower limit in the array.
    for (std::size_t r = 1; r <= 12; ++r)
        if (x <= _dim_Normal_NOM[r]) {
            const float D = std::sqrt(_dim_Normal_NOM[r - 1] * _dim_Normal_NOM[r]);
            return float(0.45 * std::cbrt(double(D)) + 0.001 * double(D));
        }
    return kNoValueF;  // not reached: sizes above 500 were handled
}

int GetIT_via_tol_UNIT_Table(float a)
{
    // The search runs from the coarsest grade down, and entry k belongs to grade k + 2: 104.6
    // units stop at 100, entry 9, which is IT11. The index is signed so that the loop can end
    // below 0.
    for (int k = int(_tol_UNIT.size()) - 1; k >= 0; --k)
        if (_tol_UNIT[std::size_t(k)] <= a) return k + 2;
    return 2;
}

int GetINDEX_of_dim_Normal_NOM_Table(float x)
{
    // Upper limits are inclusive: 50 gives row 5 and 50.1 gives row 6. Zero and negative sizes
    // fall into row 0.
    for (std::size_t r = 0; r < _dim_Normal_NOM.size(); ++r)
        if (x <= _dim_Normal_NOM[r]) return int(r);
    return kNoValue;
}

// This checks the grade and returns it unchanged, not a column number; the caller adds the offset.
int GetINDEX_of_dim_IT_Table(int g)
{
    for (int v : _dim_IT)
        if (v == g) return g;
    return kNoValue;
}

float GetTOLERANCE_via_dimNom_and_IT_25346_89(float x, int g)
{
    const int r = GetINDEX_of_dim_Normal_NOM_Table(x);
    const int c = GetINDEX_of_dim_IT_Table(g);
    // Both markers are tested before the table is indexed, since -11111 would point far outside
    // it.
    if (r == kNoValue || c == kNoValue) return kNoValueF;
    // Grade -1 is column 0, hence the + 1. Size 20 with grade 11 reads row 4, column 12: 0.130 mm.
    return _TOLERANCE_via_dimNOM_and_IT_GOST_25346_89().v[r][c + 1];
}

}  // namespace tvl
