// board/tvl_openscad.cpp: the OpenSCAD model builder and writer.
#include "board/tvl_openscad.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "board/tvl_nvxplato.h"
#include "board/tvl_tolerances.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {

// Builds OpenSCAD source as one list of text lines per operation and writes a chosen list to a
// file. For a contour, AddSolidModuleBeginOpenSCAD opens a polygon, addSegToArrOpenSCAD appends
// its points, and AddSolidModuleEndOpenSCAD closes it and derives coloured bands from the tags in
// those point lines. makeSolidAssembleOpenSCAD then places the modules using the contour numbers
// recorded at each begin, and it needs the dX and dY variables from adddXdYToArrOpenSCAD.
// Operation numbers are 1-based and the lists 0-based, so the methods check the number and
// subtract one.
constexpr int kBegin = 0, kEnd = 1;
// Indexed by contour number minus one, so kOpenSCADContours must not exceed the number of colours
// here.
const char* const kSolidColor[10] = {"LightGrey", "Yellow",      "LimeGreen", "DarkRed", "DarkBlue",
                                     "DarkGrey",  "LightYellow", "Lime",      "Red",     "Blue"};
const std::string kCRLF = "\r\n";
// Written into point lines by addSegToArrOpenSCAD and searched for when the module is closed; the
// surface type must directly follow it.
const std::string kMachining = "MACHINING";

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string removeAll(std::string s, char c)
{
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

std::string two(float v)
{
    const std::string s = FloatToStrTVL(v, "0.00");
    // An empty text becomes "0" so that the dX and dY assignments still have a value.
    return s.empty() ? "0" : s;
}

/// Replaces the first occurrence of `what` (ASCII, any case) by `by`.
std::string replaceFirstNoCase(const std::string& s, const std::string& what, const std::string& by)
{
    std::string low = s;
    std::string w = what;
    // Lowering works byte by byte and keeps the length, so a position found in the lowered copy is
    // valid in the original text.
    for (auto& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto p = low.find(w);
    if (p == std::string::npos) return s;
    return s.substr(0, p) + by + s.substr(p + what.size());
}

std::string defaultDateTime()
{
    const std::time_t t = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    char buf[64];
    std::strftime(buf, sizeof buf, "%d.%m.%Y/%H:%M:%S", &tmv);
    return buf;
}

}  // namespace

std::string scadCoord(float v) { return FixedPointText(double(v), 7, 3); }

std::string getSolidModuleName(int contour, int operID)
{
    // The minus sign is dropped because it cannot stand in an OpenSCAD identifier. Contour -2 with
    // operation 10 gives ModuleSolid_2_10(), and operation -1000 gives ModuleSolid_2_DET(). The
    // brackets are included because the text serves both the declaration and the call.
    return "ModuleSolid_" + std::to_string(std::abs(contour)) + "_" +
           (operID == -1000 ? std::string("DET") : std::to_string(std::abs(operID))) + "()";
}

std::string GetAngleAndNumberVars(const std::string& v, int n)
{
    // Only the text after '@' counts, read as a count, a blank and an angle. "@3 45" with n=2
    // gives startAng2=45 and nItems2=3; "@90" has no blank, so it is all angle and the count is 1.
    const auto at = v.find('@');
    if (at == std::string::npos) return {};
    const std::string rest = v.substr(at + 1);
    const auto blank = rest.find(' ');
    const std::string count = blank == std::string::npos ? std::string() : rest.substr(0, blank);
    const std::string angle = blank == std::string::npos ? rest : rest.substr(blank + 1);
    std::int32_t c = count.empty() ? 1 : StrToIntDefTVL(count, 1);
    if (count.empty()) c = 1;
    c = std::abs(c);
    return "startAng" + std::to_string(n) + "=" + angle + "; " + "nItems" + std::to_string(n) + "=" +
           std::to_string(c) + ";" + "//@Начальный угол и Количество экземпляров.";
}

TOpenSCADModels::TOpenSCADModels()
    : scadArr(kOpenSCADModels),
      scadBoldSurfArr(kOpenSCADModels, {0, 0}),
      ctrIDviaOperArr(kOpenSCADModels, std::array<int, kOpenSCADContours>{})
{
    // The outer lists get their full size in this constructor and InitOpenSCAD empties only their
    // contents, so a checked operation number stays a usable index.
    settings.dateTimeText = defaultDateTime;
}

void TOpenSCADModels::InitOpenSCAD()
{
    for (auto& a : ctrIDviaOperArr) a.fill(0);
    for (auto& b : scadBoldSurfArr) b = {0, 0};
    for (auto& l : scadArr) l.clear();
    if (zorora) zorora->SET_DETAIL_3D_TYPE(1);
}

void TOpenSCADModels::ResetOpenSCAD()
{
    InitOpenSCAD();
    // InitOpenSCAD has just set the 3D type to 1, so this call must come after it.
    if (zorora) zorora->SET_DETAIL_3D_TYPE(0);
    OpenSCAD_STATUS = false;
}

// Looks only at the first operation's list, and a single line does not count as a model.
bool TOpenSCADModels::Is_OpenSCAD_exists() const { return scadArr[0].size() > 1; }

bool TOpenSCADModels::addStrOpenSCAD(int operind, const std::string& s)
{
    if (!validIndex(operind)) return false;
    scadArr[std::size_t(operind - 1)].push_back(s);
    return true;
}

bool TOpenSCADModels::addSegToArrOpenSCAD(int operind, float x, float y, const std::string& sSurf, int surftype,
                                          bool Machinig, bool reverse, const std::string& sXTO_COAT)
{
    if (!validIndex(operind)) return false;
    std::string tag;
    // The swap comes before formatting, so the bands built later also work in the swapped
    // coordinates.
    if (reverse) {
        std::swap(x, y);
        tag = "reverse";
    }
    // Everything after "//" is a comment to OpenSCAD but data to AddSolidModuleEndOpenSCAD, which
    // reads the coating words and surface type back from it. The type must remain the last item on
    // the line.
    std::string line = "[" + scadCoord(x) + "," + scadCoord(y) + "]," + " // " + sSurf + " " + tag;
    if (Machinig) line += " " + sXTO_COAT + " " + kMachining + " " + std::to_string(surftype);
    scadArr[std::size_t(operind - 1)].push_back(line);
    return true;
}

bool TOpenSCADModels::delSegFromArrOpenSCAD(int operind, const std::string& comment)
{
    if (!validIndex(operind)) return false;
    auto& l = scadArr[std::size_t(operind - 1)];
    if (l.empty()) return false;
    const std::string last = l.back();
    l.pop_back();
    // The point is commented out rather than removed, so the list keeps its length and the
    // recorded start of the polygon stays valid.
    l.push_back("//" + last + comment);
    return true;
}

bool TOpenSCADModels::adddXdYToArrOpenSCAD(int operind, int c, float x, float y)
{
    if (!validIndex(operind) || c < 1 || c > kOpenSCADContours) return false;
    const std::string n = std::to_string(c);
    // These names are referred to by the assembly, so contour 2 must define exactly dX2 and dY2.
    scadArr[std::size_t(operind - 1)].push_back("dX" + n + "=" + two(x) + ";" + "dY" + n + "=" + two(y) + ";");
    return true;
}

bool TOpenSCADModels::AddSolidModuleBeginOpenSCAD(int operind, int c, int operID, bool ModuleAxeDirFlag)
{
    if (!validIndex(operind) || c < 1 || c > kOpenSCADContours) return false;
    auto& l = scadArr[std::size_t(operind - 1)];
    l.push_back("module " + getSolidModuleName(c, operID) + "{" + kCRLF + "color(\"" + kSolidColor[c - 1] + "\") " +
                "rotate_extrude()  polygon(points=[");
    // The sign carries the axis direction to the assembly, which picks the turn of the contour
    // from it; 0 means that no module was begun for this contour.
    ctrIDviaOperArr[std::size_t(operind - 1)][std::size_t(c - 1)] = ModuleAxeDirFlag ? -c : c;
    // The header is one entry despite its line break, so the size now equals the index of the
    // first point: a header stored at index 3 gives 4.
    scadBoldSurfArr[std::size_t(operind - 1)][kBegin] = int(l.size());
    return true;
}

namespace {
/// The x and y of a point line "[x,y], // ..."; false for any other line.
bool pointOf(const std::string& line, double& x, double& y)
{
    const auto open = line.find('['), comma = line.find(','), close = line.find(']');
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos ||
        !(open < comma && comma < close))
        return false;
    const std::string xs(trimWhitespace(std::string_view(line).substr(open + 1, comma - open - 1)));
    const std::string ys(trimWhitespace(std::string_view(line).substr(comma + 1, close - comma - 1)));
    // A sentinel far outside drawing sizes tells an unreadable number from a genuine 0.
    const double bad = -1.0e30;
    x = StrToFloatDefTVL(xs, bad);
    y = StrToFloatDefTVL(ys, bad);
    return x != bad && y != bad;
}

}  // namespace

