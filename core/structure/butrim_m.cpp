// core/structure/butrim_m.cpp: Butrimenko's shortest chains over incidence lists kept in edge
// order, so every scan meets the edges in the order of a scan of the whole edge list.
#include "core/structure/butrim_m.h"

#include "core/structure/structure_services.h"

#include <algorithm>

namespace core {

namespace {
constexpr char kIKsText[] = " BUTRIM: Превышение значения IKs!";
constexpr char kPutsText[] = " BUTRIM: Превышение значения Puts!";
}  // namespace

void ChainIncidence::build(com_tmr& graph, int ne)
{
    ne_ = ne;
    int lo = 0, hi = 0;
    for (int e = 1; e <= ne; ++e)
        for (int d = 1; d <= 2; ++d) {
            lo = std::min(lo, int(graph.g(e, d)));
            hi = std::max(hi, int(graph.g(e, d)));
        }
    minV_ = lo;
    start_.assign(std::size_t(hi - lo + 2), 0);
    for (int e = 1; e <= ne; ++e)
        for (int d = 1; d <= 2; ++d) ++start_[std::size_t(graph.g(e, d) - lo + 1)];
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    inc_.resize(std::size_t(2 * ne));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int e = 1; e <= ne; ++e)
        for (int d = 1; d <= 2; ++d) inc_[std::size_t(fill[std::size_t(graph.g(e, d) - lo)]++)] = {e, d};
}

std::pair<const std::pair<int, int>*, const std::pair<int, int>*> ChainIncidence::at(int v) const
{
    const int i = v - minV_;
    if (i < 0 || i + 1 >= int(start_.size())) return {nullptr, nullptr};
    return {inc_.data() + start_[std::size_t(i)], inc_.data() + start_[std::size_t(i) + 1]};
}

bool ChainReach::build(com_tmr& graph, const ChainIncidence& inc, int nv)
{
    graph_ = &graph;
    inc_ = &inc;
    start_ = -1;
    usable_ = false;
    // The vertex list of the search holds at most 4002 entries (and nv + 1 vertices fit in it).
    if (nv < 0 || nv + 1 > 4002) return false;
    std::vector<char> head(std::size_t(nv) + 1, 0);
    for (int e = 1; e <= inc.edgeCount(); ++e) {
        const int a = graph.gth[e], b = graph.gtk[e];
        if (a < 0 || a > nv || b < 0 || b > nv || a == b) return false;
        if (head[std::size_t(b)]) return false;
        head[std::size_t(b)] = 1;
    }
    level_.assign(std::size_t(nv) + 1, -1);
    queue_.reserve(std::size_t(nv) + 1);
    usable_ = true;
    return true;
}

void ChainReach::from(int s)
{
    if (!usable_) return;
    start_ = s;
    std::fill(level_.begin(), level_.end(), -1);
    if (s < 0 || s >= int(level_.size())) return;
    queue_.clear();
    queue_.push_back(s);
    level_[std::size_t(s)] = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const int v = queue_[i];
        auto [b, e] = inc_->at(v);
        for (auto p = b; p != e; ++p) {
            const int other = graph_->g(p->first, endver(p->second));
            if (level_[std::size_t(other)] >= 0) continue;
            level_[std::size_t(other)] = level_[std::size_t(v)] + 1;
            queue_.push_back(other);
        }
    }
}

int ChainReach::ierr(int t) const
{
    if (!usable_ || start_ < 0 || t == start_) return -1;
    if (start_ >= int(level_.size())) return kChainTargetUnreached;  // a start no edge touches
    if (t < 0 || t >= int(level_.size())) return kChainTargetUnreached;
    const int d = level_[std::size_t(t)];
    if (d < 0) return kChainTargetUnreached;
    return d <= kMaxPutPositions ? 0 : -1;
}

i16 getput(const StructureContext& ctx, int p, int c) { return ctx.tmk.put(p, c); }

int setput(StructureContext& ctx, int p, int c, int e)
{
    if (p > kMaxPutPositions) {
        ctx.svc->fatalmsg1(kIKsText);
        return 999;
    }
    if (c > kMaxPutChains) {
        ctx.svc->fatalmsg1(kPutsText);
        return 999;
    }
    ctx.tmk.put(p, c) = i16(e);
    return 0;
}

ButrimResult butrim(StructureContext& ctx, int nv, int ne, int s, int t, int mode)
{
    ChainIncidence inc;
    inc.build(ctx.tmr, ne);
    return butrim(ctx, inc, nv, s, t, mode);
}

