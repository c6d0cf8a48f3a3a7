// bridge/readback.cpp: reading the contour of an existing drawing back (contour records from the
// attributed segments, items of its contour object) and building the body of revolution.
#include "bridge/bridge_app.h"

#include "bridge/bridge_text.h"

#include <cstdlib>

namespace bridge {

namespace {

// BuildPart3D passes this once for each of the two sides, so 180 and 180 make the full turn of 360
// degrees.
constexpr double kRotationSide = 180.0;

}  // namespace

StrCTR CBrgprjApp::SetCtr(const SurfAttr& a, double x1, double y1, double x2, double y2)
{
    StrCTR c;
    c.sID = a.number;
    c.coordDir = a.direction;
    c.sContour_ID = a.contour;
    // The attribute holds the type as text and the record as a code, for example ОСЬ becomes 4.
    c.stype = FromAttrSuf(a.type, messages_);
    // These are not taken from the attribute, so a record read back has them at zero.
    c.sAttr = c.sOwnerID = c.sExtAxeLineID = 0;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    return c;
}

// Fills m_ctr with the attributed segments first and the curves after them, so the record order
// follows the object kind and not the order in the drawing. The list is cleared before the checks,
// so an early 0 also leaves it empty.
int CBrgprjApp::ReadContourFromDrawing(cad::Doc2D& doc)
{
    m_ctr.clear();
    if (!m_cad) return 0;
    auto seg = cad::NewParams<cad::SegmentParams>(*m_cad, cad::kParSegment);
    auto it = m_cad->newIterator();
    if (!seg || !it) return 0;

    // Each object's attribute is read into a fresh record, so a short row cannot carry the values
    // of the object before it.
    if (it->start(cad::kObjSegment, 0)) {
        // The walk ends at a zero reference or at one the document does not hold.
        for (cad::Ref r = it->step("F"); r != 0 && doc.exists(r); r = it->step("N")) {
            SurfAttr a = InitSurfAttr();
            if (!ReadSurfAttr(*m_cad, r, a)) continue;
            doc.objectParams(r, *seg, cad::kParSegment);
            m_ctr.push_back(SetCtr(a, seg->x1, seg->y1, seg->x2, seg->y2));
        }
    }
    auto curve = cad::NewParams<cad::CurveParams>(*m_cad, cad::kParCurve);
    if (curve && it->start(cad::kObjCurve, 0)) {
        for (cad::Ref r = it->step("F"); r != 0 && doc.exists(r); r = it->step("N")) {
            SurfAttr a = InitSurfAttr();
            if (!ReadSurfAttr(*m_cad, r, a)) continue;
            doc.objectParams(r, *curve, cad::kParCurve);
            // A curve is reduced to its two end points; its course between them is not kept.
            m_ctr.push_back(SetCtr(a, curve->x1, curve->y1, curve->x2, curve->y2));
        }
    }
    return int(m_ctr.size());
}

// Goes from a view to the first contour in it and on to that contour's items, which BuildPart3D
// later draws into its sketch. Each return of 0 leaves m_build3D empty.
int CBrgprjApp::ReadContour3DFromDrawing(cad::Doc2D& doc)
{
    m_build3D.clear();
    if (!m_cad) return 0;
    auto view = cad::NewParams<cad::ContourParams>(*m_cad, cad::kParContour);
    auto it = m_cad->newIterator();
    if (!view || !it) return 0;

    cad::Ref inside = 0;
    if (it->start(cad::kObjView, 0)) {
        for (cad::Ref r = it->step("F"); r != 0; r = it->step("N")) {
            // One parameter object serves all views; the reset stops a view from showing the
            // settings of the one before.
            view->settings = {};
            doc.objectParams(r, *view, cad::kParContour);
            if (view->settings[5] != 0) {
                inside = view->settings[5];
                break;
            }
        }
    }
    if (inside == 0) return 0;

    cad::Ref contour = 0;
    if (it->start(cad::kObjContour, inside)) contour = it->step("F");
    if (contour == 0) return 0;
    cad::Ref content = doc.content(contour, 2, 1.0, 0);
    if (content == 0) return 0;

    auto seg = cad::NewParams<cad::SegmentParams>(*m_cad, cad::kParSegment);
    auto arc = cad::NewParams<cad::ArcParams>(*m_cad, cad::kParArc);
    if (!seg || !arc) return 0;
    if (it->start(cad::kObjAll, content)) {
        for (cad::Ref r = it->step("F"); r != 0; r = it->step("N")) {
            // The return value tells the object's real kind, so a read with segment parameters
            // also recognises an arc, which is then read again with its own parameters.
            int kind = doc.objectParams(r, *seg, cad::kParSegment);
            ForBuild3D item;
            if (kind == cad::kObjSegment) {
                item.kind = 1;
                item.x1 = seg->x1, item.y1 = seg->y1, item.x2 = seg->x2, item.y2 = seg->y2;
            } else if (kind == cad::kObjArc) {
                doc.objectParams(r, *arc, cad::kParArc);
                item.kind = 3;
                item.arc = arc->values;
                item.arcDirection = short(arc->direction);
            } else {
                // A contour is taken whole or not at all: one item of another kind drops those
                // already collected, and the result is 0.
                m_build3D.clear();
                break;
            }
            m_build3D.push_back(item);
        }
    }
    return int(m_build3D.size());
}

bool CBrgprjApp::FindOpenPart(cad::Doc2D* doc, const std::string& path)
{
    if (!m_cad || !doc) return false;
    auto it = m_cad->newIterator();
    auto params = cad::NewParams<cad::DocumentParams>(*m_cad, cad::kParDocument);
    if (!it || !params) return false;
    bool found = false;
    if (it->start(cad::kObjOpenParts, 0)) {
        for (cad::Ref r = it->step("F"); r != 0 && !found; r = it->step("N")) {
            // Cleared so that a read that fills nothing cannot match on the name of the document
            // before.
            params->fileName.clear();
            doc->objectParams(r, *params, cad::kParDocument);
            // The names are compared as plain text, so another spelling of the same path does not
            // match.
            found = params->fileName == path;
        }
    }
    m_cad->afterSearch();
    return found;
}

// Needs m_contourSeqs and m_ctr filled and m_drawingFile set. It returns without a message when
// the first sequence names no axis record.
void CBrgprjApp::BuildPart3D()
{
    if (m_contourSeqs.empty()) return;
    const std::string& seq = m_contourSeqs[0];
    size_t comma = seq.find(',');
    if (comma == std::string::npos) return;
    // The sign is dropped for the lookup: "-4,1,2" gives "-4" and then surface 4.
    int axisSurface = std::abs(LeadingInt(seq.substr(0, comma)));
    const StrCTR* axisRec = FindCtrBySurf(m_ctr, axisSurface);
    if (!axisRec || axisRec->stype != kTypeAxis) return;
    const StrCTR axis = *axisRec;

    size_t dot = m_drawingFile.rfind('.');
    // p_0010.FRW gives p_0010.m3d; a name without a dot gives ".m3d" alone. The member is set
    // before the session is checked, so it is filled even when no part gets built.
    m_partFile = (dot == std::string::npos ? std::string() : m_drawingFile.substr(0, dot)) + ".m3d";

    if (!m_cad) return;
    auto doc3 = m_cad->newDocument3D();
    if (!doc3) return;
    // Open documents are looked up through a 2-D document object, as for drawings.
    auto probe = m_cad->newDocument2D();
    if (FindOpenPart(probe.get(), m_partFile)) return;
    if (!doc3->create(false, true)) {
        Show("Файл %s нужно  закрыть", {m_partFile});
        return;
    }
    doc3->setProperties(m_partFile, "3D", "");
    auto part = doc3->part(-1);
    if (!part) return;

    auto sketch = part->newEntity(cad::kEntitySketch);
    auto sketchDef = sketch ? sketch->definition() : nullptr;
    auto plane = part->defaultEntity(cad::kEntityPlane);
    if (!sketch || !sketchDef || !plane) return;
    // The sketch gets its plane before it is created, and it is opened for editing only after
    // that.
    sketchDef->setPlane(*plane);
    sketch->create();
    if (auto sketchDoc = sketchDef->beginEdit()) {
        // The items come from an existing drawing; with file mode 0 the sketch holds the axis
        // alone.
        if (m_fileMode != 0) {
            for (const ForBuild3D& item : m_build3D) {
                if (item.kind == 1)
                    sketchDoc->segment(item.x1, item.y1, item.x2, item.y2, cad::kStyleMain);
                else if (item.kind == 3)
                    sketchDoc->arc(item.arc, item.arcDirection, cad::kStyleMain);
            }
        }
        sketchDoc->segment(axis.x1, axis.y1, axis.x2, axis.y2, cad::kStyleAxis);
        sketchDef->endEdit();
    }

    auto rotation = part->newEntity(cad::kEntityRotation);
    auto rotationDef = rotation ? rotation->definition() : nullptr;
    if (!rotation || !rotationDef) return;
    if (cad::ThinWallParams* thin = rotationDef->thinWallParams()) {
        // These fields are set before the thinWall call, which goes out with them.
        thin->fourth = 2;
        thin->third = false;
    }
    rotationDef->thinWall(false, 2, 1.0, 1.0);
    rotationDef->side(true, kRotationSide);
    rotationDef->side(false, kRotationSide);
    rotationDef->setSketch(*sketch);
    rotation->create();
}

}  // namespace bridge
