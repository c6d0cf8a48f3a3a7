// exchange/tvl_planet.cpp: the processing-stage plan.
#include "exchange/tvl_planet.h"

#include "exchange/tvl_cellfmt.h"
#include "model/tvl_const.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_format.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tvl {

namespace {

// Keeps a table of up to 200 plan rows and converts it to and from fixed-width plan-file lines, a
// marked project section and grid cell texts. Both text forms go out through planLine and come
// back through readLine, which passes the parsed row to checkLoaded; the grid has its own path,
// where a blank cell is a value not given. Rows count from 1 up to Global_PLN_Size.
// saveDETAIL_ID_IT must run before AddOneETAPtoarrPLN, and saveZAG_ID_IT before getZAG_IT, because
// these work on snapshots.
constexpr int kField = 10;
/// Allowances are compared with the not-given marker within this margin (stored as 32-bit float).
constexpr float kZminEps = 1e-3f;

bool zminGiven(float z) { return std::fabs(z - kPlanZminNotGiven) > kZminEps; }

std::string field(const std::string& s)
{
    return s.size() >= std::size_t(kField) ? s : std::string(std::size_t(kField) - s.size(), ' ') + s;
}

std::vector<std::string> readLines(const std::string& path, bool& ok)
{
    std::ifstream f(path, std::ios::binary);
    ok = bool(f);
    if (!ok) return {};
    std::ostringstream ss;
    ss << f.rdbuf();
    return splitLines(ss.str());
}

/// Free-format numbers separated by blanks.
class NumberReader {
public:
    explicit NumberReader(std::string_view s) : m_s(s) {}
    bool readInt(std::int32_t& v)
    {
        const std::string_view t = next();
        if (t.empty()) return false;
        double d = 0;
        // A value of 12.0 is taken as 12 and 12.5 is refused. The range test must precede the
        // cast, which is undefined for a double outside int32.
        if (!parse(t, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) return false;
        v = std::int32_t(d);
        return true;
    }
    bool readReal(float& v)
    {
        const std::string_view t = next();
        double d = 0;
        if (t.empty() || !parse(t, d)) return false;
        v = float(d);
        return true;
    }

private:
    static bool parse(std::string_view t, double& d) { return parseWholeReal(t, d) && std::isfinite(d); }
    std::string_view next()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
        const std::size_t b = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos] != ' ' && m_s[m_pos] != '\t') ++m_pos;
        return m_s.substr(b, m_pos - b);
    }
    std::string_view m_s;
    std::size_t m_pos = 0;
};

std::string intCell(std::int32_t v) { return v == kPlanNotGiven ? std::string() : std::to_string(v); }
std::string zminCell(float z) { return zminGiven(z) ? FloatToStrTVL(z, "0.00") : std::string(); }

// The whole trimmed text must be one integer: "7" gives 7, while "7a", "7.5" or an overflowing
// number counts as not given.
std::int32_t gridInt(const std::string& s)
{
    const std::string t(tvl::trimBlanks(s));
    if (t.empty()) return kPlanNotGiven;
    std::int32_t v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size() ? v : kPlanNotGiven;
}

float gridReal(const std::string& s)
{
    const std::string t(tvl::trimBlanks(s));
    if (t.empty()) return kPlanZminNotGiven;
    return float(StrToFloatDefTVL(t, kPlanZminNotGiven));
}

}  // namespace

TPlanTable::TPlanTable() : arrPLN(maxTABLEPLN + 1) {}

void TPlanTable::clear()
{
    for (TplnRec& r : arrPLN) r = TplnRec{};
    Global_PLN_Size = 0;
}

// Writes 1 + 13 * 3 + 2 = 42 fields. Values not given go out as -10000 or -10000.00, which fit the
// width and read back as not given.
std::string TPlanTable::planLine(const TplnRec& rec, bool withMark)
{
    std::string s;
    if (withMark) s += rec.comment;
    s += field(std::to_string(rec.NPov0));
    for (int k = 1; k <= maxET; ++k) {
        const TplnET& e = rec.arrET[std::size_t(k)];
        s += field(std::to_string(e.ID));
        s += field(std::to_string(e.IT));
        s += field(formatFixed(e.Zmin, 2));
    }
    s += field(std::to_string(rec.ITdet));
    s += field(std::to_string(rec.NPov));
    return s;
}