// Returns four polygon points for the strip along one machined face, or an empty text when no
// strip can be made. With type 1 and points (0,10) and (20,10) the corners are (0,10), (0,10-$Z),
// (20,10-$Z) and (20,10).
std::string TOpenSCADModels::_getCoordStringModify(int operind, int ind, int type) const
{
    const auto& l = scadArr[std::size_t(operind - 1)];
    int next = ind + 1;
    // Steps over a point commented out by delSegFromArrOpenSCAD, so the strip runs to the point
    // after it.
    if (next < int(l.size()) && startsWith(trimWhitespace(l[std::size_t(next)]), "//")) next = ind + 2;
    if (next >= int(l.size())) return {};
    bool firstCoord = false;
    std::string sign;
    // Types 0, 1 and 6 shift the second coordinate, types 2 and 7 the first; 6 and 7 add $Z while
    // the others subtract it.
    switch (type) {
    case 0:
    case 1: sign = "-$Z"; break;
    case 2:
        sign = "-$Z";
        firstCoord = true;
        break;
    case 6: sign = "+$Z"; break;
    case 7:
        sign = "+$Z";
        firstCoord = true;
        break;
    default: return {};
    }
    const std::string& point = l[std::size_t(ind)];
    const std::string& following = l[std::size_t(next)];
    double x1, y1, x2, y2;
    if (!pointOf(point, x1, y1) || !pointOf(following, x2, y2)) return {};
    // The length is measured across the shift direction. A face with equal x values shifted in y
    // would slide along itself and enclose no area.
    if (std::fabs(firstCoord ? y2 - y1 : x2 - x1) < kMinBandSpan) return {};
    // Coordinates stay text, so the shift becomes an expression that OpenSCAD evaluates: "[20,10],
    // // S" with type 1 turns into "[20, 10-$Z], // Z-view, // S".
    auto shifted = [&](const std::string& line) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (;;) {
            const auto c = line.find(',', start);
            pieces.push_back(line.substr(start, c == std::string::npos ? std::string::npos : c - start));
            if (c == std::string::npos) break;
            start = c + 1;
        }
        const std::string x = removeAll(pieces.size() > 0 ? pieces[0] : std::string(), '[');
        const std::string y = removeAll(pieces.size() > 1 ? pieces[1] : std::string(), ']');
        std::string s =
            firstCoord ? "[" + x + sign + ", " + y + "], // Z-view" : "[" + x + ", " + y + sign + "], // Z-view";
        const auto br = line.find(']');
        if (br != std::string::npos) s += line.substr(br + 1);
        return s;
    };
    // The band is the whole strip between the machined face and its copy shifted by $Z: it
    // shares that face with the solid, so their union stays a closed 2-manifold. (A band of the
    // face's copy and one end point only would meet the solid along a circle, which no solid
    // modeller accepts as one body.)
    return point + kCRLF + shifted(point) + kCRLF + shifted(following) + kCRLF + following + ",";
}

