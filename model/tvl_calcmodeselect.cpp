// model/tvl_calcmodeselect.cpp: per-operation calculation-mode settings and their storage.
#include "model/tvl_calcmodeselect.h"

#include "model/tvl_const.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace tvl {
namespace {

// Keeps the settings that free parts of a calculation per operation, and stores their grid in an
// ini file as one text stream. Rows become lines with cells parted by bars, and the row count
// comes last; this helper drops those separators from a cell so that the stream can be split
// again. The project's file name is only remembered at first, and the grid is read when the dialog
// is shown, so a save before that fetches it from the old file. On closing, the ticked boxes are
// turned into a status number and messages.
std::string cellText(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '|' && c != '\r' && c != '\n') out += c;  // the stream's own separators
    return out;
}

}  // namespace

bool SaveGridToIni(const TTextGrid& grid, TIniFile& ini, const std::string& section, const std::string& key)
{
    std::string stream;
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) stream += '|';
            stream += cellText(row[c]);
        }
        stream += "\r\n";
    }
    // The count has no line end after it, which makes it the last piece when the stream is split:
    // two rows give "a|b", "c|d" and "2".
    stream += std::to_string(grid.size());
    return ini.writeBinary(section, key, stream);
}

bool SaveGridToFileIni(const TTextGrid& grid, const std::string& IniFileName, const std::string& section,
                       const std::string& key)
{
    TIniFile ini(IniFileName);
    return SaveGridToIni(grid, ini, section, key) && ini.updateFile();
}

// The caller's grid is assigned only after the whole stream has been read, so on any false return
// it keeps its former contents.
bool LoadGridFromFileIni(TTextGrid& grid, const std::string& IniFileName, const std::string& section,
                         const std::string& key)
{
    if (!std::filesystem::is_regular_file(IniFileName)) return false;
    const TIniFile ini(IniFileName);
    const auto stream = ini.readBinary(section, key);
    if (!stream) return false;
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // The test allows pos to equal the size, so even an empty stream gives one line and
    // lines.back() is valid.
    while (pos <= stream->size()) {
        const std::size_t e = stream->find("\r\n", pos);
        lines.push_back(stream->substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        if (e == std::string::npos) break;
        pos = e + 2;
    }
    std::size_t count = 0;
    const std::string& last = lines.back();
    // The last line is the count and no row, hence the minus 1. A count larger than the rows
    // present is refused; a smaller one leaves the extra lines unread.
    if (std::from_chars(last.data(), last.data() + last.size(), count).ec != std::errc() || count > lines.size() - 1)
        return false;
    TTextGrid g;
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<std::string> row;
        std::size_t p = 0;
        const std::string& l = lines[r];
        while (true) {
            const std::size_t bar = l.find('|', p);
            row.push_back(l.substr(p, bar == std::string::npos ? std::string::npos : bar - p));
            // The cell is stored before this test, so a bar at the end of a line yields an empty
            // last cell: "a||" has three.
            if (bar == std::string::npos) break;
            p = bar + 1;
        }
        g.push_back(row);
    }
    grid = g;
    return true;
}

TCalcModeSelect::TCalcModeSelect() { sgSelectOpers = {{kGridTitles[0], kGridTitles[1], kGridTitles[2]}}; }

// Reads nothing yet; the flag tells saving and showing that the grid still has to come from this
// file.
void TCalcModeSelect::set_calcmodeselect_firsttimeload_from_ini(const std::string& IniFileName)
{
    firsttimeload_from_ini = true;
    calcmodeselect_IniFileName = IniFileName;
    cbNomFree = true;
    cbTolFree = cbZminFree = cbITfree = false;
}

bool TCalcModeSelect::save_calcmodeselect_to_ini(const std::string& IniFileName) const
{
    TIniFile ini(IniFileName);
    return save_calcmodeselect_to_ini(ini) && ini.updateFile();
}

bool TCalcModeSelect::save_calcmodeselect_to_ini(TIniFile& ini) const
{
    // Until the dialog was shown the grid still lies in the file the project was read from; it is
    // taken from there, so a save under another name carries it along.
    TTextGrid grid = sgSelectOpers;
    if (firsttimeload_from_ini &&
        !LoadGridFromFileIni(grid, calcmodeselect_IniFileName, kCalcModeSection, kCalcModeKey))
        return true;
    return SaveGridToIni(grid, ini, kCalcModeSection, kCalcModeKey);
}

