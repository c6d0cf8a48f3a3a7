// model/tvl_tnvx_tkr_graph_check.h: tests whether a list of dimensions between surfaces forms a tree
// (every surface reachable, no closed loop) and names the offending dimensions; the model-side
// checks flag their grid cells.
#pragma once

#include "model/tvl_tnvx_graph_cycle_connect.h"

namespace tvl {

/// The tree check on native surface numbers. For a connectivity error the result names, from 1,
/// every dimension outside the part that holds the first dimension's start; for a cycle it names
/// the cycle's dimensions from 0.
TIntArr Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(const TIntArr& aNR, const TIntArr& aKR,
                                                                    TGraphErrKind& errKind);

/// Where the model checks flag faulty grid cells (the grid-cell error marks).
class GridCellErrorMarks {
public:
    virtual ~GridCellErrorMarks() = default;
    /// Sets one cell flag; the table -65535 stands for the grid current in the main window.
    virtual void SetError_to_CheckGRIDsCellsArr(int flagValue, int column, int row, int table) = 0;
};

/// Runs the tree check and flags both surface cells of every offending row.
TGraphErrKind _Check_DimTree_graph_CYCLE_and_CONNECT(int iTableNR, int iTableKR, int indTable, const TIntArr& aNR,
                                                     const TIntArr& aKR, const TIntArr& aGridRow, TIntArr& arrgErr,
                                                     GridCellErrorMarks& marks);
/// The part-dimension grid (table 1, columns 1 and 2); returns the offending list.
TIntArr Check_DETAIL_DimTree_graph_CYCLE_and_CONNECT(const TIntArr& aNR, const TIntArr& aKR, const TIntArr& aGridRow,
                                                     TGraphErrKind& errKind, GridCellErrorMarks& marks);
/// The technology grid (table 2, columns 4 and 5); returns the error kind.
TGraphErrKind Check_ZAG_DimTree_graph_CYCLE_and_CONNECT(const TIntArr& aNR, const TIntArr& aKR, const TIntArr& aGridRow,
                                                        TIntArr& arrgErr, GridCellErrorMarks& marks);

}  // namespace tvl
