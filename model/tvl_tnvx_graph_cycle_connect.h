// model/tvl_tnvx_graph_cycle_connect.h: the graph of a list of dimensions between surfaces: vertex
// renumbering, connectivity searches and the cycle search of the dimension-tree checks.
#pragma once

#include "servicebase/tvl_utils.h"

#include <cstdint>
#include <vector>

namespace tvl {

/// The kind of a tree error. Values are stable: callers compare and store them.
enum TGraphErrKind : int {
    _gerr_NO_ = 0,
    _gerr_NO_CONNECT_ = 1,
    _gerr_CYCLE_ = 2,
    _gerr_BFS_CONNECTIVITY_ = 3,
    _gerr_DFS_CONNECTIVITY_ = 4,
    _gerr_Diff_dir_ = 5,
};

/// The largest vertex count a byte-indexed path search could hold; the search here has no such limit.
constexpr int _MAXTREEVERTEX_ = 250;

/// Renumbers the surfaces of a dimension list: vertex 1 (or 0 with ZerroBased) for the first
/// distinct surface met (NR before KR within a dimension), 2 for the next ... Surface 0 never
/// becomes a vertex; its entries get -1. Returns the distinct surfaces in vertex order.
TIntArr NormalizeNRKRGraphVertexes(const TIntArr& nativeNR, const TIntArr& nativeKR, TIntArr& normNR, TIntArr& normKR,
                                   bool ZerroBased = false);

/// Edge key of a dimension between vertices a and b: -(a * 1000 + b).
std::int32_t _getKeyNRKR(std::int32_t a, std::int32_t b);
/// Index of the first equal key, else of the first key of the reversed pair, else -65535.
std::int32_t _getKeyArrNRKR_IndexByKey(std::int32_t key, const TIntArr& keys);

/// The undirected graph of one tree check (vertices 1..n, as renumbered).
class TDimGraph {
public:
    /// Builds the graph of the normalised dimensions.
    TDimGraph(const TIntArr& normNR, const TIntArr& normKR, int vertexCount);
    /// The same, under the name the checks use.
    static TDimGraph InitGraphMatrixFromEdgesArr(const TIntArr& normNR, const TIntArr& normKR, int vertexCount)
    {
        return TDimGraph(normNR, normKR, vertexCount);
    }

    /// Marks every vertex reachable from the matrix index (vertex - 1).
    void DFS(int index);
    void BFS(int index);
    /// Vertex numbers (1-based, ascending) that the search did not mark.
    TIntArr IsGraphDFSConnectivity_AloneVertexArr() const;
    TIntArr IsGraphBFSConnectivity_AloneVertexArr() const;

    /// The indices (from 0) of the dimensions of the first cycle the exhaustive search over simple
    /// paths would meet (start vertices 1, 2, ..., neighbours in ascending order, at least three
    /// vertices), or FindShortCycles when no such cycle exists. The search picks each next vertex
    /// as the first neighbour from which the path can still close, which it decides by the
    /// components of the unvisited vertices, so it takes polynomial time (and linear time when the
    /// graph is a tree) where the exhaustive search could take exponential time.
    TIntArr CheckGraphCycles() const;

    int vertexCount() const { return m_n; }
    bool joined(int a, int b) const;  ///< vertices 1-based

private:
    int m_n = 0;
    TIntArr m_NR, m_KR;  ///< normalised dimensions
    /// The adjacency matrix kept as rows of joined vertices: 1-based, ascending, without repeats
    /// and without loops (a loop joins no two vertices and never closes a path).
    std::vector<std::vector<int>> m_adj;
    std::vector<bool> m_markedDFS, m_markedBFS;
    /// First dimension joining a and b (either orientation as `_getKeyArrNRKR_IndexByKey`).
    int dimensionBetween(int a, int b) const;
};

/// Loops and doubled dimensions: indices (from 0) of the first loop, and of every dimension with a
/// later twin of the same or of the reversed orientation.
TIntArr FindShortCycles(const TIntArr& normNR, const TIntArr& normKR);

}  // namespace tvl
