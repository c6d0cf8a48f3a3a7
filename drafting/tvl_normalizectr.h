// drafting/tvl_normalizectr.h: lengthens the too-short segments of a closed contour while keeping
// the ring joined and its directions, and moves a lengthened segment back when it runs through
// another one. Works in place on the caller's contour.
#pragma once

#include "model/tvl_geom.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl {

/// Entry 0 is the axis; entries 1..n the contour clockwise. An odd count means a contour with a hole.
using TContourList = std::vector<T2FloatPoints>;

constexpr double _angdev_ = 0.1;        ///< two directions closer than this (radians) are one
constexpr double ShiftDistScale = 1.1;  ///< a crossed segment is cleared by 10 % more than the overlap
constexpr float _MinSurfLength_ = 5.0f;
constexpr double kLastSegmentReach = 255.0;  ///< length of the construction line of the last segment
constexpr int iAxe = 0, iFirstAfterAxe = 1;
constexpr int kNoCross = -65535;

inline const std::string _MAKE_NORMAL_ZORORA_CTR_ = "Ошибка трансформации геометрии контура";
inline const std::string kNormalizeCaption = "Нормализация контура";

/// One normalisation with its state (directions of the contour before any change).
class TNormalizeCTR {
public:
    /// `onError` shows an error message (caption, text); it may be empty.
    explicit TNormalizeCTR(std::function<void(const std::string&, const std::string&)> onError = {})
        : m_onError(std::move(onError))
    {
    }

    /// Normalises C in place; returns the number of segments lengthened.
    int NormalizeSurfsListCTR(TContourList& C, float minSurfLength);

    bool InitContourAnglesAndCheckCTR_HOLE(const TContourList& C);
    void GetColor3SurfsIndexes(const TContourList& C, int red, int& blue, int& green, int& yellow) const;
    float CheckMinSurfLength(const TContourList& C, int red, float minimum) const;
    int GetSelfInitDirViaContourAng(const TContourList& C, int i);
    int ModifyContour_RGY_SurfsList(TContourList& C, int red, float e);
    int Shift_clockwisePartContourSurfsListViaSurf(TContourList& C, int S, float e);
    int GetCrossCheckContourSurfsList(const TContourList& C, int red, float& ShiftDist) const;
    int ShiftContourSurfsListViaRedSurf(TContourList& C, int red, float e);

    bool hasHole() const { return m_hole; }
    int errorCount() const { return m_errors; }

private:
    void error();

    std::function<void(const std::string&, const std::string&)> m_onError;
    bool m_hole = false;
    double m_angAxe = 0, m_angSegFirst = 0, m_angSegLast = 0;
    int m_errors = 0;
};

/// Two directions are one when they differ by less than _angdev_ around the circle: a leftward
/// segment is +pi or -pi depending on the sign of a vanishing dy.
bool SameDirection(double a, double b);

/// Convenience: a normalisation without messages.
int NormalizeSurfsListCTR(TContourList& C, float minSurfLength);

}  // namespace tvl
