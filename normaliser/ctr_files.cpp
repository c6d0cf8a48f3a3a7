// normaliser/ctr_files.cpp: reading the part block of a contour file, the debug listing,
// the segment list, and the TXT and CTR answers.
#include "normaliser/ctr_files.h"

#include "ctrfile/tvl_ctrfile.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>

namespace nrm {

namespace {

// Loads contour lines and segments into a geometry model and writes the model out again as text or
// as a contour block. NumberReader feeds LoadedCtrLines, from which LoadCtrText adds surfaces to
// the model and notes in ComplexConeIds where a cone line was left out. The writers walk Surfaces
// and SurfacesScaled side by side and put a rebuilt cone line after each noted surface. A model
// must be set before loading, and LoadedCtrLines must last until saving if the answer is to reuse
// the loaded fields. Failures travel as FileResult values, and files are written under temporary
// names and then renamed.
const char* const kCrLf = "\r\n";

// Binary mode leaves the line ends as they are, and the number reader treats a carriage return as
// a blank. An empty file still counts as read: copying nothing sets the fail bit of the string
// stream, not of the input.
bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

/// Free-format numbers of the contour files as the normaliser reads them: a stream of values
/// separated by blanks and line ends (a record may go on on the next line, blank lines count for
/// nothing); after a record's values the rest of its line is skipped. Each value reads as the
/// contour-file reader reads it.
class NumberReader {
public:
    explicit NumberReader(const std::string& text) : m_text(text) {}

    // Skips blanks first, so trailing blank lines do not look like another record. This also moves
    // the line counter to the line of the next value.
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    int line() const { return m_line; }

    bool readInt(std::int32_t& v)
    {
        std::string_view tok;
        return token(tok) && tvl::ctr::ReadFreeInt(tok, v);
    }
    /// A real that a 32-bit real holds.
    bool readReal(float& v)
    {
        std::string_view tok;
        double d = 0;
        // The value must survive the narrowing as well: 1e39 is finite as a double but infinite as
        // a float and is refused. On failure the caller's variable stays untouched.
        if (!token(tok) || !tvl::ctr::ReadFreeReal(tok, d) || !std::isfinite(float(d))) return false;
        v = float(d);
        return true;
    }
    /// Moves past the end of the current line.
    void nextLine()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        // The last line may lack its line end; the position then stays at the end of the text and
        // the line counter does not advance.
        if (m_pos < m_text.size()) {
            ++m_pos;
            ++m_line;
        }
    }
    // Tells a read that failed because the text ran out from one that met a malformed field.
    bool lastWasMissing() const { return m_missing; }
    // Unlike atEnd, this moves nothing, so it can be tested while lines are being skipped one by
    // one.
    bool exhausted() const { return m_pos >= m_text.size(); }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++m_pos;
        }
    }
    bool token(std::string_view& tok)
    {
        skipBlanks();
        // Renewed on each call, so the flag describes the latest read and not an earlier one.
        m_missing = m_pos >= m_text.size();
        if (m_missing) return false;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ' ' && m_text[m_pos] != '\t' && m_text[m_pos] != '\r' &&
               m_text[m_pos] != '\n') {
            ++m_pos;
        }
        // The token is a view into the text, not a copy, so it stays valid only as long as the
        // text does.
        tok = std::string_view(m_text).substr(start, m_pos - start);
        return true;
    }

    // Held by reference: the caller's string must outlive the reader and stay unchanged meanwhile.
    const std::string& m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    bool m_missing = false;
};

FileResult failure(FileCode code, const std::string& message, int line = 0)
{
    FileResult r;
    r.code = code;
    r.line = line;
    r.message = message;
    return r;
}

// To be called straight after the failed read, since both the missing flag and the line number
// come from the reader's present state.
FileResult readFailure(NumberReader& rd, const std::string& file)
{
    if (rd.lastWasMissing()) {
        return failure(FileCode::endsInsidePortion, file + ": the file ends inside a block of contour lines",
                       rd.line());
    }
    return failure(FileCode::notNumber, file + ", line " + std::to_string(rd.line()) + ": a field is not a number",
                   rd.line());
}

