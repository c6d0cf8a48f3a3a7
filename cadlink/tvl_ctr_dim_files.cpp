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

// Turns contour and dimension text into records and writes contour files back. Readers report
// trouble through a CtrReadStatus, which becomes the user's text here. The functions that produce
// a contour file build the whole result in memory and hand it to WriteFileAtomic as the last step,
// so a failed read leaves the target as it was. The two that rewrite a contour file in place first
// copy it to ".BAK" and then parse that copy, not the file they are about to replace.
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

// --- field lines ---------------------------------------------------------------------------------
std::string Quote2(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Values go in raw, so a text value must already have passed through Quote2. Keys A, B with values
// 1 and "x" (quotes included) give (("A" . 1 )("B" . "x" )). Surplus entries of the longer list
// are ignored, and two empty lists give ().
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
    // Binary mode keeps the CR LF bytes as they are in the file on every platform.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this sets the fail state of `ss`, not the bad state of `in`, so the result
    // is an empty string and not nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::vector<std::string> SplitLines(std::string_view text) { return splitLines(text); }

bool WriteFileAtomic(const std::string& fileName, std::string_view bytes)
{
    // The temporary file lies in the target's folder because a rename can replace a file in one
    // step only within one file system. The process id keeps two running programs from writing to
    // the same temporary name.
    std::string tmp = fileName + ".tmp~" + std::to_string(::getpid());
    {
        // The inner block closes the stream before the rename, so the file moved into place is
        // complete.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        // Tested after the flush, because a full disk may show only when the buffered bytes are
        // really written.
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
    // The error_code overload makes a missing source or a locked target come back as false instead
    // of an exception.
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
}

// --- part portions -------------------------------------------------------------------------------
CtrDetailPortion Read_CTR_DETAIL_PORTION_from_bytes(std::string_view bytes)
{
    // Asks for the portion whose operation id is -1000, the part drawing. Its status is passed on
    // unchanged, so callers can tell a damaged file from one where `found` is merely false.
    ctr::CtrPortionFind p = ctr::ReadCtrPortion(bytes, kOperDETAIL);
    CtrDetailPortion r;
    r.found = p.found;
    r.xm = float(p.header.xm);
    r.ym = float(p.header.ym);
    r.segSize = p.header.segSize;
    r.SurfsCTR_ONE_oper_Data = std::move(p.lines);
    r.status = p.status;
    return r;
}

CtrDetailPortion Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(const std::string& fName_CTR)
{
    // Existence is tested separately so that the user is told "not found" rather than "cannot be
    // opened". In both cases `found` stays false and the line list is empty.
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

DimDetailPortion Read_DIM_DETAIL_PORTION_from_bytes(std::string_view bytes)
{
    DimDetailPortion r;
    // Replaces the default -1: text without part dimensions gives 0, while -1 is left to mean that
    // the file could not be read.
    r.segSize = 0;
    for (const std::string& line : SplitLines(bytes)) {
        // The first blank line ends the dimension list; anything after it is not read.
        if (tvl::trimWhitespace(line).empty()) break;
        TDimensionSet d = ReadDimensionLine(line);
        if (d.iNOP != kOperDETAIL) continue;
        d.sNOM.erase(std::remove(d.sNOM.begin(), d.sNOM.end(), ' '), d.sNOM.end());
        // Dimensions of a BIEN type or with "*" in the name are left out, and segSize counts only
        // what remains: five part lines, one of them named with "*", give 4.
        if (IsItDimTypeBIEN(d.iDTYPE) || d.sDNAME.find('*') != std::string::npos) continue;
        r.DimsDIM_ONE_oper_Data.push_back(std::move(d));
    }
    r.segSize = std::int32_t(r.DimsDIM_ONE_oper_Data.size());
    return r;
}

DimDetailPortion Read_DIM_DETAIL_PORTION_to_DimsDIM_ONE_oper_Data(const std::string& fName_DIM)
{
    auto bytes = ReadWholeFile(fName_DIM);
    // The default record carries segSize -1, which tells the caller that the file was not read.
    if (!bytes) return {};
    return Read_DIM_DETAIL_PORTION_from_bytes(*bytes);
}

// --- stages file -----------------------------------------------------------------------------------
CtrReadStatus PreProcess_CTR_LTR_file_to_ETR_added_file(const std::string& fNameLTR_CTR, const std::string& fNameETR,
                                                        std::int32_t lastETAP)
{
    auto bytes = ReadWholeFile(fNameLTR_CTR);
    if (!bytes) return {CtrReadCode::noFile, 0};
    // Read every portion first: the extents come from the first one, and nothing is written
    // unless the whole input reads.
    ctr::CtrPortions all = ctr::ReadAllCtrPortions(*bytes);
    if (!all.status.ok()) return all.status;
    const std::vector<ctr::CtrPortion>& portions = all.portions;
    if (portions.empty()) return {CtrReadCode::badHeader, 1};

    constexpr float kStartMin = 131070.0f;  // above any drawing coordinate
    float minX = kStartMin, minY = kStartMin;
    // Only the first portion sets the shift, and all portions use it, so the stages stay aligned
    // with each other. If its x values run from 10 to 60 and its header xm is 60, minX is 10, the
    // lines run from 0 to 50 and every header gets xm 50.
    for (const TCTRline& s : portions.front().lines) {
        minX = std::min({minX, float(s.x1), float(s.x2)});
        minY = std::min({minY, float(s.y1), float(s.y2)});
    }
    const float xm = float(portions.front().header.xm) - minX;
    const float ym = float(portions.front().header.ym) - minY;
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
    // Writes one copy of `kept` for each stage from..to, with the stage number negated so that
    // copies can be told from stages that were read; nothing is written when from > to. The
    // attribute bits are cleared in `kept` itself, which is harmless because the main loop refills
    // it before it is used again.
    auto addStages = [&](std::int32_t from, std::int32_t to) {
        for (TCTRline& s : kept) s.sAttr &= ~(attr_MACHINING | attr_BOLD);
        for (std::int32_t k = from; k <= to; ++k) writePortion(-k, kept);
    };

    const ctr::CtrPortion& first = portions.front();
    kept.clear();
    for (const TCTRline& s : first.lines) kept.push_back(shifted(s));
    writePortion(first.header.operationID, kept);

    // Starting at 0 makes stages missing straight after the part drawing count as a gap: if the
    // first stage read is 3, copies -1 and -2 of the part lines come before it.
    std::int32_t prevStage = 0;
    std::int32_t lastOper = first.header.operationID;
    for (std::size_t p = 1; p < portions.size(); ++p) {
        const ctr::CtrPortion& por = portions[p];
        // The gap is filled before `kept` is replaced, as the copies need the previous stage's
        // lines. With stages 1 and 4 in the file, reading 4 first writes -2 and -3 with the lines
        // of stage 1.
        if (prevStage + 1 < por.header.operationID) addStages(prevStage + 1, por.header.operationID - 1);
        kept.clear();
        for (const TCTRline& s : por.lines) kept.push_back(shifted(s));
        writePortion(por.header.operationID, kept);
        prevStage = por.header.operationID;
        lastOper = por.header.operationID;
    }
    // Fills the tail: last stage 4 and lastETAP 6 add -5 and -6. A file that holds only the part
    // drawing gets no stages.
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
    ctr::CtrLineCursor c(*bytes);
    std::ostringstream out;
    while (!c.atEnd()) {
        auto h = c.nextHeader(st);
        if (!h) return st;  // the contour file itself stays as it was
        out << c.lastLine() << "\r\n";
        for (std::int32_t i = 0; i < h->segSize; ++i) {
            TCTRline s;
            if (!c.nextSegment(s, st)) return st;
            float x1, y1, x2, y2;
            // The order of the tests matters: x1..y2 have no values until `lookup` has returned
            // true. An empty `lookup`, or a surface it does not know, leaves the line copied word
            // for word.
            if (s.sContour_ID == kNoContourID && lookup && lookup(s.sID, x1, y1, x2, y2)) {
                // Each coordinate is tested on its own, so known ones win over the table: x1 =
                // -11111 and y1 = 20 with table values 5 and 8 give 5 and 20.
                if (s.x1 == kNotGivenCoord) s.x1 = x1;
                if (s.y1 == kNotGivenCoord) s.y1 = y1;
                if (s.x2 == kNotGivenCoord) s.x2 = x2;
                if (s.y2 == kNotGivenCoord) s.y2 = y2;
                // Set even if no coordinate was missing. As only -11111 is matched above, a second
                // run passes over this line.
                s.sContour_ID = kNoContourRepairedID;
                write_CTR_LTR_ETR_file_SurfLine(out, s);
            } else {
                out << c.lastLine() << "\r\n";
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
    // Clears the caller's status so that a reused one does not carry an earlier failure into this
    // call.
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
            auto w = ctr::FreeFields(lines[i]);
            if (w.empty()) continue;
            Answer a;
            std::int32_t type = 0;
            // A line needs six values: surface id, type, x1, y1, x2, y2. The type must read as an
            // integer but is not kept, and further fields are ignored.
            if (w.size() < 6 || !ctr::ReadFreeInt(w[0], a.sID) || !ctr::ReadFreeInt(w[1], type) ||
                !ctr::ReadFreeReal(w[2], a.x1) || !ctr::ReadFreeReal(w[3], a.y1) || !ctr::ReadFreeReal(w[4], a.x2) ||
                !ctr::ReadFreeReal(w[5], a.y2)) {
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
    // The header's xm and ym are taken from the largest coordinates of the answer, not from the
    // old header.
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
    ctr::CtrLineCursor c(*bytes);
    if (c.atEnd()) {
        st = {CtrReadCode::badHeader, 1};
        return 0;
    }
    auto h = c.nextHeader(st);
    if (!h) return 0;
    // Only the first portion is rewritten; its header counts the lines actually written, so
    // the file stays consistent when the answer drops own segments.
    std::ostringstream body;
    std::int32_t written = 0;
    std::int32_t taken = 0;
    std::int32_t consumed = 0;
    std::size_t ai = 0;
    // Ends at the header's line count or at the end of the text, whichever comes first, so the
    // walk does not run into the next portion.
    auto copyAtEnd = [&]() { return consumed >= h->segSize || c.exhausted(); };
    while (ai < answers.size() && !copyAtEnd()) {
        const Answer& a = answers[ai++];
        ++taken;
        while (!copyAtEnd()) {
            TCTRline s;
            ++consumed;
            if (!c.nextSegment(s, st)) return 0;
            if (s.sOwnerID != 0) {
                body << c.lastLine() << "\r\n";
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
    // The header can be made only now, as `written` is known after the walk; that is why the lines
    // were gathered in `body`.
    write_CTR_LTR_ETR_file_operHeader(out, float(xm), float(ym), h->operationID, written);
    out << body.str();
    if (!WriteFileAtomic(FileNameCTR, out.str())) {
        st = {CtrReadCode::cannotOpen, 0};
        return 0;
    }
    return taken;
}

}  // namespace tvl::cad
