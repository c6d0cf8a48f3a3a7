// model/tvl_model_extgeom.cpp: reading, checking and placing the extended geometry of surfaces.
#include "model/tvl_model_extgeom.h"

#include "model/tvl_geom.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <cmath>

namespace tvl {

// Turns the extended geometry columns of the surface table into drawing records with absolute
// coordinates. The load rebuilds the public table row by row and reports bad identifiers, kinds
// and modifiers as it goes. It then looks up the surfaces the records refer to, and when none is
// missing it converts the parameters in place from the end points in the surface table. Lookups
// return pointers into that same table, so a new load makes earlier pointers invalid.
const std::array<TRGB, 18> _PenColor_arr{
    TRGB{0, 0, 0}, {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {192, 192, 192}, {128, 128, 128}, {255, 255, 255}};

const std::array<TPenStyle, 6> _PenStyle_arr{TPenStyle::solid,   TPenStyle::dash,       TPenStyle::dot,
                                             TPenStyle::dashDot, TPenStyle::dashDotDot, TPenStyle::clear};

// Kind 0 passes here although it draws nothing, so callers that need an element to draw test for 0
// as well.
bool IsValidExtNONESurfGeomParam(std::int32_t k)
{
    return (k >= 0 && k <= 5) || k == RECTANGLE_OBJ || k == AXISLINE_OBJ || k == MIRROR_OBJ || k == RADIUSROUND_OBJ;
}

namespace {

// Empty pieces are kept: "S1;;W2" gives "S1", "" and "W2", a closing ";" adds one more, and empty
// text gives a single empty piece. Callers skip them.
std::vector<std::string> splitSemicolon(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        auto p = s.find(';', start);
        if (p == std::string::npos) p = s.size();
        out.push_back(std::string(tvl::trimBlanks(std::string_view(s).substr(start, p - start))));
        start = p + 1;
    }
    return out;
}

/// Reflects p across the line through a1 and a2 (the foot of the perpendicular, doubled).
TPointF reflect(TPointF p, TPointF a1, TPointF a2)
{
    const double dx = double(a2.x) - a1.x, dy = double(a2.y) - a1.y;
    const double len2 = dx * dx + dy * dy;
    // Both ends coincide, so there is no line to drop a perpendicular on; the point is reflected
    // through that single point instead.
    if (len2 == 0) return TPointF{2 * a1.x - p.x, 2 * a1.y - p.y};
    // t places the foot along the line, 0 at a1 and 1 at a2. For a line from (0,0) to (10,0) and p
    // = (3,4), t is 0.3, the foot (3,0) and the result (3,-4).
    const double t = ((double(p.x) - a1.x) * dx + (double(p.y) - a1.y) * dy) / len2;
    const double qx = a1.x + t * dx, qy = a1.y + t * dy;
    return TPointF{float(2 * qx - p.x), float(2 * qy - p.y)};
}

}  // namespace

// Items apply in the order written, so a later key overrides an earlier one. On false the record
// keeps what the items before the bad one set, and the loader still stores it.
bool TExtGeometry::_LoadAndCheckExtParamsModificator(TExtNONESsurfsGeom& rec, const std::string& list) const
{
    if (rec.geomKind == 0) return true;
    // Without a "#" item the surface refers to itself, so "@" then picks a point of its own
    // segment.
    rec.surfIDalien = rec.surfIDnative;
    for (const std::string& item : splitSemicolon(list)) {
        if (item.empty()) continue;
        if (item.size() < 2) return true;
        const char key = item[0];
        const std::string value = item.substr(1);
        switch (key) {
        case '@': {
            const char c = char(std::toupper(static_cast<unsigned char>(value[0])));
            // Lower-case letters count as well; another character gives _NONE_, which neither
            // shifts nor mirrors.
            rec.surfAddr = c == 'A' ? _A_ : c == 'B' ? _B_ : c == 'C' ? _C_ : c == 'M' ? _M_ : _NONE_;
            break;
        }
        case '#':
            rec.surfIDalien =
                tvl::trimBlanks(value).empty() ? 0 : StrToIntDefTVL(std::string(tvl::trimBlanks(value)), iNO_COORD);
            break;
        case 'S': {
            const int s = StrToIntDefTVL(std::string(tvl::trimBlanks(value)), 0);
            // A negative index is refused like an unknown key: the list has no defined meaning.
            if (s < 0) return false;
            // A number above 5 gives the solid style. Negative ones were refused above, so the
            // index stays within the array.
            rec.penStyle = _PenStyle_arr[std::size_t(s > 5 ? 0 : s)];
            break;
        }
        case 'W': {
            const int w = StrToIntDefTVL(std::string(tvl::trimBlanks(value)), 0);
            if (w < 0) return false;
            // W9 is cut to 4, while W0 stays 0.
            rec.penWidth = w > 4 ? 4 : w;
            break;
        }
        case 'C': {
            const int c = StrToIntDefTVL(std::string(tvl::trimBlanks(value)), 0);
            if (c < 0) return false;
            rec.penColor = _PenColor_arr[std::size_t(c > 17 ? 0 : c)];
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool TExtGeometry::surfListed(std::int32_t surf) const
{
    for (int i = 1; i <= m_surfaces.surfsPARAMarr().count(); ++i)
        if (m_surfaces.surfsLISTarrInt(i) == surf) return true;
    return false;
}

void TExtGeometry::LoadExtNONESurfsGeomParamFromSurfPARAMarr()
{
    _arrExtNONESurfsGeomParam_.clear();
    // The table is emptied before the lock is tested, so a locked drawing has no extended geometry
    // rather than an outdated one.
    if (m_ports.locks && m_ports.locks->IsDrawExtGeomLOCK()) return;
    for (int i = 1; i <= m_surfaces.surfsPARAMarr().count(); ++i) {
        const TModelRow& row = m_surfaces.surfsPARAMarr()[std::size_t(i)];
        if (row[0].find('*') != std::string::npos || row[iSURF_Kind].find('*') != std::string::npos) continue;
        TExtNONESsurfsGeom rec;
        rec.row = i;
        rec.surfIDnative = StrToIntDefTVL(std::string(tvl::trimBlanks(row[iSURF_ID])), _BadSurfID_);
        if (rec.surfIDnative == _BadSurfID_)
            m_errors.WriteError(_BadSurfID_, {row[iSURF_ID]}, {indTableSURF, iSURF_ID, i});
        rec.geomKind = StrToIntDefTVL(std::string(tvl::trimBlanks(row[iSURF_Kind])), _badExtGeomKind_);
        if (!IsValidExtNONESurfGeomParam(rec.geomKind))
            m_errors.WriteError(_badExtGeomKind_, {row[iSURF_ID], row[iSURF_Kind]}, {indTableSURF, iSURF_Kind, i});
        TExtNONESsurfsGeom parsed = rec;
        if (!_LoadAndCheckExtParamsModificator(parsed, row[iSURF_Param1])) {
            m_errors.WriteError(_badExtGeomModificator_, {row[iSURF_ID], row[iSURF_Param1]},
                                {indTableSURF, iSURF_Param1, i});
        }
        rec = parsed;
        // Both columns fill one numbered list: "10;20" and then "5" give indexes 1 to 3. Empty
        // pieces take no index, so "10;;20" puts 20 at index 2.
        for (int c : {iSURF_Param2, iSURF_Param3})
            for (const std::string& piece : splitSemicolon(std::string(tvl::trimBlanks(row[std::size_t(c)])))) {
                if (piece.empty()) continue;
                // Values past the twelfth are dropped without an error; the arrays have no slot
                // for them.
                if (rec.parSize >= kMaxExtParams) break;
                ++rec.parSize;
                rec.paramsString[std::size_t(rec.parSize)] = piece;
                rec.paramsSingle[std::size_t(rec.parSize)] = float(StrToFloatDefTVL(piece, iNO_COORD));
            }
        _arrExtNONESurfsGeomParam_.push_back(rec);
    }
    // One unlisted alien surface leaves the coordinates of the whole table as typed, though its
    // records stay.
    if (_CheckExtParamsAlienSurfs()) _ConvertGeomExtParamsAlienSurfs();
}

bool TExtGeometry::_CheckExtParamsAlienSurfs()
{
    // Every alien surface must exist before any coordinate is converted.
    for (const TExtNONESsurfsGeom& r : _arrExtNONESurfsGeomParam_) {
        if (r.geomKind == 0 || surfListed(r.surfIDalien)) continue;
        // The stored row number is needed because starred rows get no record, so a record's
        // position can differ from its table row.
        const TModelRow& row = m_surfaces.surfsPARAMarr()[std::size_t(r.row)];
        m_errors.WriteError(_badExtGeomAlienSurf_, {row[iSURF_ID], row[iSURF_Param1]},
                            {indTableSURF, iSURF_Param1, r.row});
        return false;
    }
    return true;
}

// Coordinates that are no number count as 0. For an unknown surface the result is false and both
// points stay as passed in.
bool TExtGeometry::surfaceEnds(std::int32_t surf, TPointF& p1, TPointF& p2) const
{
    const int idx = m_surfaces.GetSurfInd(surf);
    if (idx == 0) return false;
    const TModelRow& row = m_surfaces.surfsPARAMarr()[std::size_t(idx)];
    auto num = [&](int c) { return float(StrToFloatDefTVL(row[std::size_t(c)], 0)); };
    p1 = {num(iSURF_X1), num(iSURF_Y1)};
    p2 = {num(iSURF_X2), num(iSURF_Y2)};
    return true;
}

// Parameters 1 and 2 hold the point to move, and a segment has its second end in 3 and 4: 0, 0, 5,
// 0 shifted by (10, 2) becomes 10, 2, 15, 2.
void TExtGeometry::_MakeCoordShift(TExtNONESsurfsGeom& r, float dx, float dy)
{
    auto& p = r.paramsSingle;
    switch (r.geomKind) {
    case LINESEG_OBJ:
        p[3] += dx;
        p[4] += dy;
        [[fallthrough]];
    case CIRCLE_OBJ:
    case ARC_OBJ:
    case TEXT_OBJ:
    case POINT_OBJ:
    case RECTANGLE_OBJ:
        p[1] += dx;
        p[2] += dy;
        break;
    default: break;
    }
}

// Works in place, so a second run over the same table would add the shifts again.
void TExtGeometry::_ConvertGeomExtParamsAlienSurfs()
{
    for (TExtNONESsurfsGeom& r : _arrExtNONESurfsGeomParam_) {
        if (r.geomKind == 0) continue;
        TPointF a1, a2;
        surfaceEnds(r.surfIDalien, a1, a2);
        auto& p = r.paramsSingle;
        if (r.geomKind == RADIUSROUND_OBJ) {
            TPointF s1, s2;
            if (!surfaceEnds(r.surfIDnative, s1, s2)) {
                if (m_ports.messages)
                    m_ports.messages->ShowTIRVELO_Error(
                        QString::fromUtf8(_TvlNvxSignature.data(), qsizetype(_TvlNvxSignature.size())),
                        QStringLiteral("При обработке параметров расширенной геометрии в таблице\r\"Поверхности\" "
                                       "произошла непредвиденная ошибка. Поверхность: ") +
                            QString::number(r.surfIDnative));
                continue;
            }
            // Indexes 2 to 9 take both ends of the own surface, then both of the alien one, over
            // anything typed there; index 1 keeps its typed value.
            const float v[] = {s1.x, s1.y, s2.x, s2.y, a1.x, a1.y, a2.x, a2.y};
            for (int k = 0; k < 8; ++k) p[std::size_t(k + 2)] = v[k];
            r.parSize = std::max(r.parSize, 9);
            continue;
        }
        if (r.surfAddr == _M_) {
            // A true reflection across the alien line, whatever the angles of the two segments.
            TPointF s1, s2;
            surfaceEnds(r.surfIDnative, s1, s2);
            const TPointF m1 = reflect(s1, a1, a2), m2 = reflect(s2, a1, a2);
            p[1] = m1.x;
            p[2] = m1.y;
            p[3] = m2.x;
            p[4] = m2.y;
            r.parSize = std::max(r.parSize, 4);
            // The mirrored contour is itself a segment, so the kind typed in the row gives way
            // here.
            r.geomKind = LINESEG_OBJ;
            continue;
        }
        if (r.surfAddr == _A_)
            _MakeCoordShift(r, a1.x, a1.y);
        else if (r.surfAddr == _B_)
            _MakeCoordShift(r, a2.x, a2.y);
        else if (r.surfAddr == _C_)
            _MakeCoordShift(r, (a1.x + a2.x) / 2, (a1.y + a2.y) / 2);
    }
}

PTExtNONESsurfsGeom TExtGeometry::GetExtNONESurfGeomParamViaSurfID(std::int32_t surf, std::int32_t /*oper*/) const
{
    for (const TExtNONESsurfsGeom& r : _arrExtNONESurfsGeomParam_)
        if (r.surfIDnative == surf && r.geomKind != 0 && IsValidExtNONESurfGeomParam(r.geomKind)) return &r;
    return nullptr;
}

}  // namespace tvl
