// cadlink/tvl_load_expcad_file.cpp: CAD update file and 3-D export import.
#include "cadlink/tvl_load_expcad_file.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

namespace tvl::cad {

namespace {

// Turns field lines of the CAD update file into grid rows, and imports surfaces and part
// dimensions from a 3-D export. Loading reads the file as UTF-8 lines, takes the operation number
// of each through operationOf and builds rows from the requested columns.
// LoadExpCADOperationsIntoGrid swaps those rows into the technology grid, and
// Clear_expCAD_fileName takes the lines of loaded labels out of the file. Nothing is cached
// between calls, so each one rereads the file and the clearing has to come after the loading.
constexpr std::int32_t kBadInt = -10000;

/// The program's integer reader: blank 0, not an integer -10000.
std::int32_t intOf(const std::string& s0)
{
    std::string s(tvl::trimWhitespace(s0));
    // Blank is a valid zero, so a line with a blank NOP counts as operation 0 and is not reported.
    if (s.empty()) return 0;
    // std::from_chars accepts a minus sign but no plus, so "+5" has to lose its sign to read as 5.
    if (s.front() == '+') s.erase(0, 1);
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12a" and a number too large for 32 bits both give -10000.
    // A literal -10000 therefore cannot be told from a bad value.
    return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : kBadInt;
}

std::string valueOf(const std::string& line, std::string_view key) { return ClearStartEndQuotes(fld(line, key)); }

void report(const TErrorSink& e, const std::string& text)
{
    if (e) e(text);
}

/// What a line whose NOP is not a whole number is reported as, followed by the NOP text. The
/// listing, the loading of one operation, the clearing and the 3-D import say the first; the
/// loading of every operation says the second.
constexpr const char* kBadNop = "BAD expCAD NOP val: NOP = ";
constexpr const char* kBadNopValue = "BAD expCAD val of: NOP = ";

/// The operation number of a field line; none, reported as `badText` and the NOP text, when the
/// NOP is not a whole number.
std::optional<std::int32_t> operationOf(const std::string& line, const char* badText, const TErrorSink& error)
{
    const std::string sNop = valueOf(line, fldNOP);
    const std::int32_t nop = intOf(sNop);
    if (nop == kBadInt) {
        report(error, badText + sNop);
        return std::nullopt;
    }
    return nop;
}

/// A row of the technology grid from a field line: column 1 holds `first`, each of `cols` the
/// line's field of that column.
TRowValues techRow(const std::string& line, std::string first, const std::vector<int>& cols)
{
    TRowValues row;
    // Column 1 has to stay the first entry, whatever `cols` holds, because the nominal decoding
    // uses row.front() as its fallback cell.
    row.push_back({1, std::move(first)});
    for (int c : cols) row.push_back({c, valueOf(line, Get_FLD_Name_Via_TTR_Index(c))});
    return row;
}

bool isValidUtf8(const std::string& s)
{
    bool ok = true;
    decodeText(QByteArrayView(s.data(), qsizetype(s.size())), CodePage::UTF8, &ok);
    return ok;
}

}  // namespace

std::vector<std::string> ReadExpCADLines(const std::string& fileName, bool* exists)
{
    auto bytes = ReadWholeFile(fileName);
    if (exists) *exists = bytes.has_value();
    if (!bytes) return {};
    // The code page is decided once for the whole file: a single invalid UTF-8 sequence makes
    // every line be converted from 1251.
    std::string text = isValidUtf8(*bytes) ? *bytes : CP1251ToUTF8(*bytes);
    std::vector<std::string> out;
    for (std::string& l : SplitLines(text))
        if (!tvl::trimWhitespace(l).empty()) out.push_back(std::move(l));
    return out;
}

std::string ExpCADLabel(std::int32_t nop)
{
    // Widened to 64 bits before the negation, since the lowest 32-bit value has no positive
    // counterpart. For example, -2 gives "2K" and 10 gives "10".
    return nop < 0 ? std::to_string(-std::int64_t(nop)) + "K" : std::to_string(nop);
}

std::vector<std::string> ListExpCADOperations(const std::string& fileName, const TErrorSink& error)
{
    // The set drops repeats and sorts as text, so "10" comes before "2".
    std::set<std::string> labels;
    for (const std::string& line : ReadExpCADLines(fileName)) {
        // Every NOP is listed, the part drawing's -1000 too (as "1000K").
        const auto nop = operationOf(line, kBadNop, error);
        if (!nop) continue;
        labels.insert(ExpCADLabel(*nop));
    }
    return {labels.begin(), labels.end()};
}

std::vector<std::string> Get_Select_Load_expCAD_operations(const std::vector<std::string>& labels, bool allTicked,
                                                           const std::vector<bool>& ticked)
{
    if (allTicked) return labels;
    std::vector<std::string> r;
    // A tick list shorter than the labels is allowed; labels beyond its end count as not ticked.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (i < ticked.size() && ticked[i]) r.push_back(labels[i]);
    return r;
}

TGridValues _Load_TECH_Dims_From_expCAD_file(const std::string& fileName, const std::string& label,
                                             const std::vector<int>& cols, const TErrorSink& error)
{
    TGridValues rows;
    // The nominal is split only when columns 7 and 10 are both requested, because the decoded text
    // is written to both.
    const bool wantNom = std::find(cols.begin(), cols.end(), 7) != cols.end();
    const bool wantIT = std::find(cols.begin(), cols.end(), 10) != cols.end();
    // A label takes the lines of its operation and of the operation's control operation alike
    // (NOP 2 and NOP -2 under "2" as under "2K"), all written with the label.
    const std::int64_t wanted = std::abs(std::int64_t(GetPureOperNumberSign(label)));
    for (const std::string& line : ReadExpCADLines(fileName)) {
        const auto nop = operationOf(line, kBadNop, error);
        if (!nop || std::abs(std::int64_t(*nop)) != wanted) continue;
        // Checked after the NOP match, so only lines of this operation count towards the limit.
        // The closing row comes on top: 100 dimensions give 101 rows.
        if (rows.size() >= std::size_t(kMaxExpCADRowsPerOperation)) break;
        TRowValues row = techRow(line, label, cols);
        if (wantNom && wantIT) {
            // Returns a reference so that the caller can overwrite the cell. The fallback only
            // completes the function, as both columns looked up are known to be in the row.
            auto cell = [&](int c) -> std::string& {
                for (auto& v : row)
                    if (v.col == c) return v.value;
                return row.front().value;
            };
            // The original text is copied out before the cells change; when decoding fails, column
            // 7 keeps it and the row is still added.
            std::string nomText = cell(7), nom, it;
            if (DeCodeNOM(nomText, nom, it)) {
                cell(7) = nom;
                cell(10) = it;
            } else {
                report(error, "BAD expCAD NOM val of: " + nomText);
            }
        }
        rows.push_back(std::move(row));
    }
    // With no matching lines the result stays truly empty, which is how
    // LoadExpCADOperationsIntoGrid recognises that there is nothing to replace.
    if (!rows.empty()) rows.emplace_back();  // the operation's closing empty row
    return rows;
}

TGridValues Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(const std::string& fileName, const std::vector<int>& cols,
                                                          TLoad_DIM_file_mode mode, const TErrorSink& error)
{
    TGridValues rows;
    for (const std::string& line : ReadExpCADLines(fileName)) {
        const auto nop = operationOf(line, kBadNopValue, error);
        if (!nop || *nop == kOperDETAIL) continue;
        const std::string sType = valueOf(line, fldDTYPE);
        std::int32_t type = intOf(sType);
        // An unreadable type is reported but does not drop the line; it goes on through the mode
        // filter as -10000.
        if (type == kBadInt) report(error, "BAD expCAD val of: DTYPE = " + sType);
        const bool bien = IsItDimTypeBIEN(type);
        if ((bien && mode == TLoad_DIM_file_mode::_dim_ONLY_) || (!bien && mode == TLoad_DIM_file_mode::_bien_ONLY_))
            continue;
        // Column 1 gets the signed number here, "-2" and not the label "2K".
        rows.push_back(techRow(line, std::to_string(*nop), cols));
    }
    return rows;
}

void LoadExpCADOperationsIntoGrid(const std::string& fileName, const std::vector<std::string>& labels,
                                  TStringGridModel& GTTR, TTechGridOps& ops, const TErrorSink& error)
{
    // Holds both 7 and 10, so the nominal text is split for these rows.
    static const std::vector<int> kCols{4, 5, 7, 8, 9, 10, 11, 12, 14, 17};
    for (const std::string& label : labels) {
        const std::int32_t signedOper = GetPureOperNumberSign(label);
        ops.GetTTR_NOPlist(GTTR, true, true);
        TGridValues rows = _Load_TECH_Dims_From_expCAD_file(fileName, label, kCols, error);
        // This test must stay ahead of the deletion: a label without lines in the file keeps its
        // present grid rows.
        if (rows.empty()) continue;
        ops._DeleteOperInGrid(GTTR, signedOper);
        ops.GetTTR_NOPlist(GTTR, true, true);
        ops._FillOperInGrid(GTTR, signedOper, rows);
    }
}

bool Clear_expCAD_fileName(const std::string& fileName, const std::vector<std::string>& loadedLabels,
                           const TErrorSink& error)
{
    bool exists = false;
    auto bytes = ReadWholeFile(fileName);
    exists = bytes.has_value();
    if (!exists) return false;
    // Kept lines are written back as they were read (no change of code page).
    std::set<std::string> kept;
    // Judged on the whole file, as in ReadExpCADLines, so that both see the same text. The
    // converted copy serves only to read the NOP; the raw bytes are what is kept.
    const bool utf8 = isValidUtf8(*bytes);
    for (const std::string& raw : SplitLines(*bytes)) {
        if (tvl::trimWhitespace(raw).empty()) continue;
        const std::string line = utf8 ? raw : CP1251ToUTF8(raw);
        const auto nop = operationOf(line, kBadNop, error);
        if (!nop) continue;
        // A line goes with its own label only: after loading "2" the lines of NOP -2 stay ("2K").
        if (std::find(loadedLabels.begin(), loadedLabels.end(), ExpCADLabel(*nop)) != loadedLabels.end()) continue;
        kept.insert(raw);
    }
    std::string out;
    // The set hands the lines back in byte order, so the rewritten file is sorted rather than in
    // its former order.
    for (const std::string& l : kept) out += l + "\r\n";
    constexpr std::size_t kEmptyFileBytes = 5;
    // The line end counts too: one kept line of two characters makes 4 bytes and the file is
    // deleted, while three characters make 5 and it is written.
    if (out.size() < kEmptyFileBytes) {
        std::error_code ec;
        return std::filesystem::remove(fileName, ec) && !ec;
    }
    return WriteFileAtomic(fileName, out);
}

// --- 3-D CAD export ------------------------------------------------------------------------------
std::vector<std::string> imp_Read_DETAIL_SurfsCTR_ONE_oper_Data_to_SURF_Grid(TStringGridModel& GSURF,
                                                                             const std::vector<TCTRline>& lines)
{
    // Indexed directly by contour id 1..5; element 0 stays unused.
    std::array<TIntArr, kMaxImportContours + 1> contours;
    GSURF.clearAndAddEmptyRows(1);
    int nextRow = 1;
    auto fmt = [](double v) {
        char b[48];
        std::snprintf(b, sizeof b, "%.2f", v);
        return std::string(b);
    };
    auto has = [](const TIntArr& a, std::int32_t v) { return std::find(a.begin(), a.end(), v) != a.end(); };
    auto addRow = [&](const TCTRline& s) {
        // nextRow is the row about to be written, starting at 1. The insertion opens it before its
        // cells are set, and it advances only once the row is complete.
        GSURF.insertRowAfter(nextRow - 1);
        GSURF.setCell(0, nextRow, "+" + std::to_string(nextRow));
        GSURF.setCell(1, nextRow, std::to_string(s.sID));
        GSURF.setCell(2, nextRow, GetSURFliteralType(s.stype));
        GSURF.setCell(3, nextRow, std::to_string(s.coordDir));
        GSURF.setCell(6, nextRow, fmt(s.x1));
        GSURF.setCell(7, nextRow, fmt(s.y1));
        GSURF.setCell(8, nextRow, fmt(s.x2));
        GSURF.setCell(9, nextRow, fmt(s.y2));
        ++nextRow;
    };
    for (const TCTRline& s : lines) {
        // Passes attributes up to attr_realSurf, plus the one sum with attr_CONESIDE, and only
        // surfaces without a positive owner id.
        if ((s.sAttr > attr_realSurf && s.sAttr != attr_realSurf + attr_CONESIDE) || s.sOwnerID > 0) continue;
        if (s.sContour_ID > kNoContourID) {
            // A contour id outside 1..5 that is not the no-contour marker is not a contour of
            // the import; its surface gets no row.
            if (s.sContour_ID < 1 || s.sContour_ID > kMaxImportContours) continue;
            TIntArr& list = contours[std::size_t(s.sContour_ID)];
            // A surface repeated within one contour is listed once and gets no second row.
            if (has(list, s.sID)) continue;
            list.push_back(s.sID);
            // A surface already listed under contour 1 gets no further row from contours 2..5,
            // though their lists still name it. For example, id 7 met in contour 1 and then in 2
            // gives one row and two list entries.
            if (s.sContour_ID == 1 || !has(contours[1], s.sID)) addRow(s);
        } else {
            addRow(s);
        }
    }
    std::vector<std::string> result;
    // Contours without surfaces are left out, so the position in the result is not the contour
    // number; the "n=" prefix carries it.
    for (int n = 1; n <= kMaxImportContours; ++n)
        if (!contours[std::size_t(n)].empty())
            result.push_back(std::to_string(n) + "=" + GetContourListFromIntArr(contours[std::size_t(n)]));
    return result;
}

TGridValues imp_Read_DETAIL_and_Load_DimsParams_From_expCAD_file(const std::string& expCADfileName,
                                                                 const std::vector<int>& iTKRs, const TErrorSink& error)
{
    TGridValues rows;
    bool exists = false;
    auto lines = ReadExpCADLines(expCADfileName, &exists);
    // A missing file gives no rows at all, whereas an existing file without part lines still gives
    // the closing empty row. The caller relies on this difference.
    if (!exists) return rows;
    for (const std::string& line : lines) {
        const auto nop = operationOf(line, kBadNop, error);
        if (!nop || *nop != kOperDETAIL) continue;
        std::int32_t type = intOf(valueOf(line, fldDTYPE));
        if (type == d_NUBIEN) continue;
        constexpr std::int32_t kTwinOffsetFrom = 200;
        // Types from 200 up shift the number in column 2 by the type itself: type 205 with "3"
        // gives "208". Lower types leave it unchanged.
        const std::int32_t offset = type >= kTwinOffsetFrom ? type : 0;
        // ZNAK: a line without a sign is taken as positive; only an explicit sign other than 1
        // makes the nominal negative.
        const std::string sZnak = valueOf(line, fldZNAK);
        std::int32_t znak = tvl::trimWhitespace(sZnak).empty() ? 1 : intOf(sZnak);
        // An unreadable sign counts as positive, like a blank one.
        if (znak == kBadInt) znak = 1;
        TRowValues row;
        for (int c : iTKRs) {
            std::string v = valueOf(line, Get_FLD_Name_Via_TKR_Index(c));
            // A value containing this marker anywhere is emptied before the steps below, so it
            // gets no offset in column 2.
            if (v.find("-11111") != std::string::npos) v.clear();
            if (c == 2 && offset > 0 && !v.empty()) {
                std::int32_t kr = intOf(v);
                // Text that is not a whole number is kept as it stands, without the offset.
                if (kr != kBadInt) v = std::to_string(kr + offset);
            }
            // The letter goes on before the sign, so "20" of type d_D with sign -1 becomes "-D20".
            // A value that already holds a minus gets no second one.
            if (c == 5) {
                if (type == d_D) v = "D" + v;
                if (type == d_BIEN) v = "b" + v;
                if (znak != 1 && v.find('-') == std::string::npos) v = "-" + v;
            }
            row.push_back({c, v});
        }
        row.push_back({0, ""});
        rows.push_back(std::move(row));
    }
    // Added even when no part line was found, so the result for an existing file is never empty.
    rows.emplace_back();
    return rows;
}

void load_DETAIL_expCAD_file_to_GTKR(const std::string& fileName, TStringGridModel& GTKR, const TErrorSink& error)
{
    TGridValues rows =
        imp_Read_DETAIL_and_Load_DimsParams_From_expCAD_file(fileName, {1, 2, 5, 6, 7, 8, 10, 13, 9}, error);
    // The grid is cleared only after this test, so a missing file leaves its contents alone, while
    // a file without part lines empties it.
    if (rows.empty()) return;
    GTKR.clearAndAddEmptyRows(1);
    TTechGridOps::_FillGrid_From_GridValuesArr(GTKR, rows, 9);
}

}  // namespace tvl::cad
