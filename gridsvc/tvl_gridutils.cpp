// gridsvc/tvl_gridutils.cpp: grid snapshots in INI values.
#include "gridsvc/tvl_gridutils.h"

#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <algorithm>

namespace tvl {

namespace {

// needsQuotes names this character again in its own literal, so a new separator must be changed in
// both places.
constexpr char kSep = '|';

bool needsQuotes(const std::string& s)
{
    if (s.empty()) return false;
    if (s.front() == ' ' || s.back() == ' ') return true;
    return s.find_first_of("|\"\r\n") != std::string::npos;
}

}  // namespace

// Starts at row 1, leaving the title row out. A grid with only titles gives an empty text, which
// LoadGridFromFileIni answers with false.
std::string GridToCsv(const TStringGridModel& grid)
{
    std::string out;
    for (int r = 1; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c) out += kSep;
            const std::string& s = grid.cell(c, r);
            out += needsQuotes(s) ? quoteField(s) : s;
        }
        out += "\r\n";
    }
    return out;
}

void GridFromCsv(TStringGridModel& grid, const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char ch = csv[i];
        // Inside quotes, separators and line breaks are plain text; only a single quote ends this
        // state.
        if (quoted) {
            if (ch == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
            continue;
        }
        // A quote opens a quoted cell only at the cell's start; later ones are kept as text.
        if (ch == '"' && cell.empty()) {
            quoted = any = true;
        } else if (ch == kSep) {
            row.push_back(std::move(cell));
            // A moved-from string has no specified content, so it is cleared before reuse.
            cell.clear();
            any = true;
        } else if (ch == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            continue;
        } else if (ch == '\n') {
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            cell += ch;
            any = true;
        }
    }
    // Stores a last line that lacks a line end. After a final line break all three tests are
    // false, so no extra row appears.
    if (any || !cell.empty() || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    std::size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    // For "a|b" and "c" the grid gets 2 columns and 3 rows, and the cell beside c is not written.
    // An empty text keeps the column count and leaves only the title row.
    if (cols > 0) grid.setColCount(int(cols));
    grid.setRowCount(1 + int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) grid.setCell(int(c), int(r) + 1, rows[r][c]);
}

bool SaveGridToFileIni(const TStringGridModel& grid, const std::string& iniPath, const std::string& section,
                       const std::string& key)
{
    TIniFile ini(iniPath);
    ini.writeBinary(section, key, GridToCsv(grid));
    return ini.updateFile();
}

bool LoadGridFromFileIni(TStringGridModel& grid, const std::string& iniPath, const std::string& section,
                         const std::string& key)
{
    const TIniFile ini(iniPath);
    const std::optional<std::string> value = ini.readBinary(section, key);
    // Runs before the value is checked, so a missing key also leaves an empty grid. The snapshot
    // holds no titles, so the caller has to write them again after loading.
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c) grid.setCell(c, r, {});
    if (!value || value->empty()) return false;
    GridFromCsv(grid, *value);
    return true;
}

}  // namespace tvl