bool TOpenSCADModels::AddSolidModuleEndOpenSCAD(int operind, int c, const std::string& comment)
{
    if (!validIndex(operind) || c < 1 || c > kOpenSCADContours) return false;
    auto& l = scadArr[std::size_t(operind - 1)];
    auto& bold = scadBoldSurfArr[std::size_t(operind - 1)];
    // Taken before the closing bracket is added, so the range ends at the last point.
    bold[kEnd] = int(l.size()) - 1;
    l.push_back("]);");
    if (c == 1) {
        // The bounds are fixed before the loop, which matters because the appended bands repeat
        // the MACHINING tags and must not be scanned themselves.
        for (int i = bold[kBegin]; i <= bold[kEnd]; ++i) {
            // The program's own lines: the blanks and line ends an entry begins or ends with go.
            const std::string t(trimWhitespace(l[std::size_t(i)]));
            if (startsWith(t, "//")) continue;
            const auto m = t.find(kMachining);
            if (m == std::string::npos) continue;
            // A missing or unreadable type becomes 0, which is then handled as a valid surface
            // type.
            const int type =
                StrToIntDefTVL(std::string(trimWhitespace(std::string_view(t).substr(m + kMachining.size()))), 0);
            if (type == 4) {
                if (messages)
                    messages->errorBox("Неожиданная ошибка OpenSCAD", "ОСЬ не может иметь атрибут BOLD: " + t);
                continue;
            }
            // This list must agree with the switch in _getCoordStringModify, which returns an
            // empty text for other types.
            if (type != 0 && type != 1 && type != 2 && type != 6 && type != 7) {
                if (messages)
                    messages->errorBox("Неожиданная ошибка OpenSCAD",
                                       "Неверный тип поверхности: " + std::to_string(type));
                continue;
            }
            std::string colour = "\"RoyalBlue\"";
            if (t.find("XTO") != std::string::npos) colour = "\"Red\"";
            // Tested after XTO, so a line holding both words is drawn green.
            if (t.find("COAT") != std::string::npos) colour = "\"Green\"";
            const std::string band = _getCoordStringModify(operind, i, type);
            if (band.empty()) continue;
            l.push_back(kCRLF + "//MACHINIG VIEW");
            l.push_back("color(" + colour + ") rotate_extrude()  polygon(points=[");
            l.push_back(band);
            l.push_back("]);");
        }
    }
    // The module closes only after the bands, so they are placed and turned together with contour
    // 1.
    l.push_back("}" + comment);
    return true;
}