bool ReadCtrLine(NumberReader& rd, TCTRline& L)
{
    // The && chain reads the fields in file order and stops at the first bad one, so the reader's
    // line still points to it. The rest of the line is dropped only after a complete record.
    const bool ok = rd.readInt(L.sID) && rd.readInt(L.coordDir) && rd.readInt(L.sContour_ID) && rd.readInt(L.stype) &&
                    rd.readInt(L.sAttr) && rd.readInt(L.sOwnerID) && rd.readInt(L.sExtAxeLineID) && rd.readReal(L.x1) &&
                    rd.readReal(L.y1) && rd.readReal(L.x2) && rd.readReal(L.y2);
    if (ok) rd.nextLine();
    return ok;
}

/// Joins the fields of one fixed-width line. A value that fills or overflows its width would
/// run into the field before it and be read back as one number with it, so it gets a blank
/// in front; values that fit are written exactly in their columns.
std::string joinFields(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string& f : fields) {
        // For widths 4 and 4 the fields "  12" and "1234" become "  12 1234"; without the extra
        // blank they would read back as 121234. The first field has nothing before it and gets
        // none.
        if (!line.empty() && !f.empty() && f.front() != ' ') {
            line += ' ';
        }
        line += f;
    }
    return line;
}

std::string debugListingLine(std::int32_t id, std::int32_t type, float x1, float y1, float x2, float y2)
{
    // Without overflow the columns add up to 4 + 4 + 4 * 12 = 56 characters before the line end.
    return joinFields({FormatInt(id, 4), FormatInt(type, 4), FormatFixed(x1, 12, 2), FormatFixed(y1, 12, 2),
                       FormatFixed(x2, 12, 2), FormatFixed(y2, 12, 2)}) +
           kCrLf;
}

std::string txtLine(std::int32_t id, std::int32_t style, const TLine& o)
{
    // Without overflow the line is 5 + 3 + 4 * 10 = 48 characters long before its line end.
    return joinFields({FormatInt(id, 5), FormatInt(style, 3), FormatFixed(o.x1, 10, 2), FormatFixed(o.y1, 10, 2),
                       FormatFixed(o.x2, 10, 2), FormatFixed(o.y2, 10, 2)}) +
           kCrLf;
}

}  // namespace

