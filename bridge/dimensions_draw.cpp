// bridge/dimensions_draw.cpp: the dimension step of a drawing: each dimension of the operation
// placed between the segments of its two surfaces, with its dimension and link attributes.
#include "bridge/bridge_app.h"

#include "bridge/bridge_text.h"
#include "bridge/ini_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace bridge {

namespace {

// Start of the box search: far outside any drawing, in drawing units.
constexpr double kBoxStart = 1000000.0;
// Reference point when the drawing has no box.
constexpr double kNoBoxReference = -10000000.0;
// The reference point lies this far below and left of the drawing's box.
constexpr double kReferenceMargin = 100.0;
// Nominals below this are not drawn (zero, negative or missing).
constexpr double kLeastNominal = 0.0001;

bool Near(double v, double target, double tolerance) { return std::abs(v - target) <= tolerance; }

}  // namespace

// Angles are compared as they stand, without taking off full turns: 450 is not vertical here,
// though IsVerticalLine accepts it.
bool IsVerticalAngle(double angle, double tolerance)
{
    for (double t : {90.0, 270.0, -90.0, -270.0})
        if (Near(angle, t, tolerance)) return true;
    return false;
}

bool IsHorizontalAngle(double angle)
{
    for (double t : {0.0, 180.0, 360.0, -180.0, -360.0})
        if (Near(angle, t, kAngleTolerance)) return true;
    return false;
}

namespace {

// Drops the sign and whole turns, so -450 becomes 90. Exactly 360 stays 360, which is why
// IsHorizontalLine tests it beside 0.
double Reduced(double angle)
{
    double a = std::abs(angle);
    while (a > 360.0) a -= 360.0;
    return a;
}

}  // namespace

bool IsHorizontalLine(double angle)
{
    double a = Reduced(angle);
    return Near(a, 0, kAngleTolerance) || Near(a, 180, kAngleTolerance) || Near(a, 360, kAngleTolerance);
}

bool IsVerticalLine(double angle)
{
    double a = Reduced(angle);
    return Near(a, 90, kAngleTolerance) || Near(a, 270, kAngleTolerance);
}

// Without a math object the angle is 0, which the callers take for a horizontal segment.
double CBrgprjApp::SegmentAngle(const StrCTR& r)
{
    auto math = m_cad ? m_cad->math2D() : nullptr;
    if (!math) return 0;
    return math->angle(r.x1, r.y1, r.x2, r.y2);
}

// The direction of `a` alone decides which coordinates are compared. For a horizontal `a` at y 20
// and `b` starting at y 5 the result is -1; equal coordinates and slanted segments give +1.
int CBrgprjApp::NominalSign(const StrCTR& a, const StrCTR& b)
{
    double alpha = SegmentAngle(a);
    if (IsHorizontalLine(alpha) && b.y1 < a.y1) return -1;
    if (IsVerticalLine(alpha) && b.x2 < a.x1) return -1;
    return +1;
}

// Works on the perpendicular of the segment: angle 0 gives beta 90 and result 1, angle 90 gives
// beta 180 and result 0, angle 45 gives beta 135 and result 2. DrawDimensions picks dx or dy by
// this number.
int CBrgprjApp::Orientation(double segmentAngle)
{
    double beta = segmentAngle + 90.0;
    if (IsVerticalAngle(beta, kAngleTolerance)) return 1;
    if (IsHorizontalAngle(beta)) return 0;
    return 2;
}

// Both corners go through convertPoint before they are stored; on failure `rect` is left as it
// was.
bool CBrgprjApp::ObjectRect(cad::Doc2D& doc, cad::Ref object, Rect& rect)
{
    cad::RectParams r;
    if (!doc.boundingBox(object, r)) return false;
    doc.convertPoint(r.x1, r.y1);
    doc.convertPoint(r.x2, r.y2);
    rect = {r.x1, r.y1, r.x2, r.y2};
    return true;
}

