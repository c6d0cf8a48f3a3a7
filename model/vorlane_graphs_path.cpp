// model/vorlane_graphs_path.cpp: the walk back along a search's predecessors.
#include "model/vorlane_graphs_path.h"

#include <algorithm>

namespace tvl {

TPath followPredecessors(const std::vector<std::int32_t>& pred, std::int32_t finish)
{
    TPath p;
    for (std::int32_t v = finish; v != -1; v = pred[std::size_t(v)]) {
        p.push_back(v);
        if (p.size() > pred.size()) return {};  // a predecessor loop: no path
    }
    std::reverse(p.begin(), p.end());
    return p;
}

}  // namespace tvl
