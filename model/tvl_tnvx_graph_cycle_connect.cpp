// model/tvl_tnvx_graph_cycle_connect.cpp: the graph of a dimension list and its searches.
#include "model/tvl_tnvx_graph_cycle_connect.h"

#include <algorithm>
#include <map>
#include <optional>
#include <queue>

namespace tvl {

// Numbers the surfaces in order of first appearance, taking NR before KR within each pair, and
// returns the list that turns a number back into its surface. With NR {10, 20} and KR {20, 30},
// one-based, the list is {10, 20, 30}, normNR is {1, 2} and normKR is {2, 3}. TDimGraph accepts
// vertices from 1 up, so it needs the one-based form. The output arrays must not be the input
// arrays, since they are overwritten before the inputs are read.
TIntArr NormalizeNRKRGraphVertexes(const TIntArr& nativeNR, const TIntArr& nativeKR, TIntArr& normNR, TIntArr& normKR,
                                   bool ZerroBased)
{
    TIntArr list;
    std::map<std::int32_t, int> position;  // surface -> index in list
    const std::size_t n = std::min(nativeNR.size(), nativeKR.size());
    auto add = [&](std::int32_t s) {
        // Surface 0 gets no number. emplace reports true only for a surface not yet met, so a
        // repeat keeps its first number.
        if (s != 0 && position.emplace(s, int(list.size())).second) list.push_back(s);
    };
    for (std::size_t i = 0; i < n; ++i) {
        add(nativeNR[i]);
        add(nativeKR[i]);
    }
    const int base = ZerroBased ? 0 : 1;
    auto norm = [&](std::int32_t s) {
        const auto it = position.find(s);
        return it == position.end() ? -1 : it->second + base;
    };
    // An end that is 0, or that stands only in the unpaired tail of the longer array, comes out as
    // -1, and the arrays keep their native lengths and indexes.
    normNR.assign(nativeNR.size(), -1);
    normKR.assign(nativeKR.size(), -1);
    for (std::size_t i = 0; i < nativeNR.size(); ++i) normNR[i] = norm(nativeNR[i]);
    for (std::size_t i = 0; i < nativeKR.size(); ++i) normKR[i] = norm(nativeKR[i]);
    return list;
}

// Packs the pair into one negative number: 12 and 7 give -12007. Pairs stay distinct only while b
// is within 0..999.
std::int32_t _getKeyNRKR(std::int32_t a, std::int32_t b) { return -(a * 1000 + b); }

// The pair as given wins over its reverse, even when the reversed key stands earlier in the array.
std::int32_t _getKeyArrNRKR_IndexByKey(std::int32_t key, const TIntArr& keys)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return std::int32_t(i);
    // The reversed pair: key = -(a*1000+b) -> -(b*1000+a).
    const std::int32_t v = -key;
    // For key -12007, v is 12007, its parts are 7 and 12, and the reversed key is -7012. This
    // holds when both numbers are below 1000.
    const std::int32_t rev = -((v % 1000) * 1000 + v / 1000);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == rev) return std::int32_t(i);
    return NotFindInSet;
}

TDimGraph::TDimGraph(const TIntArr& normNR, const TIntArr& normKR, int vertexCount)
    : m_n(std::max(0, vertexCount)), m_NR(normNR), m_KR(normKR)
{
    // Rows are indexed by the one-based vertex, row 0 staying empty, while the two mark arrays are
    // zero-based; hence the u - 1 in the searches.
    m_adj.assign(std::size_t(m_n) + 1, {});
    m_markedDFS.assign(std::size_t(m_n), false);
    m_markedBFS.assign(std::size_t(m_n), false);
    const std::size_t count = std::min(normNR.size(), normKR.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int a = normNR[i], b = normKR[i];
        // Ends without a number (-1) and loops give no edge, but m_NR and m_KR still hold them, so
        // dimension indexes stay those of the caller's arrays.
        if (a < 1 || b < 1 || a > m_n || b > m_n) continue;
        if (a == b) continue;
        m_adj[std::size_t(a)].push_back(b);
        m_adj[std::size_t(b)].push_back(a);
    }
    // joined() needs the rows sorted for its binary search, and the edge count in
    // CheckGraphCycles() needs parallel dimensions merged into one edge.
    for (auto& row : m_adj) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
    }
}