// Stage k is checked under grid columns 2k and 2k + 1, so stage 13 uses 26 and 27. A failing value
// is marked and counted but stays in the table.
void TPlanTable::checkLoaded(int row)
{
    const TplnRec& rec = arrPLN[std::size_t(row)];
    auto check = [&](std::string text, int col) {
        if (_checkCellValue(text, fmtArrPLNTabl(), col, row, false).code == 0) return;
        if (marks) marks->set(indTablePLN, col, row);
        if (loadErrorCount) ++*loadErrorCount;
    };
    if (rec.NPov0 != kPlanNotGiven) check(std::to_string(rec.NPov0), 1);
    for (int k = 1; k <= maxET; ++k) {
        const TplnET& e = rec.arrET[std::size_t(k)];
        if (e.IT != kPlanNotGiven) check(std::to_string(e.IT), 2 * k);
        if (zminGiven(e.Zmin)) check(FloatToStrTVL(e.Zmin, "0.00"), 2 * k + 1);
    }
    if (rec.ITdet != kPlanNotGiven) check(std::to_string(rec.ITdet), 28);
}

bool TPlanTable::readLine(const std::string& line, int row, bool commented)
{
    TplnRec rec;
    // The first character is the mark, not part of a number, so the line must not be empty. In a
    // plan file it is padding: 12 in the first field leaves eight blanks in front.
    rec.comment = commented ? '*' : line[0];
    NumberReader in(std::string_view(line).substr(1));
    if (!in.readInt(rec.NPov0)) return false;
    for (int k = 1; k <= maxET; ++k) {
        TplnET& e = rec.arrET[std::size_t(k)];
        if (!in.readInt(e.ID) || !in.readInt(e.IT) || !in.readReal(e.Zmin)) return false;
    }
    if (!in.readInt(rec.ITdet) || !in.readInt(rec.NPov)) return false;
    // Stored once the last number has parsed, so a bad line leaves the row untouched; checkLoaded
    // reads it back from the table.
    arrPLN[std::size_t(row)] = rec;
    checkLoaded(row);
    return true;
}

int TPlanTable::LoadTIRVELOplnToArrPLN(const std::string& path)
{
    bool ok = false;
    const std::vector<std::string> lines = readLines(path, ok);
    // Leaves before loadPlanLines clears the table, so a file that cannot be opened keeps the
    // current plan.
    if (!ok) return -1;
    return loadPlanLines(lines);
}

int TPlanTable::loadPlanLines(const std::vector<std::string>& lines)
{
    clear();
    int n = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // Tested before reading, so 200 rows pass and the next non-empty line fails; row 201 would
        // lie past the end of arrPLN.
        if (n == maxTABLEPLN) {
            clear();
            return badTABLEmaxrows;
        }
        if (!readLine(line, n + 1, false)) {
            clear();
            return -1;
        }
        ++n;
    }
    Global_PLN_Size = n;
    return n;
}

int TPlanTable::SaveArrPLNtoTIRVELOpln(const std::string& path)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return -1;
    int written = 0;
    for (int r = 1; r <= Global_PLN_Size; ++r) {
        const TplnRec& rec = arrPLN[std::size_t(r)];
        if (rec.comment == '*') continue;
        f << planLine(rec, false) << "\r\n";
        ++written;
    }
    // Closing flushes the buffer, so a late write error shows in the state tested below.
    f.close();
    return f ? written : -1;
}

std::string TPlanTable::_writeTABLE_PLN(const std::string& name) const
{
    std::string s = "\r\n[" + name + "]\r\n";
    for (int r = 1; r <= Global_PLN_Size; ++r) s += "=" + planLine(arrPLN[std::size_t(r)], true) + "\r\n";
    s += ";END_" + name + "\r\n";
    return s;
}

