// model/tnvx_ovek_horiz_graphsort.cpp: horizontal sort of a dimension tree.
#include "model/tnvx_ovek_horiz_graphsort.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace tvl {

namespace {

/// The working state of one sort.
class TreeSort {
public:
    TreeSort(TIntArr& NR, TIntArr& KR, TIntArr& Sign) : tNR(NR), tKR(KR), tSign(Sign) {}

    std::int32_t ChooseMainPoint() const
    {
        std::set<std::int32_t> points(tNR.begin(), tNR.end());
        points.insert(tKR.begin(), tKR.end());
        std::int32_t best = 0;
        int bestLinks = 0;
        for (std::int32_t p : points) {  // ascending
            int links = 0;
            bool rejected = false;
            for (std::size_t j = 0; j < tNR.size() && !rejected; ++j) {
                if (tNR[j] == p) {
                    if (tSign[j] == 1) ++links;
                    else rejected = true;
                }
                if (tKR[j] == p) {
                    if (tSign[j] == -1) ++links;
                    else rejected = true;
                }
            }
            if (!rejected && links > bestLinks) {
                best = p;
                bestLinks = links;
            }
        }
        return best;
    }

    void BuildTree(std::int32_t p)
    {
        fixedPoint.insert(p);
        std::int32_t next = 0;
        while (FindNext(p, next)) BuildTree(next);
    }

private:
    bool FindNext(std::int32_t current, std::int32_t& next)
    {
        bool found = false;
        for (std::size_t i = 0; i < tNR.size(); ++i) {
            if (tNR[i] == current && !fixedPoint.count(tKR[i])) {
                next = tKR[i];
                found = true;
            }
            if (tKR[i] == current && !fixedPoint.count(tNR[i])) {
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
    std::unordered_set<std::int32_t> fixedPoint;
};

}  // namespace

std::int32_t HorizontalSortDimensionTree(TIntArr& NR, TIntArr& KR, TIntArr& Sign)
{
    TIntArr tNR = NR, tKR = KR, tSign = Sign;
    tKR.resize(tNR.size(), 0);
    tSign.resize(tNR.size(), 0);
    TreeSort sort(tNR, tKR, tSign);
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