// Builds the grid afresh from the current list of operations and carries columns 1 and 2 over by
// operation name. Stored rows whose name is no longer listed drop out, and new operations start
// empty.
bool TCalcModeSelect::LoadInit_calcModeSelectGrid(const std::string& IniFileName)
{
    TTextGrid tmp(cgSelectOpers.size() + 1, std::vector<std::string>(3));
    tmp[0] = {kGridTitles[0], kGridTitles[1], kGridTitles[2]};
    for (std::size_t i = 0; i < cgSelectOpers.size(); ++i) tmp[i + 1][0] = cgSelectOpers[i].text;
    // Starts from the grid in memory, which stays the source when the file gives none.
    TTextGrid sg = sgSelectOpers;
    LoadGridFromFileIni(sg, IniFileName, kCalcModeSection, kCalcModeKey);
    for (std::size_t k = 1; k < tmp.size(); ++k)
        for (std::size_t j = 1; j < sg.size(); ++j) {
            if (sg[j].empty() || sg[j][0] != tmp[k][0]) continue;
            tmp[k][1] = sg[j].size() > 1 ? sg[j][1] : std::string();
            tmp[k][2] = sg[j].size() > 2 ? sg[j][2] : std::string();
        }
    sgSelectOpers = tmp;
    return true;
}

void TCalcModeSelect::SetSelectOnOff(bool selMode)
{
    cbNomFree = cbTolFree = cbZminFree = cbITfree = selMode;
    for (TCheckItem& i : cgSelectOpers) i.checked = selMode;
}

void TCalcModeSelect::FormShow()
{
    // Only the first showing reads the project's file; later ones pass "*", and unless a file has
    // that name, the edits in memory are kept.
    LoadInit_calcModeSelectGrid(firsttimeload_from_ini ? calcmodeselect_IniFileName : std::string("*"));
    firsttimeload_from_ini = false;
}

void TCalcModeSelect::FormClose()
{
    calcmodeselect_STATUS = 0;
    calcmodeselect_STATUS_msg.clear();
    const bool boxes[4] = {cbNomFree, cbTolFree, cbZminFree, cbITfree};
    for (int i = 0; i < 4; ++i)
        if (boxes[i]) {
            // Each box has its own bit, in the order of the array: nominal 1, tolerance 2, Zmin 4,
            // IT 8. Nominal and Zmin together give 5.
            calcmodeselect_STATUS += 1 << i;
            calcmodeselect_STATUS_msg += std::string("<") + kBoxCaptions[std::size_t(i)] + ">";
        }
    calcmodeselect_OPERS_msg.clear();
    for (const TCheckItem& i : cgSelectOpers)
        if (i.checked) calcmodeselect_OPERS_msg += " " + i.text;
}

bool TCalcModeSelect::rowTicked(int r) const
{
    // Row 0 holds the titles, so grid row r belongs to item r - 1.
    return r >= 1 && std::size_t(r) <= cgSelectOpers.size() && cgSelectOpers[std::size_t(r) - 1].checked;
}

// Takes the first row with this name. The name is compared as stored and only the result is
// converted to CP866; a missing row or column gives an empty string.
std::string TCalcModeSelect::substitute(const std::string& oper, int col) const
{
    for (std::size_t r = 1; r < sgSelectOpers.size(); ++r)
        if (!sgSelectOpers[r].empty() && sgSelectOpers[r][0] == oper)
            return sgSelectOpers[r].size() > std::size_t(col)
                       ? std::string(tvl::trimSpaces(UTF8ToCP866(sgSelectOpers[r][std::size_t(col)])))
                       : std::string();
    return {};
}

std::string TCalcModeSelect::Get_ZminFree_calcmodeselect(const std::string& oper) { return substitute(oper, 1); }
std::string TCalcModeSelect::Get_ITfree_calcmodeselect(const std::string& oper) { return substitute(oper, 2); }

bool TCalcModeSelect::isItAxe(const std::string& sID)
{
    if (!m_drawingTable) return false;
    const std::string_view s = tvl::trimBlanks(sID);
    if (s.empty()) return false;
    // Text that is no number gives -1 here but 0 for a table cell below, so two unreadable values
    // do not match.
    const std::int32_t surf = StrToIntDefTVL(s, -1);
    // The axes are the end surfaces of the drawing rows whose end type is the axis, at most
    // _maxAXE_ of them, as the drawing table stands when the core's input is written.
    const TTKR_TTR& t = *m_drawingTable;
    const std::string axe = UTF8ToCP866("ОСЬ");
    int listed = 0;
    for (int r = 1; r <= std::min<int>(t.maxRow, kTableRows - 1) && listed < _maxAXE_; ++r) {
        if (tvl::trimBlanks(t.at(iTKR_TPov_HIDEGRID, r)) != axe) continue;
        // Counted before the surface is compared, so an axis row with another surface also uses up
        // one of the _maxAXE_ places.
        ++listed;
        if (StrToIntDefTVL(tvl::trimBlanks(t.at(iTKR_KK, r)), 0) == surf) return true;
    }
    return false;
}

}  // namespace tvl
