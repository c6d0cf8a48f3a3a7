// model/tvl_tnvx_tkr_graph_check.cpp: the tree check of a dimension list and its model side.
#include "model/tvl_tnvx_tkr_graph_check.h"

#include <map>

namespace tvl {

// Decides whether a list of dimensions forms a tree and turns the answer into marks on grid rows.
// Surface numbers are first renumbered to vertices, then a depth-first and a breadth-first search
// from the first vertex test reachability; the cycle search runs only when both have reached every
// vertex. Connectivity errors come back counted from 1 and cycles counted from 0, so the error
// kind must stay with its list. The marking routine uses that kind to undo the offset, and the two
// grid entry points pass it their table and column numbers.
TIntArr Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(const TIntArr& aNR, const TIntArr& aKR,
                                                                    TGraphErrKind& errKind)
{
    TIntArr nNR, nKR;
    const TIntArr vertices = NormalizeNRKRGraphVertexes(aNR, aKR, nNR, nKR);
    errKind = _gerr_NO_;
    if (vertices.empty()) return {};
    TDimGraph g(nNR, nKR, int(vertices.size()));

    TIntArr alone;
    // The kind is set ahead of each search, so the one that leaves vertices unreached has already
    // named the error when control falls to the listing below.
    errKind = _gerr_DFS_CONNECTIVITY_;
    g.DFS(0);
    alone = g.IsGraphDFSConnectivity_AloneVertexArr();
    if (alone.empty()) {
        errKind = _gerr_BFS_CONNECTIVITY_;
        g.BFS(0);
        alone = g.IsGraphBFSConnectivity_AloneVertexArr();
    }
    if (alone.empty()) {
        TIntArr cycle = g.CheckGraphCycles();
        errKind = cycle.empty() ? _gerr_NO_ : _gerr_CYCLE_;
        return cycle;
    }
    // Not connected: every dimension between two unreached vertices, counted from 1.
    std::map<std::pair<int, int>, int> firstIndex;
    // emplace keeps an existing key, so a doubled dimension is reported at its first position.
    for (std::size_t i = 0; i < nNR.size() && i < nKR.size(); ++i)
        firstIndex.emplace(std::pair{nNR[i], nKR[i]}, int(i));
    TIntArr out;
    for (std::size_t p = 0; p < alone.size(); ++p)
        for (std::size_t q = p + 1; q < alone.size(); ++q) {
            // Unreached vertices are paired in one order, but a dimension may hold them in the
            // other, hence the second lookup.
            auto it = firstIndex.find({alone[p], alone[q]});
            if (it == firstIndex.end()) it = firstIndex.find({alone[q], alone[p]});
            if (it != firstIndex.end()) out.push_back(it->second + 1);
        }
    return out;
}

TGraphErrKind _Check_DimTree_graph_CYCLE_and_CONNECT(int iTableNR, int iTableKR, int indTable, const TIntArr& aNR,
                                                     const TIntArr& aKR, const TIntArr& aGridRow, TIntArr& arrgErr,
                                                     GridCellErrorMarks& marks)
{
    TGraphErrKind kind = _gerr_NO_;
    arrgErr = Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(aNR, aKR, kind);
    if (kind == _gerr_NO_) return kind;
    // Brings both countings to a row index from 0: entry 3 means index 2 for a connectivity error
    // and index 3 for a cycle.
    const int d = (kind == _gerr_BFS_CONNECTIVITY_ || kind == _gerr_DFS_CONNECTIVITY_) ? 1 : 0;
    for (std::int32_t e : arrgErr) {
        const long long at = (long long)e - d;
        if (at < 0 || at >= (long long)aGridRow.size()) continue;
        marks.SetError_to_CheckGRIDsCellsArr(1, iTableNR, aGridRow[std::size_t(at)], indTable);
        marks.SetError_to_CheckGRIDsCellsArr(1, iTableKR, aGridRow[std::size_t(at)], indTable);
    }
    return kind;
}

TIntArr Check_DETAIL_DimTree_graph_CYCLE_and_CONNECT(const TIntArr& aNR, const TIntArr& aKR, const TIntArr& aGridRow,
                                                     TGraphErrKind& errKind, GridCellErrorMarks& marks)
{
    TIntArr result;
    errKind = _Check_DimTree_graph_CYCLE_and_CONNECT(1, 2, 1, aNR, aKR, aGridRow, result, marks);
    return result;
}

TGraphErrKind Check_ZAG_DimTree_graph_CYCLE_and_CONNECT(const TIntArr& aNR, const TIntArr& aKR, const TIntArr& aGridRow,
                                                        TIntArr& arrgErr, GridCellErrorMarks& marks)
{
    return _Check_DimTree_graph_CYCLE_and_CONNECT(4, 5, 2, aNR, aKR, aGridRow, arrgErr, marks);
}

}  // namespace tvl