int TPlanTable::_readTABLE_PLN(const std::vector<std::string>& lines, const std::string& name)
{
    clear();
    const std::string header = "[" + name + "]";
    std::size_t i = 0;
    while (i < lines.size() && tvl::trimBlanks(lines[i]) != header) ++i;
    if (i == lines.size()) {
        errorText = QString::fromStdString(header);
        return badTABLEsection;
    }
    for (++i; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const char c = line.empty() ? '\n' : line[0];
        // Comes before the row limit, so exactly 200 rows followed by a closing line are accepted.
        // An empty line or the next section header also ends the rows.
        if (c == ';' || c == ' ' || c == '[' || c == '\r' || c == '\n') return 0;
        if (Global_PLN_Size == maxTABLEPLN) return badTABLEmaxrows;
        const int row = Global_PLN_Size + 1;
        std::size_t p = 0;
        bool commented = c == '*';
        // Text may stand before '=', and a '*' in it comments the row whatever mark follows:
        // "*5=:" gives a commented row.
        if (c != '=') {
            std::size_t q = 1;
            while (q < line.size() && q <= 101 && line[q] != '=') {
                if (line[q] == '*') commented = true;
                ++q;
            }
            if (q >= line.size() || line[q] != '=') return badTIRVELO_TVLx_PLN;
            p = q;
        }
        const std::string rest = line.substr(p + 1);
        if (rest.empty() || !readLine(rest, row, commented)) return badTIRVELO_TVLx_PLN;
        // Raised row by row, so rows read before a failure stay in the table, whereas
        // loadPlanLines clears them.
        Global_PLN_Size = row;
    }
    errorText = QString::fromStdString(";END_" + name);
    return badTABLEendsec;
}

int TPlanTable::LoadArrPLNtoGridPLN(TPlanGrid& grid, PlanGridUndoPort* undo) const
{
    // The undo system has to be off before the grid changes and is created again once the rows are
    // in.
    const int undoIndex = undo ? undo->GetUndoRedoIndexViaGrid() : -1;
    if (undoIndex >= 0) undo->setOffUndoRedoSystemViaIndex(undoIndex);
    std::vector<std::string> header = grid.empty() ? std::vector<std::string>(kPlanGridCols) : grid[0];
    header.resize(kPlanGridCols);
    grid.assign(1, header);
    for (int i = 1; i <= Global_PLN_Size; ++i) {
        const TplnRec& rec = arrPLN[std::size_t(i)];
        std::vector<std::string> row(kPlanGridCols);
        row[0] = rec.comment == '*' ? "*" : " ";
        row[1] = intCell(rec.NPov0);
        for (int k = 1; k <= maxET; ++k) {
            row[std::size_t(2 * k)] = intCell(rec.arrET[std::size_t(k)].IT);
            row[std::size_t(2 * k + 1)] = zminCell(rec.arrET[std::size_t(k)].Zmin);
        }
        row[28] = intCell(rec.ITdet);
        row[29] = intCell(rec.NPov);
        grid.push_back(row);
    }
    if (Global_PLN_Size == 0) grid.push_back(std::vector<std::string>(kPlanGridCols));
    if (undo) {
        if (undoIndex < 0)
            undo->reportNoUndoSystem(QStringLiteral("«A'TIRVELO-Норлит ВХ»"),
                                     QStringLiteral("Ошибка модуля Undo/Redo. Неверная обработка таблицы:GPLN"));
        else
            undo->AddTIRVELOGridToUndoRedoSystemContainer();
    }
    return Global_PLN_Size;
}

int TPlanTable::DownloadGridPLNtoArrPLN(const TPlanGrid& grid)
{
    clear();
    // Tracks the last row with data, not a count, because grid row r keeps its number: data in
    // rows 1 and 3 gives 3, with row 2 left empty between them.
    int last = 0;
    for (std::size_t r = 1; r < grid.size(); ++r) {
        const auto& g = grid[r];
        auto cell = [&](int c) { return std::size_t(c) < g.size() ? g[std::size_t(c)] : std::string(); };
        std::string joined;
        // Column 0 is left out, so a row holding just '*' is blank: it keeps its mark but does not
        // extend the table.
        for (std::size_t c = 1; c < g.size(); ++c) joined += std::string(tvl::trimBlanks(g[c]));
        if (joined.empty()) {
            if (int(r) <= maxTABLEPLN) arrPLN[r].comment = cell(0) == "*" ? '*' : NO_COMMENT;
            continue;
        }
        if (int(r) > maxTABLEPLN) {
            clear();
            return badTABLEmaxrows;
        }
        TplnRec& rec = arrPLN[r];
        rec.comment = cell(0) == "*" ? '*' : NO_COMMENT;
        rec.NPov0 = gridInt(cell(1));
        for (int k = 1; k <= maxET; ++k) {
            TplnET& e = rec.arrET[std::size_t(k)];
            e.IT = gridInt(cell(2 * k));
            e.Zmin = gridReal(cell(2 * k + 1));
            // The grid has no column for ID, so it is derived: with NPov0 12, grade 7 gives 12,
            // while grade 0 or a blank gives not given.
            e.ID = (e.IT != kPlanNotGiven && e.IT != 0) ? rec.NPov0 : kPlanNotGiven;
        }
        rec.ITdet = gridInt(cell(28));
        rec.NPov = gridInt(cell(29));
        last = int(r);
    }
    Global_PLN_Size = last;
    return last;
}

