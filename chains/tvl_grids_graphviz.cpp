// chains/tvl_grids_graphviz.cpp: DOT files of the tables' dimension graphs.
#include "chains/tvl_grids_graphviz.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_text.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace tvl {
namespace {

// Turns grid rows into a DOT file in three stages: the two grid routines pick usable rows into
// TDimsFrameItem records, the Make routines turn the records into text entries, and save() writes
// the entries. Surface number 0 stands for no surface throughout: cell text that isn't a whole
// number reads as 0, and a row with a 0 end is left out. The entry list comes back from save()
// unchanged, and its size is the count that the grid routines return.
std::int32_t cellInt(const std::string& s0)
{
    std::string s;
    for (char c : s0)
        if (c != ' ' && c != '\t') s += c;
    std::int32_t v = 0;
    const char* b = s.data();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
    if (!s.empty() && *b == '+') ++b;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The number must use up the whole text: "1 2" reads as 12 because blanks are already gone,
    // while "12a" and values beyond 32 bits give 0.
    return (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) ? 0 : v;
}

// An asterisk alone in column 0 takes the row out of the graph.
bool commented(const TStringGridModel& g, int row) { return trimSpaces(g.cell(0, row)) == "*"; }

// Surfaces 10 and 20 with nominal "5 0" give 10->20[label=" 50" and then the tail, which closes
// the quote and sets the colours.
std::string edge(std::int32_t a, std::int32_t b, const std::string& label, const char* tail)
{
    return std::to_string(a) + "->" + std::to_string(b) + _EDGE_ATTR_beg + DotLabelText(label) + tail;
}

}  // namespace