// Pads on the left and never cuts: 42 in width 5 gets three blanks, while 123456 comes back whole
// and one character too wide. joinFields relies on this to notice a full column.
std::string FormatInt(std::int64_t value, int width)
{
    std::string s = std::to_string(value);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string FormatFixed(double value, int width, int decimals)
{
    std::string s = tvl::ctr::FixedReal(value, decimals, tvl::ctr::Rounding::tiesAwayFromZero);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string make_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                             std::int32_t segSize)
{
    return tvl::ctr::write_CTR_LTR_ETR_file_operHeader(MAXpointX, MAXpointY, operationID, segSize,
                                                       tvl::ctr::kNormaliserLineForm);
}

std::string make_CTR_LTR_ETR_SurfLine(std::int32_t surfID, std::int32_t surfType, float x1, float y1, float x2,
                                      float y2)
{
    tvl::TCTRline l;
    l.sID = surfID;
    // Direction and contour are marked as not given because a plain surface has no source for
    // them. The owner and axis-line fields are not set here and keep the defaults of the line
    // type.
    l.coordDir = kNotGiven;
    l.sContour_ID = kNotGiven;
    l.stype = surfType;
    l.sAttr = kAttrRealSurf;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return tvl::ctr::write_CTR_LTR_ETR_file_SurfLine(l, tvl::ctr::kNormaliserLineForm);
}

// The parameter order differs from make_CTR_LTR_ETR_file_operHeader: here operation and count come
// first, there the two maxima. Integers and floats convert silently, so a swapped call would still
// compile.
void WriteCtrOperHeader(std::string& out, std::int32_t operationID, std::int32_t segSize, float MAXpointX,
                        float MAXpointY)
{
    out += make_CTR_LTR_ETR_file_operHeader(MAXpointX, MAXpointY, operationID, segSize) + kCrLf;
}

// Vetoes a collapse when either number is above 2000: 2001 is enough, 2000 is not.
// SetCurrentGeomModel installs it in the model.
bool RejectComplexConeCollapse(std::int32_t IdA, std::int32_t IdB) { return IdA > 2000 || IdB > 2000; }

// Works in two phases: all texts go to temporary files first, and renaming starts only when each
// of them has been written. A failure in the first phase therefore leaves the existing target
// files as they were.
FileResult WriteFilesAtomically(const std::vector<std::pair<std::string, std::string>>& files)
{
    namespace fs = std::filesystem;
    std::vector<std::string> temps;
    // Errors are ignored here, and a temporary file already renamed is simply no longer found.
    auto cleanup = [&]() {
        for (const std::string& t : temps) {
            std::error_code ec;
            fs::remove(t, ec);
        }
    };
    for (const auto& [path, text] : files) {
        // The temporary file lies in the target's directory, so the rename does not have to cross
        // file systems. The process id keeps two processes writing the same target apart.
        const std::string temp = path + ".tmp-" + std::to_string(::getpid());
        // Recorded before the file is opened, so that cleanup also removes a half-written one.
        temps.push_back(temp);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Closing flushes the buffer, and a full disk may show only then; the stream state is
        // therefore tested after the close.
        out.close();
        if (!out) {
            cleanup();
            return failure(FileCode::cannotWrite, path + ": the file cannot be written");
        }
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        std::error_code ec;
        fs::rename(temps[k], files[k].first, ec);
        if (ec) {
            // Together or not at all: the answers already in place go too, so a reader never
            // finds one new answer beside a missing or old other one.
            for (std::size_t done = 0; done < k; ++done) {
                std::error_code ignored;
                fs::remove(files[done].first, ignored);
            }
            cleanup();
            return failure(FileCode::cannotWrite,
                           files[k].first + ": the file cannot be written (" + ec.message() + ")");
        }
    }
    return {};
}

// A file that does not exist is no error, as remove reports none for it. The first failure ends
// the loop, and files removed before it stay removed.
FileResult RemoveFiles(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        std::error_code ec;
        std::filesystem::remove(p, ec);
        if (ec) {
            return failure(FileCode::cannotWrite, p + ": the old file cannot be removed (" + ec.message() + ")");
        }
    }
    return {};
}

void TNormaliserFiles::debug(const std::string& text) const
{
    if (DebugLog) {
        DebugLog(text);
    } else {
        std::cerr << text << '\n';
    }
}

FileResult TNormaliserFiles::ReadCtrOperation(const std::string& FileName, std::int32_t OperationID)
{
    // Cleared before the file is opened, so a failed open does not leave the lines of an earlier
    // file behind.
    LoadedCtrLines.clear();
    std::string text;
    if (!readWholeFile(FileName, text)) {
        return failure(FileCode::cannotOpen, FileName + ": the file cannot be opened");
    }
    return ReadCtrOperationText(text, FileName, OperationID);
}