bool TOpenSCADModels::makeSolidAssembleOpenSCAD(int operind, int operID)
{
    if (!validIndex(operind)) return false;
    auto& l = scadArr[std::size_t(operind - 1)];
    const auto& ctr = ctrIDviaOperArr[std::size_t(operind - 1)];
    // Sub-contour k's placement is read from its own option and written under its own number,
    // so the assembly below finds the variables of contour k whichever options are switched off.
    int n = 0;
    for (int k = 1; k <= 4; ++k) {
        const std::string& v = settings.contourSeq[std::size_t(k - 1)];
        if (!v.empty() && v[0] == '*') continue;
        ++n;
        // Options 1 to 4 belong to contours 2 to 5. If option 1 starts with '*', option 2 still
        // defines startAng3, but its text goes into the first slot of sAngleNumberArr.
        const std::string line = GetAngleAndNumberVars(v, k + 1);
        sAngleNumberArr[std::size_t(n - 1)] = line;
        l.push_back(line);
    }
    // rotate_extrude turns a profile about Z. These angles lay that axis along X for a horizontal
    // main axis and along Y otherwise; copyRot then spins the copies about the same axis.
    const std::string mainRot = mainAxeIsHorizontal ? "(a=[ 0,90,0])" : "(a=[90, 0,180])";
    const std::string copyRot = mainAxeIsHorizontal ? "(a=[ang,0,0]) " : "(a=[0,ang,0]) ";
    // The first child of difference() is the body that is cut, so contour 1 must come before the
    // loops. fileText searches for this translate text, so the two must change together.
    l.push_back("difference(){" + kCRLF + " translate([dX1,dY1,0]) rotate" + mainRot + getSolidModuleName(1, operID) +
                ";");
    for (int k = 2; k <= kOpenSCADContours; ++k) {
        const int v = ctr[std::size_t(k - 1)];
        if (v == 0) continue;
        const std::string s = std::to_string(std::abs(v));
        // A sub-contour whose placement option is switched off has no angle and count
        // variables: it is left out of the assembly rather than referring to undefined names.
        const std::string& o = settings.contourSeq[std::size_t(std::abs(v) - 2)];
        if (o.empty() || o[0] == '*' || o.find('@') == std::string::npos) continue;
        // A negative number lays the sub-contour's axis along X, a positive one along Y, before it
        // is moved and spun.
        const std::string turn = v < 0 ? "[0,90,0]" : "[-90,0,0]";
        // OpenSCAD ranges include their end. A start of 45 with 3 items gives 45, 165, 285 and
        // 405, the last coinciding with the first.
        const std::string from = "startAng" + s, step = "360/nItems" + s, to = "360+startAng" + s;
        l.push_back(" for(ang=[" + from + ":" + step + ":" + to + "])" + kCRLF + " " + "rotate" + copyRot +
                    "translate" + "([" + "dX" + s + "," + "dY" + s + ",0])" + "rotate" + "(a=" + turn + ")" + kCRLF +
                    "   " + getSolidModuleName(std::abs(v), operID) + ";");
    }
    l.push_back(";}");
    return true;
}

