// cadlink/tvl_ctr_dim_files.cpp: contour and dimension files of the main program.
#include "cadlink/tvl_ctr_dim_files.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace tvl::cad {

namespace {

/// A value right-aligned in `width` characters with `decimals` decimals; "." always.
std::string fixedReal(double v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return buf;
}

/// The blank-, tab- or comma-separated words of a line.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        while (i < line.size() && sep(line[i])) ++i;
        std::size_t b = i;
        while (i < line.size() && !sep(line[i])) ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

/// Integer field of a dimension line: `def` when absent, blank or not an integer.
std::int32_t fldInt(std::string_view line, std::string_view key, std::int32_t def)
{
    std::string v = ClearStartEndQuotes(fld(line, key));
    std::int32_t r = 0;
    return (!v.empty() && parseWholeInt32(v, r)) ? r : def;
}

/// Real field: 0 when blank, -10000 when not a number.
double fldReal(std::string_view line, std::string_view key)
{
    std::string v = ClearStartEndQuotes(fld(line, key));
    if (v.empty()) return 0.0;
    double r = 0;
    return parseWholeReal(v, r) ? r : double(kBadFieldInt);
}

std::string fldText(std::string_view line, std::string_view key) { return ClearStartEndQuotes(fld(line, key)); }

/// A contour file split into lines, with a cursor.
struct LineCursor {
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool atEnd() const
    {
        // Trailing blank lines count as the end of the file, as for a free-format reader.
        for (std::size_t i = next; i < lines.size(); ++i)
            if (!tvl::trimWhitespace(lines[i]).empty()) return false;
        return true;
    }
    int lineNo() const { return int(next); }
};

/// Reads a header at the cursor.
std::optional<CtrHeaderLine> nextHeader(LineCursor& c, CtrReadStatus& st)
{
    while (c.next < c.lines.size() && tvl::trimWhitespace(c.lines[c.next]).empty()) ++c.next;
    if (c.next >= c.lines.size()) return std::nullopt;
    auto h = read_CTR_header(c.lines[c.next]);
    ++c.next;
    if (!h || h->segSize < 0) {
        st = {CtrReadCode::badHeader, c.lineNo()};
        return std::nullopt;
    }
    return h;
}

bool nextSegment(LineCursor& c, TCTRline& seg, CtrReadStatus& st)
{
    if (c.next >= c.lines.size()) {
        st = {CtrReadCode::shortPortion, int(c.lines.size())};
        return false;
    }
    bool ok = read_CTR_LTR_ETR_file_SurfLine(c.lines[c.next], seg);
    ++c.next;
    if (!ok) st = {CtrReadCode::badLine, c.lineNo()};
    return ok;
}

}  // namespace

std::string CtrReadErrorText(const CtrReadStatus& st, std::string_view fileName)
{
    std::string f(fileName);
    switch (st.code) {
    case CtrReadCode::ok: return {};
    case CtrReadCode::noFile: return "Файл модели не найден:\r" + f;
    case CtrReadCode::cannotOpen: return "Ошибка открытия файла модели:\r" + f;
    case CtrReadCode::badHeader:
        return "Ошибка чтения заголовка в файле модели (строка " + std::to_string(st.line) + "):\r" + f;
    case CtrReadCode::badLine:
        return "Ошибка чтения строки файла модели (строка " + std::to_string(st.line) + "):\r" + f;
    case CtrReadCode::shortPortion: return "Файл модели обрывается внутри описания операции:\r" + f;
    }
    return {};
}

// --- lines ---------------------------------------------------------------------------------------
std::string write_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                              std::int32_t segSize)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%16d%7d", operationID, segSize);
    return fixedReal(MAXpointX, 8, 2) + fixedReal(MAXpointY, 17, 2) + buf;
}

std::string write_CTR_LTR_ETR_file_SurfLine(const TCTRline& s)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%7d%7d%7d%7d%7d%7d%7d", s.sID, s.coordDir, s.sContour_ID, s.stype, s.sAttr,
                  s.sOwnerID, s.sExtAxeLineID);
    return buf + fixedReal(s.x1, 13, 4) + fixedReal(s.y1, 17, 4) + fixedReal(s.x2, 17, 4) + fixedReal(s.y2, 17, 4);
}

