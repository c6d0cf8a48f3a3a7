// chains/tvl_grids_graphviz.h: the dimension graph of a table in view as a DOT file for the graph
// viewer: surfaces are nodes, every dimension an edge from its first to its second surface,
// labelled with its nominal. Two graphs: the part's drawing dimensions and the blank's dimensions
// (the rows of the first operation of the technology table), with the blank's runouts.
//
// The file is UTF-8 without a byte-order mark; every line ends with CR LF, the last one too.
#pragma once

#include "model/tvl_data_grid.h"
#include "services/tnvx_os_utils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvl {

/// The fields of a dimension record that the graph writers read.
struct TDimsFrameItem {
    std::int32_t iNR = 0;        ///< edge source
    std::int32_t iKR = 0;        ///< edge target
    std::string sNOM;            ///< nominal text as the grid shows it
    std::int32_t iBIENBASE = 0;  ///< blank graph: runout base surface (0 = none)
    std::string sBIENVALUE;      ///< blank graph: runout value text
};
using TDimensionItemsSetArr = std::vector<TDimsFrameItem>;

constexpr const char* _GRAPH_ATTR_beg =
    "digraph TIRVELO {\r\ngraph [fontsize=14]\r\nedge  [fontsize=12]\r\nnode  [fontsize=14]";
constexpr const char* _GRAPH_ATTR_end = "label=\"\\Граф размерных связей\";\r\nlabelloc=t;\r\n}";
constexpr const char* _EDGE_ATTR_beg = "[label=\" ";
constexpr const char* _EDGE_ATTR_end = "\", penwidth=2.0, color=\"blue\",      arrowhead=empty,fontcolor=blue];";
constexpr const char* _EDGE_ATTR_end_XTO_COAT =
    "\", penwidth=2.0, color=\"darkred\",   arrowhead=empty,fontcolor=darkred];";
constexpr const char* _EDGE_ATTR_end_BIEN =
    "\", penwidth=2.0, color=\"darkgreen\", arrowhead=empty,fontcolor=darkgreen, style=dotted];";
constexpr const char* _EOL_DOT_ = "\r\n";

class TGridsGraphViz {
public:
    /// File errors are shown on `box`, which must outlive the writer.
    explicit TGridsGraphViz(PlatformMessageBox& box) : m_box(box) {}

    /// The part graph from the part-dimension grid (UTF-8 cells): edges + 3 entries written,
    /// 0 when no row is usable (nothing written), -1 when the file cannot be written.
    int GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(const TStringGridModel& grid,
                                                                 const std::string& sOutDOT_FileName);
    /// The blank graph from the technology grid: the rows of the first row's operation, up to the
    /// first row of another operation.
    int GraphViz_Get_GTTR_ZAG_DimFrame_And_Make_DOTfile_For_GraphViz(const TStringGridModel& grid,
                                                                     const std::string& sOutDOT_FileName);

    /// The written entries (title, head, edges, closing block), or nullopt when not writable.
    std::optional<std::vector<std::string>> Make_TKR_DOT_data_For_GraphViz(const TDimensionItemsSetArr& DIMSFRAME,
                                                                           const std::string& sOutDOT_FileName);
    std::optional<std::vector<std::string>> Make_TTR_ZAG_DOT_data_For_GraphViz(const TDimensionItemsSetArr& DIMSFRAME,
                                                                               const std::string& sOutDOT_FileName);

private:
    std::optional<std::vector<std::string>> save(const std::vector<std::string>& entries, const std::string& file);
    PlatformMessageBox& m_box;
};

/// A label text as DOT reads it back: blanks removed, quotes and backslashes escaped.
std::string DotLabelText(const std::string& text);

}  // namespace tvl