// Walks the blocks in file order and loads the first one with the wanted operation; later blocks
// with the same number are not looked at. If none matches, the result is a success with
// LoadedCtrLines empty, so callers that need lines must check for that.
FileResult TNormaliserFiles::ReadCtrOperationText(const std::string& text, const std::string& FileName,
                                                  std::int32_t OperationID)
{
    LoadedCtrLines.clear();
    NumberReader rd(text);
    while (!rd.atEnd()) {
        float maxX, maxY;
        std::int32_t op, n;
        if (!(rd.readReal(maxX) && rd.readReal(maxY) && rd.readInt(op) && rd.readInt(n))) {
            return readFailure(rd, FileName);
        }
        // The header's line is left before its values are checked, which is why the errors below
        // report line() - 1.
        rd.nextLine();
        // A negative count is no count of lines: the file is damaged, not a block without lines.
        if (n < 0) {
            return failure(FileCode::negativeCount,
                           FileName + ": the block header of operation " + std::to_string(op) + " gives " +
                               std::to_string(n) + " contour lines",
                           rd.line() - 1);
        }
        if (op == OperationID) {
            // The limit concerns the wanted block alone; a longer block of another operation is
            // just skipped.
            if (n > kMaxLoadedCtrLines) {
                return failure(FileCode::tooManyLines,
                               FileName + ": the block of operation " + std::to_string(OperationID) + " holds " +
                                   std::to_string(n) + " contour lines; at most " + std::to_string(kMaxLoadedCtrLines) +
                                   " can be loaded",
                               rd.line() - 1);
            }
            for (std::int32_t i = 0; i < n; ++i) {
                TCTRline L;
                if (!ReadCtrLine(rd, L)) {
                    // A block is kept whole or not at all, so the lines read before the bad one
                    // are dropped.
                    LoadedCtrLines.clear();
                    return readFailure(rd, FileName);
                }
                LoadedCtrLines.push_back(L);
            }
            FileResult r;
            r.count = n;
            return r;
        }
        // A count beyond the end of the file ends the skipping there, not after n steps.
        for (std::int32_t i = 0; i < n && !rd.exhausted(); ++i) {
            rd.nextLine();
        }
    }
    return {};
}

// Loads the text, writes the listing beside the source file and only then processes the model. If
// the listing cannot be written, the surfaces have already been added but ProcessGeomModel has not
// run. The model pointer needs no test here, because LoadCtrText fails without a model.
FileResult TNormaliserFiles::LoadCtrModel(const std::string& FileName)
{
    std::string text;
    if (!readWholeFile(FileName, text)) {
        LoadedCtrLines.clear();
        return failure(FileCode::cannotOpen, FileName + ": the file cannot be opened");
    }
    std::string listing;
    FileResult loaded = LoadCtrText(text, FileName, listing);
    if (!loaded.ok()) {
        return loaded;
    }
    FileResult written = WriteFilesAtomically({{FileName + ".dbg.txt", listing}});
    if (!written.ok()) {
        return written;
    }
    CurrentGeomModel->ProcessGeomModel();
    return loaded;
}