void write_CTR_LTR_ETR_file_operHeader(std::ostream& OutFile, float MAXpointX, float MAXpointY,
                                       std::int32_t operationID, std::int32_t segSize)
{
    OutFile << write_CTR_LTR_ETR_file_operHeader(MAXpointX, MAXpointY, operationID, segSize) << "\r\n";
}

void write_CTR_LTR_ETR_file_SurfLine(std::ostream& OutFile, const TCTRline& OneSurf)
{
    OutFile << write_CTR_LTR_ETR_file_SurfLine(OneSurf) << "\r\n";
}

std::optional<CtrHeaderLine> read_CTR_header(std::string_view line)
{
    auto w = words(line);
    if (w.size() < 4) return std::nullopt;
    double x = 0, y = 0;
    CtrHeaderLine h;
    if (!parseWholeReal(w[0], x) || !parseWholeReal(w[1], y) || !parseWholeInt32(w[2], h.operationID) ||
        !parseWholeInt32(w[3], h.segSize))
        return std::nullopt;
    h.xm = float(x);
    h.ym = float(y);
    return h;
}

bool read_CTR_LTR_ETR_file_SurfLine(std::string_view line, TCTRline& s)
{
    auto w = words(line);
    if (w.size() < 11) return false;
    std::int32_t iv[7];
    double rv[4];
    for (int i = 0; i < 7; ++i)
        if (!parseWholeInt32(w[i], iv[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!parseWholeReal(w[7 + i], rv[i])) return false;
    s.sID = iv[0];
    s.coordDir = iv[1];
    s.sContour_ID = iv[2];
    s.stype = iv[3];
    s.sAttr = iv[4];
    s.sOwnerID = iv[5];
    s.sExtAxeLineID = iv[6];
    s.x1 = rv[0];
    s.y1 = rv[1];
    s.x2 = rv[2];
    s.y2 = rv[3];
    return true;
}

// --- field lines ---------------------------------------------------------------------------------
std::string Quote2(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string MakeFLDstringLine(const std::vector<std::string>& Keys, const std::vector<std::string>& Values)
{
    std::string r = "(";
    std::size_t n = std::min(Keys.size(), Values.size());
    for (std::size_t i = 0; i < n; ++i) r += "(\"" + Keys[i] + "\" . " + Values[i] + " )";
    return r + ")";
}

// --- files ---------------------------------------------------------------------------------------
std::optional<std::string> ReadWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::vector<std::string> SplitLines(std::string_view text) { return splitLines(text); }

bool WriteFileAtomic(const std::string& fileName, std::string_view bytes)
{
    std::string tmp = fileName + ".tmp~" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, fileName, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool CopyFileReplace(const std::string& from, const std::string& to)
{
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
}

// --- part portions -------------------------------------------------------------------------------
CtrDetailPortion Read_CTR_DETAIL_PORTION_from_bytes(std::string_view bytes)
{
    CtrDetailPortion r;
    LineCursor c{SplitLines(bytes)};
    while (!c.atEnd()) {
        auto h = nextHeader(c, r.status);
        if (!h) break;
        r.xm = h->xm;
        r.ym = h->ym;
        r.segSize = h->segSize;
        if (h->operationID == kOperDETAIL) {
            // The count comes from the file: never reserve more lines than the file has left.
            if (h->segSize > 0)
                r.SurfsCTR_ONE_oper_Data.reserve(std::min(std::size_t(h->segSize), c.lines.size() - c.next));
            for (std::int32_t i = 0; i < h->segSize; ++i) {
                TCTRline s;
                if (!nextSegment(c, s, r.status)) {
                    r.SurfsCTR_ONE_oper_Data.clear();
                    return r;
                }
                s.operationID = kOperDETAIL;
                r.SurfsCTR_ONE_oper_Data.push_back(s);
            }
            r.found = true;
            return r;
        }
        // Skip the lines of another operation's portion.
        for (std::int32_t i = 0; i < h->segSize; ++i) {
            if (c.next >= c.lines.size()) {
                r.status = {CtrReadCode::shortPortion, int(c.lines.size())};
                return r;
            }
            ++c.next;
        }
    }
    return r;
}

CtrDetailPortion Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(const std::string& fName_CTR)
{
    if (!std::filesystem::exists(fName_CTR)) {
        CtrDetailPortion r;
        r.status = {CtrReadCode::noFile, 0};
        return r;
    }
    auto bytes = ReadWholeFile(fName_CTR);
    if (!bytes) {
        CtrDetailPortion r;
        r.status = {CtrReadCode::cannotOpen, 0};
        return r;
    }
    return Read_CTR_DETAIL_PORTION_from_bytes(*bytes);
}

TDimensionSet ReadDimensionLine(std::string_view line)
{
    TDimensionSet d;
    d.iNOP = fldInt(line, fldNOP, kBadFieldInt);
    d.sDNAME = fldText(line, fldDNAME);
    d.iDTYPE = fldInt(line, fldDTYPE, kBadFieldInt);
    d.iNR = fldInt(line, fldNR, kBadFieldInt);
    d.iKR = fldInt(line, fldKR, kBadFieldInt);
    d.iDIR = fldInt(line, fldDIR, kBadFieldInt);
    d.sNOM = fldText(line, fldNOM);
    d.iZNAK = fldInt(line, fldZNAK, kBadFieldInt);
    d.sBO = fldText(line, fldBO);
    d.sHO = fldText(line, fldHO);
    d.sIT = fldText(line, fldIT);
    d.iSEQNO = fldInt(line, fldSEQNO, kBadFieldInt);
    d.sZMIN = fldText(line, fldZMIN);
    d.rMETRIX = fldReal(line, fldMETRIX);
    d.rABSMETRIX = fldReal(line, fldABSMETRIX);
    d.dimPREFIXED = fldInt(line, fldDIMPREFIXED, 0);
    d.sDWGNAME = fldText(line, fldDWGNAME);
    d.iIDTTRRAW = fldInt(line, fldIDTTRRAW, kBadFieldInt);
    d.iGARANTGAUSS = fldInt(line, fldGARANTGAUSS, kBadFieldInt);
    d.iGARANTMINMAX = fldInt(line, fldGARANTMINMAX, kBadFieldInt);
    return d;
}

DimDetailPortion Read_DIM_DETAIL_PORTION_from_bytes(std::string_view bytes)
{
    DimDetailPortion r;
    r.segSize = 0;
    for (const std::string& line : SplitLines(bytes)) {
        if (tvl::trimWhitespace(line).empty()) break;
        TDimensionSet d = ReadDimensionLine(line);
        if (d.iNOP != kOperDETAIL) continue;
        d.sNOM.erase(std::remove(d.sNOM.begin(), d.sNOM.end(), ' '), d.sNOM.end());
        if (IsItDimTypeBIEN(d.iDTYPE) || d.sDNAME.find('*') != std::string::npos) continue;
        r.DimsDIM_ONE_oper_Data.push_back(std::move(d));
    }
    r.segSize = std::int32_t(r.DimsDIM_ONE_oper_Data.size());
    return r;
}

DimDetailPortion Read_DIM_DETAIL_PORTION_to_DimsDIM_ONE_oper_Data(const std::string& fName_DIM)
{
    auto bytes = ReadWholeFile(fName_DIM);
    if (!bytes) return {};
    return Read_DIM_DETAIL_PORTION_from_bytes(*bytes);
}

// --- stages file -----------------------------------------------------------------------------------
CtrReadStatus PreProcess_CTR_LTR_file_to_ETR_added_file(const std::string& fNameLTR_CTR, const std::string& fNameETR,
                                                        std::int32_t lastETAP)
{
    auto bytes = ReadWholeFile(fNameLTR_CTR);
    if (!bytes) return {CtrReadCode::noFile, 0};
    CtrReadStatus st;
    LineCursor c{SplitLines(*bytes)};

    // Read every portion first: the extents come from the first one, and nothing is written
    // unless the whole input reads.
    struct Portion {
        CtrHeaderLine h;
        std::vector<TCTRline> lines;
    };
    std::vector<Portion> portions;
    while (!c.atEnd()) {
        auto h = nextHeader(c, st);
        if (!h) return st;
        Portion p{*h, {}};
        for (std::int32_t i = 0; i < h->segSize; ++i) {
            TCTRline s;
            if (!nextSegment(c, s, st)) return st;
            p.lines.push_back(s);
        }
        portions.push_back(std::move(p));
    }
    if (portions.empty()) return {CtrReadCode::badHeader, 1};

    constexpr float kStartMin = 131070.0f;  // above any drawing coordinate
    float minX = kStartMin, minY = kStartMin;
    for (const TCTRline& s : portions.front().lines) {
        minX = std::min({minX, float(s.x1), float(s.x2)});
        minY = std::min({minY, float(s.y1), float(s.y2)});
    }
    const float xm = portions.front().h.xm - minX;
    const float ym = portions.front().h.ym - minY;
    auto shifted = [&](TCTRline s) {
        s.x1 -= minX;
        s.x2 -= minX;
        s.y1 -= minY;
        s.y2 -= minY;
        return s;
    };

    std::ostringstream out;
    auto writePortion = [&](std::int32_t oper, const std::vector<TCTRline>& lines) {
        write_CTR_LTR_ETR_file_operHeader(out, xm, ym, oper, std::int32_t(lines.size()));
        for (const TCTRline& s : lines) write_CTR_LTR_ETR_file_SurfLine(out, s);
    };
    // The kept lines of the portion before: a missing stage repeats them. The part drawing's
    // lines are kept too, so a stage missing right after it repeats the lines its count names.
    std::vector<TCTRline> kept;
    auto addStages = [&](std::int32_t from, std::int32_t to) {
        for (TCTRline& s : kept) s.sAttr &= ~(attr_MACHINING | attr_BOLD);
        for (std::int32_t k = from; k <= to; ++k) writePortion(-k, kept);
    };

    const Portion& first = portions.front();
    kept.clear();
    for (const TCTRline& s : first.lines) kept.push_back(shifted(s));
    writePortion(first.h.operationID, kept);

    std::int32_t prevStage = 0;
    std::int32_t lastOper = first.h.operationID;
    for (std::size_t p = 1; p < portions.size(); ++p) {
        const Portion& por = portions[p];
        if (prevStage + 1 < por.h.operationID) addStages(prevStage + 1, por.h.operationID - 1);
        kept.clear();
        for (const TCTRline& s : por.lines) kept.push_back(shifted(s));
        writePortion(por.h.operationID, kept);
        prevStage = por.h.operationID;
        lastOper = por.h.operationID;
    }
    if (lastOper != kOperDETAIL) addStages(lastOper + 1, lastETAP);

    if (!WriteFileAtomic(fNameETR, out.str())) return {CtrReadCode::cannotOpen, 0};
    return {};
}

// --- repair of lines without a contour -----------------------------------------------------------
CtrReadStatus PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords(
    const std::string& fNameCTR, const SurfCoordLookup& lookup)
{
    const std::string bak = fNameCTR + ".BAK";
    if (!CopyFileReplace(fNameCTR, bak)) return {CtrReadCode::noFile, 0};
    auto bytes = ReadWholeFile(bak);
    if (!bytes) return {CtrReadCode::cannotOpen, 0};

    CtrReadStatus st;
    LineCursor c{SplitLines(*bytes)};
    std::ostringstream out;
    while (!c.atEnd()) {
        auto h = nextHeader(c, st);
        if (!h) return st;  // the contour file itself stays as it was
        out << c.lines[c.next - 1] << "\r\n";
        for (std::int32_t i = 0; i < h->segSize; ++i) {
            TCTRline s;
            if (!nextSegment(c, s, st)) return st;
            float x1, y1, x2, y2;
            if (s.sContour_ID == kNoContourID && lookup && lookup(s.sID, x1, y1, x2, y2)) {
                if (s.x1 == kNotGivenCoord) s.x1 = x1;
                if (s.y1 == kNotGivenCoord) s.y1 = y1;
                if (s.x2 == kNotGivenCoord) s.x2 = x2;
                if (s.y2 == kNotGivenCoord) s.y2 = y2;
                s.sContour_ID = kNoContourRepairedID;
                write_CTR_LTR_ETR_file_SurfLine(out, s);
            } else {
                out << c.lines[c.next - 1] << "\r\n";
            }
        }
    }
    if (!WriteFileAtomic(fNameCTR, out.str())) return {CtrReadCode::cannotOpen, 0};
    return {};
}

// --- normaliser answer ---------------------------------------------------------------------------
std::int32_t LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(const std::string& FileNameTXT,
                                                                                         const std::string& FileNameCTR,
                                                                                         CtrReadStatus* status)
{
    CtrReadStatus dummy;
    CtrReadStatus& st = status ? *status : dummy;
    st = {};
    if (!std::filesystem::exists(FileNameTXT) || !std::filesystem::exists(FileNameCTR)) {
        st = {CtrReadCode::noFile, 0};
        return 0;
    }
    auto txt = ReadWholeFile(FileNameTXT);
    if (!txt) {
        st = {CtrReadCode::cannotOpen, 0};
        return 0;
    }
    // The answer is read whole before anything is changed: a bad number leaves the contour
    // file as it was.
    struct Answer {
        std::int32_t sID = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    std::vector<Answer> answers;
    {
        auto lines = SplitLines(*txt);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto w = words(lines[i]);
            if (w.empty()) continue;
            Answer a;
            std::int32_t type = 0;
            if (w.size() < 6 || !parseWholeInt32(w[0], a.sID) || !parseWholeInt32(w[1], type) ||
                !parseWholeReal(w[2], a.x1) || !parseWholeReal(w[3], a.y1) || !parseWholeReal(w[4], a.x2) ||
                !parseWholeReal(w[5], a.y2)) {
                st = {CtrReadCode::badLine, int(i + 1)};
                return 0;
            }
            answers.push_back(a);
        }
    }
    const std::string bak = FileNameCTR + ".BAK";
    if (!CopyFileReplace(FileNameCTR, bak)) {
        st = {CtrReadCode::cannotOpen, 0};
        return 0;
    }
    constexpr double kStartMax = -65535.0;  // below any drawing coordinate
    double xm = kStartMax, ym = kStartMax;
    for (const Answer& a : answers) {
        xm = std::max({xm, a.x1, a.x2});
        ym = std::max({ym, a.y1, a.y2});
    }
    auto bytes = ReadWholeFile(bak);
    if (!bytes) {
        st = {CtrReadCode::cannotOpen, 0};
        return 0;
    }
    LineCursor c{SplitLines(*bytes)};
    auto h = nextHeader(c, st);
    if (!h) {
        if (st.ok()) st = {CtrReadCode::badHeader, 1};
        return 0;
    }
    // Only the first portion is rewritten; its header counts the lines actually written, so
    // the file stays consistent when the answer drops own segments.
    std::ostringstream body;
    std::int32_t written = 0;
    std::int32_t taken = 0;
    std::int32_t consumed = 0;
    std::size_t ai = 0;
    auto copyAtEnd = [&]() { return consumed >= h->segSize || c.next >= c.lines.size(); };
    while (ai < answers.size() && !copyAtEnd()) {
        const Answer& a = answers[ai++];
        ++taken;
        while (!copyAtEnd()) {
            TCTRline s;
            ++consumed;
            if (!nextSegment(c, s, st)) return 0;
            if (s.sOwnerID != 0) {
                body << c.lines[c.next - 1] << "\r\n";
                ++written;
                if (s.sID == a.sID) break;
            } else if (s.sID == a.sID) {
                s.x1 = a.x1;
                s.y1 = a.y1;
                s.x2 = a.x2;
                s.y2 = a.y2;
                write_CTR_LTR_ETR_file_SurfLine(body, s);
                ++written;
                break;
            }
        }
    }
    std::ostringstream out;
    write_CTR_LTR_ETR_file_operHeader(out, float(xm), float(ym), h->operationID, written);
    out << body.str();
    if (!WriteFileAtomic(FileNameCTR, out.str())) {
        st = {CtrReadCode::cannotOpen, 0};
        return 0;
    }
    return taken;
}

}  // namespace tvl::cad