namespace {

/// Steps 1-2 of the search: the edges labelled by the breadth-first level of their nearer end + 1;
/// the deepest level reached.
int labelEdges(StructureContext& ctx, const ChainIncidence& inc, int nv, int s)
{
    com_tmr& gr = ctx.tmr;
    auto& label = ctx.ttr01.gvesbut;
    const int ne = inc.edgeCount();
    std::fill(label.data(), label.data() + ne, i16(0));

    // 1-2. Labelling: breadth-first over the vertex list, edges labelled by level + 1.
    std::vector<std::pair<int, int>> list;  // (vertex, level)
    const int base = inc.minVertex();
    std::vector<char> inList(std::size_t(inc.vertexLimit()) + 1, 0);
    char outside = 0;  // a start vertex that no edge touches
    auto slot = [&](int v) -> char& {
        const int i = v - base;
        if (i < 0 || i >= int(inList.size())) return outside;
        return inList[std::size_t(i)];
    };
    list.push_back({s, 0});
    slot(s) = 1;
    int lmax = 0;
    for (std::size_t i = 0; i < list.size() && int(i) < nv; ++i) {
        const auto [v, lv] = list[i];
        lmax = lv;
        auto [b, e] = inc.at(v);
        for (auto p = b; p != e; ++p) {
            const int edge = p->first;
            if (label[edge] != 0) continue;
            label[edge] = i16(lv + 1);
            const int other = gr.g(edge, endver(p->second));
            if (!slot(other)) {
                if (list.size() >= 4002) bounds_failure("butrim vertex list", long(list.size()) + 1, 1, 4002);
                slot(other) = 1;
                list.push_back({other, lv + 1});
            }
        }
    }
    return lmax;
}

}  // namespace

ButrimResult butrim(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, int t, int /*mode*/,
                    ButrimLabels* kept)
{
    com_tmr& gr = ctx.tmr;
    auto& label = ctx.ttr01.gvesbut;
    const int ne = inc.edgeCount();
    ButrimResult res;
    int lmax = 0;
    if (kept && kept->start == s && kept->nv == nv && kept->labels.size() == std::size_t(std::max(ne, 0))) {
        std::copy(kept->labels.begin(), kept->labels.end(), label.data());
        lmax = kept->lmax;
    } else {
        lmax = labelEdges(ctx, inc, nv, s);
        if (kept) {
            kept->start = s;
            kept->nv = nv;
            kept->lmax = lmax;
            kept->labels.assign(label.data(), label.data() + std::max(ne, 0));
        }
    }

    // 3. Extent of the labels at the target (unlabelled edges there carry no chain).
    int Z = 0, L = lmax + 1;
    {
        auto [b, e] = inc.at(t);
        for (auto p = b; p != e; ++p) {
            const int lab = label[p->first];
            if (lab <= 0) continue;
            Z = std::max(Z, lab);
            L = std::min(L, lab);
        }
    }
    if (Z == 0) {
        res.ierr = kChainTargetUnreached;
        return res;
    }

    // 4. Backward enumeration. A chain is a node of a prefix tree (edge, parent), so a branch
    // shares its earlier positions instead of copying them.
    struct Node {
        int edge;
        int parent;
    };
    struct Chain {
        int node;
        int openEnd;  // ver1: which end of the last edge is open
    };
    std::vector<Node> nodes;
    std::vector<Chain> chains, next, branches;
    for (;; ++L) {
        nodes.clear();
        chains.clear();
        bool overflow = false;
        {
            auto [b, e] = inc.at(t);
            for (auto p = b; p != e; ++p) {
                if (label[p->first] != L) continue;
                if (int(chains.size()) + 1 > kMaxPutChains) {
                    ctx.svc->fatalmsg1(kPutsText);
                    ctx.svc->errout("E999");
                    overflow = true;
                    break;
                }
                nodes.push_back({p->first, -1});
                chains.push_back({int(nodes.size()) - 1, endver(p->second)});
            }
        }
        for (int pos = 1; pos <= L - 1 && !chains.empty() && !overflow; ++pos) {
            if (pos + 1 > kMaxPutPositions) {
                ctx.svc->fatalmsg1(kIKsText);
                ctx.svc->errout("E999");
                res.ierr = kChainNotCompleted;
                return res;
            }
            const int lab = L - pos;
            next.clear();
            branches.clear();
            int alive = int(chains.size());
            for (const Chain& c : chains) {
                const int last = nodes[std::size_t(c.node)].edge;
                const int v = gr.g(last, c.openEnd);
                const int hl = gr.gtk[last];
                bool extended = false;
                int prevEdge = 0;
                auto [b, e] = inc.at(v);
                for (auto p = b; p != e; ++p) {
                    const int edge = p->first;
                    if (edge == prevEdge) continue;  // a loop edge counts once
                    if (label[edge] != lab || gr.gtk[edge] == hl) continue;
                    prevEdge = edge;
                    if (!extended) {
                        nodes.push_back({edge, c.node});
                        next.push_back({int(nodes.size()) - 1, endver(p->second)});
                        extended = true;
                    } else {
                        if (alive + int(branches.size()) + 1 > kMaxPutChains) {
                            ctx.svc->fatalmsg1(kPutsText);
                            ctx.svc->errout("E999");
                            continue;
                        }
                        nodes.push_back({edge, c.node});
                        branches.push_back({int(nodes.size()) - 1, endver(p->second)});
                    }
                }
                if (!extended) --alive;
            }
            chains.swap(next);
            chains.insert(chains.end(), branches.begin(), branches.end());
        }
        if (!chains.empty()) {
            res.length = L;
            res.count = int(chains.size());
            for (int c = 1; c <= res.count; ++c) {
                int node = chains[std::size_t(c - 1)].node;
                for (int p = L; p >= 1; --p) {
                    setput(ctx, p, c, nodes[std::size_t(node)].edge);
                    node = nodes[std::size_t(node)].parent;
                }
            }
            return res;
        }
        if (L >= Z) {
            res.ierr = kChainNotCompleted;
            return res;
        }
    }
}

}  // namespace core