std::string DotLabelText(const std::string& text)
{
    // A quote would end the label early and a backslash would start an escape of the viewer's
    // own: both are written as DOT's escapes so the label shows exactly what the grid shows.
    std::string out;
    // Going byte by byte does not break UTF-8 text, since the bytes of a multi-byte character
    // never equal a blank, quote or backslash.
    for (char c : text) {
        if (c == ' ') continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::optional<std::vector<std::string>> TGridsGraphViz::save(const std::vector<std::string>& entries,
                                                             const std::string& file)
{
    TOsUtils os(m_box);
    if (!IsFileReadyToRewrite(file)) {
        os.ErrMsgRewriteFile(file, QString());
        return std::nullopt;
    }
    std::string text;
    for (const std::string& e : entries) text += e + _EOL_DOT_;
    // The text goes to a file beside the target and is renamed over it at the end, so a failed
    // write leaves the earlier graph whole.
    const std::string tmp = file + ".tmp";
    {
        // The inner block closes the stream before the rename; Windows would refuse to rename a
        // file that is still open.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        f.flush();
        if (!f) {
            std::filesystem::remove(tmp);
            os.ErrMsgRewriteFile(file, QString());
            return std::nullopt;
        }
    }
    // With an error code a failed rename becomes a message and nullopt instead of an exception.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        os.ErrMsgRewriteFile(file, QString());
        return std::nullopt;
    }
    return entries;
}

std::optional<std::vector<std::string>> TGridsGraphViz::Make_TKR_DOT_data_For_GraphViz(
    const TDimensionItemsSetArr& DIMSFRAME, const std::string& sOutDOT_FileName)
{
    std::vector<std::string> e{"//Размерная структура Детали", _GRAPH_ATTR_beg};
    for (const TDimsFrameItem& d : DIMSFRAME) {
        // The runout test comes first, so a dimension that is both a runout and a coating is drawn
        // as a runout.
        const char* tail = _EDGE_ATTR_end;
        // The runout letter counts in either case: "б" as well as "Б", "b" and "B".
        if (IsItBien_SIGN_in_DIM_NOM(d.sNOM) || d.sNOM.find("б") != std::string::npos)
            tail = _EDGE_ATTR_end_BIEN;
        else if (Is_Dim_XTO_COAT(d.iNR, d.iKR))
            tail = _EDGE_ATTR_end_XTO_COAT;
        e.push_back(edge(d.iNR, d.iKR, d.sNOM, tail));
    }
    e.push_back(_GRAPH_ATTR_end);
    return save(e, sOutDOT_FileName);
}

std::optional<std::vector<std::string>> TGridsGraphViz::Make_TTR_ZAG_DOT_data_For_GraphViz(
    const TDimensionItemsSetArr& DIMSFRAME, const std::string& sOutDOT_FileName)
{
    std::vector<std::string> e{"//Размерная структура Заготовки", _GRAPH_ATTR_beg};
    for (const TDimsFrameItem& d : DIMSFRAME) {
        // A runout is an extra edge to the same target surface: source 1, target 2 and base 5 give
        // a dotted 5->2 followed by the plain 1->2.
        if (d.iBIENBASE != 0) e.push_back(edge(d.iBIENBASE, d.iKR, d.sBIENVALUE, _EDGE_ATTR_end_BIEN));
        e.push_back(edge(d.iNR, d.iKR, d.sNOM, _EDGE_ATTR_end));
    }
    e.push_back(_GRAPH_ATTR_end);
    return save(e, sOutDOT_FileName);
}

int TGridsGraphViz::GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(const TStringGridModel& grid,
                                                                             const std::string& sOutDOT_FileName)
{
    // A folder that cannot be created isn't reported here; the write that follows fails and shows
    // the message.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(sOutDOT_FileName).parent_path(), ec);
    TDimensionItemsSetArr items;
    for (int r = 1; r <= grid.lastRow(); ++r) {
        if (commented(grid, r)) continue;
        TDimsFrameItem d;
        d.iNR = cellInt(grid.cell(iTKR_KH, r));
        d.iKR = cellInt(grid.cell(iTKR_KK, r));
        d.sNOM = grid.cell(iTKR_NOM, r);
        if (d.iNR == 0 || d.iKR == 0) continue;
        items.push_back(d);
    }
    // Returns before save(), so an older file of that name stays as it is.
    if (items.empty()) return 0;
    const auto entries = Make_TKR_DOT_data_For_GraphViz(items, sOutDOT_FileName);
    // Four usable rows give 7: title, head, four edges and the closing block.
    return entries ? int(entries->size()) : -1;
}

int TGridsGraphViz::GraphViz_Get_GTTR_ZAG_DimFrame_And_Make_DOTfile_For_GraphViz(const TStringGridModel& grid,
                                                                                 const std::string& sOutDOT_FileName)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(sOutDOT_FileName).parent_path(), ec);
    TTechGridOps ops;
    // Has to run before the loop, which finds the end of the blank's rows by the operation names
    // in acAll_Pure_NOP.
    ops.GetTTR_NOPlist(grid, false, false);
    TDimensionItemsSetArr items;
    const int last = std::min(grid.lastRow(), maxTABLERows);
    const std::string blankOper = last >= 1 ? ops.acAll_Pure_NOP[1] : std::string();
    for (int r = 1; r <= last; ++r) {
        // Tested before the asterisk, so even a commented row of another operation ends the blank.
        // Later rows that return to the first operation are not picked up.
        if (ops.acAll_Pure_NOP[std::size_t(r)] != blankOper) break;
        if (commented(grid, r)) continue;
        TDimsFrameItem d;
        d.iNR = cellInt(grid.cell(iTTR_TH, r));
        d.iKR = cellInt(grid.cell(iTTR_TK, r));
        d.sNOM = grid.cell(iTTR_NOM, r);
        if (d.iNR == 0 || d.iKR == 0) continue;
        // An empty or unreadable base gives 0, and the row then gets no runout edge.
        d.iBIENBASE = cellInt(grid.cell(iTTR_TBase, r));
        d.sBIENVALUE = grid.cell(iTTR_DopRasp, r);
        items.push_back(d);
    }
    if (items.empty()) return 0;
    const auto entries = Make_TTR_ZAG_DOT_data_For_GraphViz(items, sOutDOT_FileName);
    // Runout edges count too: four rows, one of them with a base, give 8.
    return entries ? int(entries->size()) : -1;
}

}  // namespace tvl
