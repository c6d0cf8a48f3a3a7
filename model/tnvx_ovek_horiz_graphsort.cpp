// model/tnvx_ovek_horiz_graphsort.cpp: horizontal sort of a dimension tree.
#include "model/tnvx_ovek_horiz_graphsort.h"

#include <algorithm>
#include <unordered_set>

namespace tvl {

namespace {

/// The working state of one sort.
class TreeSort {
public:
    // Holds references, so the walk swaps and negates entries directly in the arrays passed in;
    // they must have equal length and outlive the object.
    TreeSort(TIntArr& NR, TIntArr& KR, TIntArr& Sign) : tNR(NR), tKR(KR), tSign(Sign) {}

    /// The distinct points, NR values first, then KR values, each in index order.
    void FindAllPoints()
    {
        tpoint.clear();
        std::unordered_set<std::int32_t> seen;
        for (std::int32_t v : tNR)
            if (seen.insert(v).second) tpoint.push_back(v);
        for (std::int32_t v : tKR)
            if (seen.insert(v).second) tpoint.push_back(v);
    }

    /// Ascending; equal values keep their places.
    static void Sort_Array(TIntArr& a) { std::stable_sort(a.begin(), a.end()); }

    // A point qualifies only if it is NR with Sign 1 or KR with Sign -1 in every dimension
    // touching it. For NR 5, 5, KR 7, 3 and Sign 1, 1, points 3 and 7 are rejected and 5 wins with
    // two links.
    std::int32_t ChooseMainPoint() const
    {
        std::int32_t best = 0;
        int bestLinks = 0;
        for (std::int32_t p : tpoint) {  // ascending
            int links = 0;
            bool rejected = false;
            for (std::size_t j = 0; j < tNR.size() && !rejected; ++j) {
                if (tNR[j] == p) {
                    if (tSign[j] == 1)
                        ++links;
                    else
                        rejected = true;
                }
                if (tKR[j] == p) {
                    if (tSign[j] == -1)
                        ++links;
                    else
                        rejected = true;
                }
            }
            // The strict comparison keeps the earlier point on a tie, which is the smaller one
            // only because tpoint was sorted before.
            if (!rejected && links > bestLinks) {
                best = p;
                bestLinks = links;
            }
        }
        return best;
    }

    TIntArr tpoint;

    void BuildTree(std::int32_t p)
    {
        // Marked before the search, so the walk cannot come back to this point and the recursion
        // ends.
        fixedPoint.insert(p);
        std::int32_t next = 0;
        while (FindNext(p, next)) BuildTree(next);
    }

private:
    bool IsPointFixed(std::int32_t p) const { return fixedPoint.count(p) != 0; }

    // Scans all rows without stopping, so the last match becomes the next point, and each row
    // leading back from an unvisited point is turned on the way: 7, 5, 1 becomes 5, 7, -1 for
    // current 5.
    bool FindNext(std::int32_t current, std::int32_t& next)
    {
        bool found = false;
        for (std::size_t i = 0; i < tNR.size(); ++i) {
            if (tNR[i] == current && !IsPointFixed(tKR[i])) {
                next = tKR[i];
                found = true;
            }
            if (tKR[i] == current && !IsPointFixed(tNR[i])) {
                next = tNR[i];
                found = true;
                std::swap(tNR[i], tKR[i]);
                tSign[i] = -tSign[i];
            }
        }
        return found;
    }

    TIntArr& tNR;
    TIntArr& tKR;
    TIntArr& tSign;
    std::unordered_set<std::int32_t> fixedPoint;  ///< points reached by the walk
};

}  // namespace

std::int32_t HorizontalSortDimensionTree(TIntArr& NR, TIntArr& KR, TIntArr& Sign)
{
    // The work is done on copies, so returning 0 leaves the caller's arrays untouched.
    TIntArr tNR = NR, tKR = KR, tSign = Sign;
    tKR.resize(tNR.size(), 0);
    // A missing sign becomes 0, which disqualifies both points of that dimension.
    tSign.resize(tNR.size(), 0);
    TreeSort sort(tNR, tKR, tSign);
    sort.FindAllPoints();
    TreeSort::Sort_Array(sort.tpoint);
    const std::int32_t main = sort.ChooseMainPoint();
    if (main == 0) return 0;
    sort.BuildTree(main);
    for (std::size_t i = 0; i < tNR.size(); ++i) {
        NR[i] = tNR[i];
        if (i < KR.size()) KR[i] = tKR[i];
        if (i < Sign.size()) Sign[i] = tSign[i];
    }
    return main;
}

}  // namespace tvl