bool TDimGraph::joined(int a, int b) const
{
    if (a < 1 || b < 1 || a > m_n || b > m_n) return false;
    const auto& row = m_adj[std::size_t(a)];
    return std::binary_search(row.begin(), row.end(), b);
}

// Takes a zero-based start, unlike the one-based vertices of the rows. Marks are added to those
// already set, so searches from several starts accumulate.
void TDimGraph::DFS(int index)
{
    if (index < 0 || index >= m_n) return;
    // Iterative, visiting columns in ascending order as the recursive search does.
    std::vector<std::pair<int, std::size_t>> stack{{index + 1, 0}};
    m_markedDFS[std::size_t(index)] = true;
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        const auto& nb = m_adj[std::size_t(v)];
        if (next >= nb.size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the push: emplace_back may reallocate the stack, after
        // which v and next no longer refer to valid elements.
        const int u = nb[next++];
        if (!m_markedDFS[std::size_t(u - 1)]) {
            m_markedDFS[std::size_t(u - 1)] = true;
            stack.emplace_back(u, 0);
        }
    }
}

void TDimGraph::BFS(int index)
{
    if (index < 0 || index >= m_n) return;
    std::queue<int> q;
    q.push(index + 1);
    m_markedBFS[std::size_t(index)] = true;
    while (!q.empty()) {
        const int v = q.front();
        q.pop();
        for (int u : m_adj[std::size_t(v)])
            if (!m_markedBFS[std::size_t(u - 1)]) {
                // Marking on entry to the queue, not on leaving it, keeps a vertex with several
                // visited neighbours from being queued twice.
                m_markedBFS[std::size_t(u - 1)] = true;
                q.push(u);
            }
    }
}

// Meaningful only after DFS() has run: before it, every vertex is listed. The result is one-based,
// and empty means that all were reached.
TIntArr TDimGraph::IsGraphDFSConnectivity_AloneVertexArr() const
{
    TIntArr out;
    for (int v = 1; v <= m_n; ++v)
        if (!m_markedDFS[std::size_t(v - 1)]) out.push_back(v);
    return out;
}

TIntArr TDimGraph::IsGraphBFSConnectivity_AloneVertexArr() const
{
    TIntArr out;
    for (int v = 1; v <= m_n; ++v)
        if (!m_markedBFS[std::size_t(v - 1)]) out.push_back(v);
    return out;
}

// Returns the zero-based index of the first dimension from a to b, and only if there is none, of
// the first from b to a.
int TDimGraph::dimensionBetween(int a, int b) const
{
    const std::size_t count = std::min(m_NR.size(), m_KR.size());
    for (std::size_t i = 0; i < count; ++i)
        if (m_NR[i] == a && m_KR[i] == b) return int(i);
    for (std::size_t i = 0; i < count; ++i)
        if (m_NR[i] == b && m_KR[i] == a) return int(i);
    return NotFindInSet;
}