// Box around the objects that give a rectangle; `box` is written only on success.
bool CBrgprjApp::ObjectsBox(cad::Doc2D& doc, Rect& box)
{
    if (!m_cad) return false;
    auto it = m_cad->newIterator();
    if (!it) return false;
    double maxX = -kBoxStart, maxY = -kBoxStart, minX = kBoxStart, minY = kBoxStart;
    int widenings = 0;
    if (it->start(cad::kObjAll, 0)) {
        for (cad::Ref r = it->step("F"); r != 0; r = it->step("N")) {
            Rect o;
            if (!ObjectRect(doc, r, o)) continue;
            if (o.x2 > maxX) maxX = o.x2, ++widenings;
            if (o.y2 > maxY) maxY = o.y2, ++widenings;
            if (o.x1 < minX) minX = o.x1, ++widenings;
            if (o.y1 < minY) minY = o.y1, ++widenings;
        }
    }
    // The first rectangle within the start limits moves all four sides, for example 0, 0, 10, 5
    // counts four widenings. Fewer than four means some side may still hold its start value, so
    // there is no usable box.
    if (widenings < 4) return false;
    box = {minX, minY, maxX, maxY};
    return true;
}

// Finds which of the four segment ends lies nearest to a reference point, and from it the two
// points to measure between (q, s) and the signed offset of the dimension line (d). m_cad must be
// set; DrawDimensions returns before this call when it is not.
CBrgprjApp::Ends CBrgprjApp::NearestEnds(cad::Doc2D& doc, const StrCTR& a, const StrCTR& b, double metrix)
{
    Ends e;
    auto math = m_cad->math2D();
    Rect box;
    // Both choices lie towards the lower left, so the nearest end is the one towards that corner
    // of the drawing.
    Point ref = ObjectsBox(doc, box) ? Point{box.x1 - kReferenceMargin, box.y1 - kReferenceMargin}
                                     : Point{kNoBoxReference, kNoBoxReference};
    auto dist = [&](Point p, Point q) { return math->distance(p.x, p.y, q.x, q.y); };
    const Point as{a.x1, a.y1}, ae{a.x2, a.y2}, bs{b.x1, b.y1}, be{b.x2, b.y2};
    double dAs = dist(ref, as), dAe = dist(ref, ae), dBs = dist(ref, bs), dBe = dist(ref, be);
    double best = dAe;
    // The tens digit of the code names the segment (1 for a, 2 for b), the units digit its end (1
    // start, 2 end). The comparisons are strict: on a tie the end of `a` stays before its start,
    // and `a` stays before `b`.
    e.code = 12;
    if (dAe > dAs) e.code = 11, best = dAs;
    if (dBs < best) e.code = 21, best = dBs;
    if (dBe < best) e.code = 22, best = dBe;
    Point p, q;
    switch (e.code) {
    case 11: p = as, q = ae; break;
    case 12: p = ae, q = as; break;
    case 21: p = bs, q = be; break;
    default: p = be, q = bs; break;
    }
    // q is the far end of the segment that holds the nearest end, and s is the start of the other
    // segment.
    e.q = q;
    e.s = (e.code == 11 || e.code == 12) ? bs : as;
    // The nearest end is shifted by metrix towards q, and d is what remains to q, negative when q
    // lies farther from the reference than the shifted point. With p at (0, 0), q at (100, 0),
    // metrix 10 and the reference at (-100, -100), the shifted point is (10, 0) and d is -90.
    Point moved = p;
    doc.movePoint(moved.x, moved.y, math->angle(p.x, p.y, q.x, q.y), metrix);
    e.d = dist(moved, q);
    if (dist(ref, q) > dist(ref, moved)) e.d = -e.d;
    return e;
}