FileResult TNormaliserFiles::LoadCtrText(const std::string& text, const std::string& FileName, std::string& listing)
{
    ComplexConeIds.clear();
    listing.clear();
    // Running substitutes for coordinates not given, one counter per coordinate, with x2 starting
    // a step ahead. If two surfaces in a row lack all four, x1 takes 1 and 2 steps and x2 takes 2
    // and 3, so each has a width of one step and the second begins at the x where the first ends.
    float counter[4] = {0.0f, 0.0f, kPlaceholderStep, 0.0f};  // x1, y1, x2, y2

    // A file without a single block (empty, or blanks only) is no contour of the part.
    if (text.find_first_not_of(" \t\r\n\x1A") == std::string::npos) {
        return failure(FileCode::emptyFile, FileName + ": the contour file is empty, it holds no block");
    }
    FileResult read = ReadCtrOperationText(text, FileName, kPartDrawingOperation);
    if (!read.ok()) {
        return read;
    }
    if (!CurrentGeomModel) {
        return failure(FileCode::cannotOpen, "no model to load into");
    }
    // Check the capacity of the cone list before anything changes.
    int coneLines = 0;
    // Uses the same attribute and number tests as the loading loop below. Counting first means
    // that a refused file adds no surface to the model.
    for (const TCTRline& L : LoadedCtrLines) {
        if ((L.sAttr == kAttrRealSurf || L.sAttr == kAttrRealConeSide) && L.sID >= 3001 && L.sID <= 3999) {
            ++coneLines;
        }
    }
    if (coneLines > kMaxComplexCones) {
        return failure(FileCode::tooManyConeLines, FileName + ": the part drawing holds " + std::to_string(coneLines) +
                                                       " third-category cone lines; at most " +
                                                       std::to_string(kMaxComplexCones) + " can be loaded");
    }

    TGeomModel& model = *CurrentGeomModel;
    for (std::size_t i = 0; i < LoadedCtrLines.size(); ++i) {
        const TCTRline& L = LoadedCtrLines[i];
        // Lines with other attributes do not reach the model but stay in LoadedCtrLines, where
        // they can still be the predecessor of a cone line.
        if (L.sAttr != kAttrRealSurf && L.sAttr != kAttrRealConeSide) {
            continue;
        }
        if (L.sID >= 3001 && L.sID <= 3999) {
            model.Log.push_back("Это ПОВЕРХНОСТЬ 3000 СЛОЖНОГО КОНУСА: " + std::to_string(L.sID));
            if (i == 0) {
                // Nothing precedes it, so there is no surface after which it could be restored.
                const std::string msg =
                    "cone line " + std::to_string(L.sID) +
                    " opens the part block: it has no line before it and is left out of the answers";
                model.Log.push_back(msg);
                debug(msg);
            } else {
                ComplexConeIds.push_back(LoadedCtrLines[i - 1].sID);
            }
            listing += debugListingLine(L.sID, L.stype, L.x1, L.y1, L.x2, L.y2);
            // The cone line goes into the listing but not into the model, which leaves a gap that
            // GetRemovedConeLine fills.
            continue;
        }
        float c[4] = {L.x1, L.y1, L.x2, L.y2};
        for (int k = 0; k < 4; ++k) {
            // Rounding first lets a coordinate that differs slightly from the marker still count
            // as not given. Each coordinate is tested by itself, and its counter advances only
            // when it is used.
            if (std::nearbyint(c[k]) == float(kNotGiven)) {
                counter[k] += kPlaceholderStep;
                c[k] = counter[k];
            }
        }
        model.AddSurface(L.sID, L.stype, c[0], c[1], c[2], c[3]);
        listing += debugListingLine(L.sID, L.stype, c[0], c[1], c[2], c[3]);
    }
    // The count in this result is that of the whole block, including lines that were not added as
    // surfaces.
    return read;
}

// The segment list is optional: if the path is no regular file, the call succeeds and leaves the
// model alone. Otherwise the segments are added to the surfaces already in the model, which is
// then processed.
FileResult TNormaliserFiles::LoadSegmentsFile(const std::string& FileName)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec)) {
        return {};
    }
    std::string text;
    if (!readWholeFile(FileName, text)) {
        return failure(FileCode::cannotOpen, FileName + ": the file cannot be opened");
    }
    if (!CurrentGeomModel) {
        return failure(FileCode::cannotOpen, "no model to load into");
    }
    NumberReader rd(text);
    struct Seg {
        std::int32_t id, type;
        float x1, y1, x2, y2;
    };
    // Segments are collected first and added after the loop, so a malformed record leaves the
    // model unchanged.
    std::vector<Seg> segs;
    while (!rd.atEnd()) {
        Seg s{};
        if (!(rd.readInt(s.id) && rd.readInt(s.type) && rd.readReal(s.x1) && rd.readReal(s.y1) && rd.readReal(s.x2) &&
              rd.readReal(s.y2))) {
            // A text that ends in the middle of a segment gets this same error code, unlike the
            // contour blocks, which report that case separately.
            return failure(
                FileCode::notNumber,
                FileName + ", line " + std::to_string(rd.line()) + ": a segment needs id, type and four numbers",
                rd.line());
        }
        rd.nextLine();
        segs.push_back(s);
    }
    for (const Seg& s : segs) {
        CurrentGeomModel->AddSurface(s.id, s.type, s.x1, s.y1, s.x2, s.y2);
    }
    CurrentGeomModel->ProcessGeomModel();
    FileResult r;
    r.count = int(segs.size());
    return r;
}