std::string TOpenSCADModels::fileText(int ioper, bool OpenSCADmode) const
{
    if (!validIndex(ioper)) return {};
    std::string body;
    for (const auto& line0 : scadArr[std::size_t(ioper - 1)]) {
        // Works on a copy, so the stored model stays unchanged and can be written in either mode.
        std::string line = line0;
        if (OpenSCADmode) {
            // With union the sub-contours appear as bodies instead of being cut out, and the '#'
            // modifier shows the main contour as a transparent highlight.
            line = replaceFirstNoCase(line, "difference", "union");
            line = replaceFirstNoCase(line, "translate([dX1,dY1,0])", "#translate([dX1,dY1,0])");
        }
        body += kCRLF + line;
    }
    const std::string header = "$fn=" + settings.fn + ";  // число фрагментов (точность сглаживания)";
    // The bands refer to $Z by name, so the header must define it; changing this one value alters
    // the thickness of all of them.
    return settings.signature + kCRLF + "//Имя файла проекта:" + settings.projectFileName + kCRLF +
           "//Дата/время генерации модели:" + (settings.dateTimeText ? settings.dateTimeText() : std::string()) +
           kCRLF + header + kCRLF + "$Z=0.1;// Визуальная толщина припуска" + kCRLF + body;
}

std::string TOpenSCADModels::MakeOpenSCADfile(int ioper, const std::string& part, bool OpenSCADmode)
{
    if (!validIndex(ioper)) return {};
    // The same text is composed in fileText, so both places must be changed together.
    openSCADheader = "$fn=" + settings.fn + ";  // число фрагментов (точность сглаживания)";
    const std::filesystem::path file = settings.projectDir / part;
    // OpenSCAD reads its files as UTF-8; the program's text is UTF-8 already.
    const std::string bytes = fileText(ioper, OpenSCADmode);
    std::error_code ec;
    // Writing goes to a neighbouring file that replaces the target only when complete, so a failed
    // write leaves an earlier model intact.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (messages) messages->error("", platotext::rewriteFailed + "\r" + file.string());
            return {};
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A stream keeps its failed state, so this one test covers both the write and the flush.
        if (!out.flush()) {
            std::filesystem::remove(tmp, ec);
            if (messages) messages->error("", platotext::rewriteFailed + "\r" + file.string());
            return {};
        }
    }
    // The block above has ended, so the stream is closed before the file is renamed.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        if (messages) messages->error("", platotext::rewriteFailed + "\r" + file.string());
        return {};
    }
    return file.string();
}

bool openSCAD_3D_ROTATE_CHECK(const TOpenSCADModels& models, bool rotationDetail, int lastCalcMode,
                              TPlatoMessages& messages)
{
    const std::string abris =
        "В режиме визуализации  <Абрис> модель рассматривается без контура.\rПостроение 3D-модели "
        "в этом случае "
        "невозможно.";
    // True is returned only for a rotation part whose model exists; each refusal shows a message.
    // For other parts, mode 101 selects the missing-contour text instead of the flat-part one.
    if (rotationDetail) {
        const bool ok = models.Is_OpenSCAD_exists();
        if (!ok) messages.popUp("Dariz AZO", abris, 3333);
        return ok;
    }
    messages.popUp("Норлит ВХ",
                   lastCalcMode == 101 ? abris
                                       : "Данная ДЕТАЛЬ определена, как ПЛОСКАЯ.\rПостроение 3D-модели в этом случае "
                                         "невозможно.",
                   3333);
    return false;
}

}  // namespace tvl