// Returns 0 when a parameter object cannot be made, the same value DrawDimensions tests for a
// dimension that was not created.
cad::Ref CBrgprjApp::MakeLinearDim(cad::Doc2D& doc, double x1, double y1, double x2, double y2, double dx, double dy,
                                   int orientation, const std::string& nominal, const std::string& upper,
                                   const std::string& lower, int dtype)
{
    if (!m_cad) return 0;
    auto p = cad::NewParams<cad::LinearDimParams>(*m_cad, cad::kParLinearDim);
    if (!p) return 0;
    p->drawing = {};
    p->source = {};
    p->source.x1 = x1, p->source.y1 = y1, p->source.x2 = x2, p->source.y2 = y2;
    p->source.dx = dx, p->source.dy = dy;
    p->source.orientation = orientation;
    p->source.last = 1;
    p->text = {};
    p->text.flag32 = true;
    p->text.prefixSign = dtype == kDimDiameter ? 1 : dtype == kDimRadius ? 3 : 0;
    // The order nominal, upper, lower is fixed, and an empty deviation still gets its own item, so
    // the later texts keep their places.
    for (const std::string* t : {&nominal, &upper, &lower}) {
        auto item = cad::NewParams<cad::TextItemParams>(*m_cad, cad::kParTextItem);
        if (!item) return 0;
        item->text = *t;
        p->text.lines.push_back(*item);
    }
    return doc.linearDimension(*p);
}

// Looks the surfaces up again by number, so it describes their first records even where
// DrawDimensions has drawn to an alternate one. If either is missing, the direction comes from the
// record, the type is empty and the sign is +1.
DimAttr CBrgprjApp::DimToAttr(const DimRec& rec, int counter)
{
    DimAttr a = InitDimAttr();
    const StrCTR* first = FindCtrBySurf(m_ctr, rec.NR);
    const StrCTR* second = FindCtrBySurf(m_ctr, rec.KR);
    const bool both = first && second;
    a.type = 0;
    a.number = counter;
    a.firstSurface = rec.NR;
    a.secondSurface = rec.KR;
    a.secondType = both ? ToAttrSuf(second->stype) : std::string();
    a.secondDirection = both ? second->coordDir : rec.DIR;
    a.nominal = FormatNominal(both ? NominalSign(*first, *second) : +1, rec.DTYPE, rec.NOM);
    // A deviation that is empty or no number is stored as 0.
    a.upper = float(WholeDouble(rec.BO).value_or(0.0));
    a.lower = float(WholeDouble(rec.HO).value_or(0.0));
    a.metric = float(rec.METRIX);
    return a;
}

// The keys are read as 1, 2, 3 and so on up to the first that is missing or empty, so with keys 1,
// 2 and 4 the last is not reached. The surface pair matches in either order, and the first match
// wins.
std::string CBrgprjApp::DimsParamIdentifier(const IniReader& project, int nr, int kr)
{
    // The model sections of a project file are in its own code page.
    CodePage cp = ProjectCodePage(project);
    for (int n = 1;; ++n) {
        auto value = project.Value("dimsPARAM", std::to_string(n), cp, kIniLongValueMax);
        if (!value || value->empty()) return std::string();
        DimsParam d = ParseDimsParam(*value);
        if ((d.first == nr && d.second == kr) || (d.first == kr && d.second == nr)) return d.identifier;
    }
}