bool TNormaliserFiles::IsComplexConeSurface(std::int32_t ID) const
{
    return std::find(ComplexConeIds.begin(), ComplexConeIds.end(), ID) != ComplexConeIds.end();
}

// Rebuilds a left-out cone line as the gap between surface i and the next one: if surface i ends
// at (10, 5) and the next starts at (20, 8), the line runs between these points. The model must be
// set, i must be a valid index, and SurfacesScaled must match Surfaces index by index.
TLine TNormaliserFiles::GetRemovedConeLine(std::int32_t i) const
{
    const TGeomModel& m = *CurrentGeomModel;
    const std::size_t n = m.Surfaces.size();
    const std::size_t k = std::size_t(i);
    TLine R;
    R.ID = ProjectionId(m.Surfaces[k].ID, 1000);
    // The style comes from the surface before i; the first surface has none before it and lends
    // its own.
    R.Style = (k > 0) ? m.Surfaces[k - 1].Style : m.Surfaces[k].Style;
    R.x1 = m.SurfacesScaled[k].x2;
    R.y1 = m.SurfacesScaled[k].y2;
    if (k + 1 < n) {
        R.x2 = m.SurfacesScaled[k + 1].x1;
        R.y2 = m.SurfacesScaled[k + 1].y1;
    } else {
        // After the last surface there is no next start, so the line shrinks to a point.
        R.x2 = R.x1;
        R.y2 = R.y1;
    }
    return R;
}

// The visited count covers all surfaces, including inclined ones that are not written, and leaves
// out the rebuilt cone lines. Six surfaces, two of them inclined and one of the others followed by
// a cone line, give a count of 6 but 5 lines.
std::string TNormaliserFiles::ModelTxtText(int* visited)
{
    std::string text;
    int count = 0;
    if (CurrentGeomModel) {
        TGeomModel& m = *CurrentGeomModel;
        for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
            ++count;
            const TLine& s = m.Surfaces[i];
            if (s.IsIncline) {
                continue;
            }
            // Number and style come from Surfaces, while the coordinates come from the scaled copy
            // at the same index.
            text += txtLine(s.ID, s.Style, m.SurfacesScaled[i]);
            if (IsComplexConeSurface(s.ID)) {
                const std::string msg = "Это УДАЛЕННАЯ ПОВЕРХНОСТЬ 3000 СЛОЖНОГО КОНУСА: " + std::to_string(s.ID);
                debug(msg);
                m.Log.push_back(msg);
                const TLine r = GetRemovedConeLine(std::int32_t(i));
                text += txtLine(r.ID, r.Style, r);
            }
        }
    }
    if (visited) *visited = count;
    return text;
}

// The first loaded line with this number supplies all descriptive fields, its type included, and
// the arguments supply just the coordinates. An empty string tells the caller to use the plain
// form.
std::string TNormaliserFiles::make_CTR_LTR_ETR_SurfLine_via_Loaded_CTR_file(std::int32_t surfID, float x1, float y1,
                                                                            float x2, float y2)
{
    for (const TCTRline& L : LoadedCtrLines) {
        if (L.sID == surfID) {
            const tvl::TCTRline l{
                surfID, L.coordDir, L.sContour_ID, L.stype, L.sAttr, L.sOwnerID, L.sExtAxeLineID, x1, y1, x2, y2};
            return tvl::ctr::write_CTR_LTR_ETR_file_SurfLine(l, tvl::ctr::kNormaliserLineForm);
        }
    }
    // Surfaces the processing made (projections) have no loaded line: the caller writes them in the
    // plain form. That is no error, and the listing must not say so.
    debug("make_CTR_LTR_ETR_SurfLine_via_Loaded_CTR_file: no loaded line for surface " + std::to_string(surfID) +
          ", written in the plain form");
    return {};
}