// Returns the dimension indexes of one cycle through at least three vertices, in the order it is
// walked. Only when there is none does the result come from FindShortCycles(), as loops and
// doubled dimensions; it is empty if those are absent too.
TIntArr TDimGraph::CheckGraphCycles() const
{
    // A forest has no cycle of the matrix: decide that in linear time first.
    {
        std::vector<int> comp(std::size_t(m_n) + 1, 0);
        int components = 0;
        long long edges = 0;
        for (int v = 1; v <= m_n; ++v) edges += (long long)m_adj[std::size_t(v)].size();
        // Each edge stands in the rows of both its ends.
        edges /= 2;
        for (int v = 1; v <= m_n; ++v) {
            if (comp[std::size_t(v)]) continue;
            ++components;
            std::vector<int> st{v};
            comp[std::size_t(v)] = components;
            while (!st.empty()) {
                const int x = st.back();
                st.pop_back();
                for (int u : m_adj[std::size_t(x)])
                    if (!comp[std::size_t(u)]) {
                        comp[std::size_t(u)] = components;
                        st.push_back(u);
                    }
            }
        }
        // Four vertices with edges 1-2 and 2-3 form 2 components, and 2 == 4 - 2, so there is no
        // cycle; adding 1-3 makes 3 edges and the search goes on.
        if (edges == (long long)m_n - components) return FindShortCycles(m_NR, m_KR);
    }

    // The exhaustive search extends a path from s with the first neighbour (ascending) from which
    // the path can still be closed at s with at least three vertices, and backtracks only out of
    // dead ends. Choosing that neighbour directly, by the components of the vertices not on the
    // path, finds the same path without the backtracking.
    auto cycleFrom = [this](int s) -> std::optional<TIntArr> {
        // In the triangle 1-2, 2-3, 1-3 from s = 1, the path grows to {1, 2}, then {1, 2, 3}, then
        // closes at 1, giving dimensions {0, 1, 2}.
        std::vector<int> path{s};
        std::vector<bool> onPath(std::size_t(m_n) + 1, false);
        onPath[std::size_t(s)] = true;
        std::vector<int> comp(std::size_t(m_n) + 1);
        std::vector<int> sNeighbours;
        while (true) {
            const std::size_t k = path.size() + 1;  // the position to fill, from 1
            const int cur = path.back();
            // Components of the vertices not on the path, each with its number of neighbours of s.
            std::fill(comp.begin(), comp.end(), 0);
            // Entry 0 is a filler, so that component numbers, which start at 1, index the array
            // directly.
            sNeighbours.assign(1, 0);
            int c = 0;
            for (int v = 1; v <= m_n; ++v) {
                if (onPath[std::size_t(v)] || comp[std::size_t(v)]) continue;
                ++c;
                sNeighbours.push_back(0);
                std::vector<int> st{v};
                comp[std::size_t(v)] = c;
                while (!st.empty()) {
                    const int x = st.back();
                    st.pop_back();
                    if (joined(x, s)) ++sNeighbours[std::size_t(c)];
                    for (int u : m_adj[std::size_t(x)])
                        if (!onPath[std::size_t(u)] && !comp[std::size_t(u)]) {
                            comp[std::size_t(u)] = c;
                            st.push_back(u);
                        }
                }
            }
            int chosen = 0;
            for (int u : m_adj[std::size_t(cur)]) {
                if (u == s) {
                    // k > 3 means that three vertices are already on the path; closing earlier
                    // would only go back along the edge just taken.
                    if (k > 3) {
                        path.push_back(s);
                        TIntArr result;
                        for (std::size_t j = 0; j + 1 < path.size(); ++j)
                            result.push_back(dimensionBetween(path[j], path[j + 1]));
                        return result;
                    }
                    continue;
                }
                if (onPath[std::size_t(u)]) continue;
                // Right after s the closing neighbour must be another one than u itself.
                const int need = k >= 3 ? 1 : 2;
                // A neighbour of s in u's component proves that the path can still get back to s
                // without touching its own vertices.
                if (sNeighbours[std::size_t(comp[std::size_t(u)])] >= need) {
                    chosen = u;
                    break;
                }
            }
            if (!chosen) return std::nullopt;  // only possible for the first step: s is on no cycle
            path.push_back(chosen);
            onPath[std::size_t(chosen)] = true;
        }
    };
    // Starts go upward, so the cycle found begins at the lowest vertex that lies on any cycle.
    for (int s = 1; s <= m_n; ++s)
        if (auto r = cycleFrom(s)) return *r;
    return FindShortCycles(m_NR, m_KR);
}

// Lists doubled dimensions as pairs of indexes, one after another, so an index can repeat: (1,2),
// (2,1), (1,2) give {0, 2, 0, 1, 1, 2}.
TIntArr FindShortCycles(const TIntArr& normNR, const TIntArr& normKR)
{
    TIntArr out;
    const std::size_t n = std::min(normNR.size(), normKR.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (normNR[i] == normKR[i]) {
            // A loop ends the scan at once; its single index follows the pairs found before it.
            out.push_back(std::int32_t(i));
            return out;
        }
        // Only the nearest later match is taken for each direction; further copies are paired when
        // i reaches them.
        for (std::size_t j = i + 1; j < n; ++j)
            if (normNR[j] == normNR[i] && normKR[j] == normKR[i]) {
                out.push_back(std::int32_t(i));
                out.push_back(std::int32_t(j));
                break;
            }
        for (std::size_t j = i + 1; j < n; ++j)
            if (normKR[j] == normNR[i] && normNR[j] == normKR[i]) {
                out.push_back(std::int32_t(i));
                out.push_back(std::int32_t(j));
                break;
            }
    }
    return out;
}

}  // namespace tvl