// Empties the stage in the rows in use, then places each entry by its position in the snapshot:
// with surfaces 5, 8 and 9 saved, ID 8 goes to row 2. Rows must keep their order since
// saveDETAIL_ID_IT. A repeated ID in the list overwrites the earlier entry.
void TPlanTable::AddOneETAPtoarrPLN(int stage, const TList_ID_IT_Zim& list, const std::function<void(int)>& notFound)
{
    if (stage < 1 || stage > maxET) return;
    for (int r = 1; r <= Global_PLN_Size; ++r) arrPLN[std::size_t(r)].arrET[std::size_t(stage)] = TplnET{};
    for (const TplnET& e : list) {
        std::size_t p = 0;
        while (p < savedDETAIL_ID_IT_arr.size() && savedDETAIL_ID_IT_arr[p].ID != e.ID) ++p;
        if (p == savedDETAIL_ID_IT_arr.size() || int(p) + 1 > maxTABLEPLN) {
            if (notFound) notFound(e.ID);
            continue;
        }
        arrPLN[p + 1].arrET[std::size_t(stage)] = e;
    }
}

void TPlanTable::saveZAG_ID_IT()
{
    savedZAG_ID_IT_arr.clear();
    for (int i = 1; i <= Global_PLN_Size; ++i) {
        const TplnET& z = arrPLN[std::size_t(i)].arrET[_ZAG_];
        savedZAG_ID_IT_arr.push_back({z.ID, z.IT, kPlanZminNotGiven});
    }
}

// Entry i - 1 stands for row i, the link AddOneETAPtoarrPLN relies on.
void TPlanTable::saveDETAIL_ID_IT()
{
    savedDETAIL_ID_IT_arr.clear();
    for (int i = 1; i <= Global_PLN_Size; ++i) {
        const TplnRec& r = arrPLN[std::size_t(i)];
        savedDETAIL_ID_IT_arr.push_back({r.NPov, r.ITdet, 0.0f});
    }
}

// Searches the snapshot rather than the live rows, but no further than Global_PLN_Size, so it
// finds nothing after clear. The first match wins.
int TPlanTable::getZAG_IT(int surface) const
{
    for (std::size_t i = 0; i < savedZAG_ID_IT_arr.size() && int(i) < Global_PLN_Size; ++i)
        if (savedZAG_ID_IT_arr[i].ID == surface) return savedZAG_ID_IT_arr[i].IT;
    return kPlanNotGiven;
}

// A stage of 999 or more, of either sign, asks for the finished part. The first row with the
// surface decides, even a commented one.
int TPlanTable::getETAPS_TABLE_IT(int stage, int surface) const
{
    const bool part = std::abs(stage) > 998;
    if (!part && (stage < 1 || stage > maxET)) return kPlanNotGiven;
    for (int r = 1; r <= Global_PLN_Size; ++r) {
        const TplnRec& rec = arrPLN[std::size_t(r)];
        if (rec.NPov != surface) continue;
        return part ? rec.ITdet : rec.arrET[std::size_t(stage)].IT;
    }
    return kPlanNotGiven;
}

// No allowance is kept for the finished part, so its stage codes give the not-given marker.
float TPlanTable::getETAPS_TABLE_Zmin(int stage, int surface) const
{
    if (std::abs(stage) > 998 || stage < 1 || stage > maxET) return kPlanZminNotGiven;
    for (int r = 1; r <= Global_PLN_Size; ++r) {
        const TplnRec& rec = arrPLN[std::size_t(r)];
        if (rec.NPov == surface) return rec.arrET[std::size_t(stage)].Zmin;
    }
    return kPlanZminNotGiven;
}

}  // namespace tvl
