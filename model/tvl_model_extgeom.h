// model/tvl_model_extgeom.h: the extended geometry of surface rows: a small drawing element beside
// the contour (segment, circle, arc, text, point, rectangle, axis line, mirror image, radius
// rounding) described by the kind, modifier and parameter columns of a surface row, placed relative
// to a point of another ("alien") surface or mirrored across it.
#pragma once

#include "model/tvl_geom.h"
#include "model/tvl_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tvl {

constexpr int LINESEG_OBJ = 1, CIRCLE_OBJ = 2, ARC_OBJ = 3, TEXT_OBJ = 4, POINT_OBJ = 5, RECTANGLE_OBJ = 35,
              AXISLINE_OBJ = 48, MIRROR_OBJ = 1001, RADIUSROUND_OBJ = 1002;
constexpr int _modificatorExtNONESurfsParams_ = 1, _maxExtNONESurfsParams_ = 3;
constexpr int kMaxExtParams = 12;

enum TSurfAddr : int { _NONE_ = 0, _A_ = 1, _B_ = 2, _C_ = 3, _M_ = 4 };

/// Pen styles by index 0..5.
enum class TPenStyle : int { solid = 0, dash, dot, dashDot, dashDotDot, clear };
extern const std::array<TPenStyle, 6> _PenStyle_arr;
struct TRGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const TRGB&) const = default;
};
extern const std::array<TRGB, 18> _PenColor_arr;

struct TExtNONESsurfsGeom {
    std::int32_t surfIDnative = 0;
    std::int32_t geomKind = 0;
    TPenStyle penStyle = TPenStyle::solid;
    std::int32_t penWidth = 2;
    TRGB penColor{128, 128, 128};
    std::int32_t surfIDalien = 0;
    TSurfAddr surfAddr = _NONE_;
    std::int32_t parSize = 0;
    std::array<std::string, kMaxExtParams + 1> paramsString;  ///< 1..12
    std::array<float, kMaxExtParams + 1> paramsSingle{};      ///< 1..12
    std::array<std::int32_t, kMaxExtParams + 1> paramsInt{};  ///< 1..12, not filled here
    int row = 0;                                              ///< the surface row it was read from
};
using PTExtNONESsurfsGeom = const TExtNONESsurfsGeom*;

bool IsValidExtNONESurfGeomParam(std::int32_t kind);

/// The table of extended geometry of one model.
class TExtGeometry {
public:
    /// Reads the surfaces' rows and reports into their error list; the ports give the drawing lock
    /// and the messages (all observed).
    TExtGeometry(const TModelSurfaces& surfaces, TModelErrors& errors, const TModelPorts& ports)
        : m_surfaces(surfaces), m_errors(errors), m_ports(ports)
    {
    }
    explicit TExtGeometry(TTvlModel& model) : TExtGeometry(model.surfaces(), model.errors(), model.ports()) {}
    /// Rebuilds the table from the surface rows (needs CheckSurfsIDforTIRVELO run before).
    void LoadExtNONESurfsGeomParamFromSurfPARAMarr();
    /// The first record of that surface with a valid kind other than 0; the operation selects nothing.
    PTExtNONESsurfsGeom GetExtNONESurfGeomParamViaSurfID(std::int32_t surf, std::int32_t oper = iDETAIL_PREF) const;
    std::vector<TExtNONESsurfsGeom> _arrExtNONESurfsGeomParam_;

private:
    bool _LoadAndCheckExtParamsModificator(TExtNONESsurfsGeom& rec, const std::string& list) const;
    bool _CheckExtParamsAlienSurfs();
    void _ConvertGeomExtParamsAlienSurfs();
    static void _MakeCoordShift(TExtNONESsurfsGeom& rec, float x, float y);
    bool surfListed(std::int32_t surf) const;
    bool surfaceEnds(std::int32_t surf, TPointF& p1, TPointF& p2) const;
    const TModelSurfaces& m_surfaces;
    TModelErrors& m_errors;
    const TModelPorts& m_ports;
};

}  // namespace tvl
