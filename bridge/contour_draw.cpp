// bridge/contour_draw.cpp: the contour step of a drawing: the operation's segments of the contour
// file drawn with their line styles and surface attributes, cone sides joined.
#include "bridge/bridge_app.h"

#include "bridge/bridge_text.h"
#include "bridge/ini_reader.h"

namespace bridge {

SurfAttr CBrgprjApp::CtrToSurfAttr(const StrCTR& r)
{
    SurfAttr a = InitSurfAttr();
    a.number = r.sID;
    a.direction = r.coordDir;
    a.type = ToAttrSuf(r.stype);
    return a;
}

void CBrgprjApp::DrawContour(cad::Doc2D& doc)
{
    m_ctr.clear();
    if (m_fileMode == 1 || m_fileMode == 2) {
        ReadContourFromDrawing(doc);
        ReadContour3DFromDrawing(doc);
        return;
    }
    if (m_exportMode != 0 && m_exportMode != 1) return;

    const std::string rel = JoinPath(kWorkFolder, kContourFile);
    const std::optional<std::string> bytes = ReadWorkFile(rel);
    if (!bytes) return;
    const CtrPortionRead portion = ReadCtrPortion(*bytes, m_operation);
    if (portion.outcome == CtrPortionRead::Outcome::notFound) {
        Show("В файле %s  не найдены данные для операции %d ", {rel, std::to_string(m_operation)});
        return;
    }
    bool pending = false;
    Point pendingStart;
    for (StrCTR r : portion.records) {
        if (r.sID > kConeSpecialAbove) {
            m_ctr.push_back(r);
            continue;
        }
        if (r.sID >= kConeOpenFirst && r.sID <= kConeOpenLast) {
            pending = true;
            pendingStart = Point{r.x1, r.y1};
            m_ctr.push_back(r);
            continue;
        }
        if (r.sID >= kConeCloseFirst && r.sID <= kConeCloseLast) {
            if (!pending) continue;
            m_ctr.push_back(r);
            r.x1 = pendingStart.x;
            r.y1 = pendingStart.y;
            pending = false;
        }
        if (!(r.sAttr & (kAttrWithAttribute | kAttrWithoutAttribute))) continue;
        int style = r.stype == kTypeAxis ? cad::kStyleAxis : (r.sAttr & kAttrBold) ? cad::kStyleBold : cad::kStyleMain;
        cad::Ref seg = doc.segment(r.x1, r.y1, r.x2, r.y2, style);
        if ((r.sAttr & kAttrWithAttribute) && seg != 0 && m_cad) AttachSurfAttr(*m_cad, seg, CtrToSurfAttr(r));
        m_ctr.push_back(r);
    }
    // A line that does not give its eleven values is a reading error, like an early end: the
    // lines before it stay drawn, its fields are not taken from the line before.
    if (portion.outcome == CtrPortionRead::Outcome::malformed) Show("Ошибка при считывании файла %s", {rel});
}

}  // namespace bridge