std::string TNormaliserFiles::ModelCtrText(bool ViaLoaded, int* linesWritten)
{
    std::vector<std::string> lines;
    // These starting values go into the header as they stand when there are no surfaces. Otherwise
    // the maxima cover all scaled surfaces, including inclined ones that get no line.
    float maxX = -65535.0f, maxY = -65535.0f;
    if (CurrentGeomModel) {
        TGeomModel& m = *CurrentGeomModel;
        for (const TLine& o : m.SurfacesScaled) {
            maxX = std::max({maxX, o.x1, o.x2});
            maxY = std::max({maxY, o.y1, o.y2});
        }
        // A surface that no loaded line describes (one the processing made) is written in the
        // plain form with its style, so the block keeps one line per surface.
        auto line = [&](std::int32_t id, std::int32_t style, const TLine& o) {
            std::string s;
            if (ViaLoaded) {
                s = make_CTR_LTR_ETR_SurfLine_via_Loaded_CTR_file(id, o.x1, o.y1, o.x2, o.y2);
            }
            // Reached with an empty string in two cases: the loaded form was not asked for, or no
            // loaded line has this number.
            if (s.empty()) {
                s = make_CTR_LTR_ETR_SurfLine(id, style, o.x1, o.y1, o.x2, o.y2);
            }
            lines.push_back(s);
        };
        for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
            const TLine& s = m.Surfaces[i];
            if (s.IsIncline) {
                continue;
            }
            line(s.ID, s.Style, m.SurfacesScaled[i]);
            if (IsComplexConeSurface(s.ID)) {
                const std::string msg = "Это УДАЛЕННАЯ ПОВЕРХНОСТЬ 3000 СЛОЖНОГО КОНУСА: " + std::to_string(s.ID);
                debug(msg);
                m.Log.push_back(msg);
                const TLine r = GetRemovedConeLine(std::int32_t(i));
                // The rebuilt line takes the same route as a surface, so with ViaLoaded its number
                // is looked up among the loaded lines too.
                line(r.ID, r.Style, r);
            }
        }
    }
    // The header's count is the number of lines that follow it, counted from the lines themselves.
    std::string text;
    // The header can be written only now, because the lines had to be gathered before their number
    // was known.
    WriteCtrOperHeader(text, kPartDrawingOperation, std::int32_t(lines.size()), maxX, maxY);
    for (const std::string& l : lines) {
        text += l + kCrLf;
    }
    if (linesWritten) *linesWritten = int(lines.size());
    return text;
}

FileResult TNormaliserFiles::SaveModelTxt(const std::string& FileName)
{
    int visited = 0;
    const std::string text = ModelTxtText(&visited);
    FileResult r = WriteFilesAtomically({{FileName, text}});
    // Reports surfaces visited, whereas SaveModelCtr reports lines written, so the two counts for
    // one model can differ. The count is set even when the write failed; the code tells success.
    r.count = visited;
    return r;
}

FileResult TNormaliserFiles::SaveModelCtr(const std::string& FileName, bool ViaLoaded)
{
    int written = 0;
    const std::string text = ModelCtrText(ViaLoaded, &written);
    FileResult r = WriteFilesAtomically({{FileName, text}});
    r.count = written;
    return r;
}

// Just notes the name and switches the load mode; no file is opened here.
void TNormaliserFiles::SetGeomSourceFile(const std::string& name)
{
    GeomSourceFile = name;
    GEOM_LOAD_MODE = 1;
}

void TNormaliserFiles::SetCurrentGeomModel(TGeomModel* model)
{
    // The pointer is stored without taking ownership, so the model must live as long as it is in
    // use here. Null detaches the current model, which keeps the veto set on it earlier.
    CurrentGeomModel = model;
    if (model) {
        model->CollapseVeto = RejectComplexConeCollapse;
    }
}

}  // namespace nrm