// Relies on m_ctr, which DrawContour fills, so the contour step has to run first. A line that
// cannot be drawn is skipped and the next ones are still handled.
void CBrgprjApp::DrawDimensions(cad::Doc2D& doc)
{
    if (m_exportMode != 0 && m_exportMode != 2 && m_exportMode != 3) return;
    const std::string rel = JoinPath(kWorkFolder, kDimensionFile);
    const std::optional<std::string> bytes = ReadWorkFile(rel);
    if (!bytes) return;
    std::istringstream in(*bytes);
    if (!m_cad) return;
    IniReader project;
    if (!project.Load(m_projectFile)) {
        Show("Ошибка при открытии файла %s", {m_projectFile});
        m_inputFailed = true;
        return;
    }
    int counter = 0;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Converted before parsing, because CutChars counts characters of UTF-8 text.
        const std::string line = ToUtf8(raw, CodePage::cp866);
        DimParse parse = ParseDimLine(line);
        if (parse.status == DimParseStatus::dropped) continue;
        const DimRec& rec = parse.rec;
        auto refuse = [&] {
            Show("Ошибка в строке %d файла %s: значение \"%s\" ключа %s не является числом",
                 {std::to_string(lineNo), rel, parse.badValue, parse.badKey});
        };
        // With an unreadable NOP the line cannot be assigned to an operation, so it is reported at
        // once. Other bad values are reported only after the operation matches, which keeps lines
        // of other operations from giving messages.
        if (parse.badKey == "NOP") {
            refuse();
            continue;
        }
        if (rec.NOP != m_operation) continue;
        if (parse.status == DimParseStatus::badValue) {
            refuse();
            continue;
        }
        // A nominal without a number counts as 0 here, so the line is passed over without a
        // message.
        if (WholeDouble(rec.NOM).value_or(0.0) < kLeastNominal) continue;

        if (m_ctr.empty()) {
            Show("Массив  описания контура пуст");
            continue;
        }
        const StrCTR* a = FindCtrBySurf(m_ctr, rec.NR);
        const StrCTR* b = FindCtrBySurf(m_ctr, rec.KR);
        if (!a || !b) {
            Show("Для размера %s не найдена опорная поверхность %d или %d",
                 {rec.NOM, std::to_string(rec.NR), std::to_string(rec.KR)});
            continue;
        }
        // An sExtAxeLineID of 0 needs no axis. The test uses the first records found, before `a`
        // or `b` may be replaced below.
        bool axesFound = (a->sExtAxeLineID == 0 || FindCtrBySurf(m_ctr, a->sExtAxeLineID)) &&
                         (b->sExtAxeLineID == 0 || FindCtrBySurf(m_ctr, b->sExtAxeLineID));
        // sContour_ID counts from 1 and the sequences from 0: 3 gives index 2. An sContour_ID of 0
        // gives -1, for which SeqDirection returns +1.
        int index = a->sContour_ID == kNoCoord ? 0 : a->sContour_ID - 1;
        if (index == kNoCoord) index = 0;
        // In a reversed sequence an axis record gives way to the alternate record of the other
        // surface, if there is one; otherwise it stays.
        if (SeqDirection(m_contourSeqs, index) == -1) {
            if (a->stype == kTypeAxis)
                if (const StrCTR* alt = FindCtrAlternate(m_ctr, b->sID)) a = alt;
            if (b->stype == kTypeAxis)
                if (const StrCTR* alt = FindCtrAlternate(m_ctr, a->sID)) b = alt;
        }
        if (!axesFound) {
            Show("Для размера %s не найдена ось %d или %d",
                 {rec.NOM, std::to_string(a->sExtAxeLineID), std::to_string(b->sExtAxeLineID)});
            continue;
        }
        Ends e = NearestEnds(doc, *a, *b, rec.METRIX);
        // Taken from `a` after the replacement above, so it fits the record that is really
        // measured.
        int orientation = Orientation(SegmentAngle(*a));
        // The offset goes to one axis only: d = -90 gives dx = -90 for orientation 1 and dy = -90
        // for orientation 0. For orientation 2 both stay 0.
        double dx = orientation == 1 ? e.d : 0.0;
        double dy = orientation == 0 ? e.d : 0.0;
        cad::Ref ref =
            MakeLinearDim(doc, e.q.x, e.q.y, e.s.x, e.s.y, dx, dy, orientation, rec.NOM, rec.BO, rec.HO, rec.DTYPE);
        DimAttr attr = DimToAttr(rec, counter);
        // Advanced before the test of `ref`, so a dimension that was not made still uses up its
        // number and the next one does not take it.
        ++counter;
        std::string identifier = DimsParamIdentifier(project, rec.NR, rec.KR);
        // A dimension the CAD system did not make gets no attributes.
        if (ref == 0) continue;
        AttachDimAttr(*m_cad, ref, attr);
        AttachUidAttr(*m_cad, ref, identifier);
    }
}

}  // namespace bridge
