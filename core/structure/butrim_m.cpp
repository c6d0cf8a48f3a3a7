// core/structure/butrim_m.cpp: Butrimenko's shortest chains over incidence lists kept in edge
// order, so every scan meets the edges in the order of a scan of the whole edge list.
#include "core/structure/butrim_m.h"

#include "core/structure/structure_services.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>

namespace core {

namespace {
constexpr char kIKsText[] = " BUTRIM: Превышение значения IKs!";
constexpr char kPutsText[] = " BUTRIM: Превышение значения Puts!";
/// The level of a vertex not listed, or listed beyond the entry limit (deeper than any level).
constexpr int kUncounted = 1 << 20;
}  // namespace

void ChainIncidence::build(com_tmr& graph, int ne)
{
    ne_ = ne;
    // The ends of edges 1..ne read straight from the arrays (th[e - 1] is gth(e)); edges beyond
    // them stop the run at the first, as reading its tail there would.
    if (ne > kMaxTEdges) (void)graph.gth[kMaxTEdges + 1];
    const i16* th = graph.gth.data();
    const i16* tk = graph.gtk.data();
    const auto edges = std::size_t(std::max(ne, 0));
    int lo = 0, hi = 0;
    for (std::size_t e = 0; e < edges; ++e) {
        lo = std::min({lo, int(th[e]), int(tk[e])});
        hi = std::max({hi, int(th[e]), int(tk[e])});
    }
    minV_ = lo;
    start_.assign(std::size_t(hi - lo + 2), 0);
    for (std::size_t e = 0; e < edges; ++e) {
        ++start_[std::size_t(th[e] - lo + 1)];
        ++start_[std::size_t(tk[e] - lo + 1)];
    }
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    inc_.resize(2 * edges);
    other_.resize(2 * edges);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (std::size_t e = 0; e < edges; ++e) {
        const int a = th[e] - lo, b = tk[e] - lo;
        const auto atTail = std::size_t(fill[std::size_t(a)]++);
        inc_[atTail] = {int(e) + 1, 1};
        other_[atTail] = b;
        const auto atHead = std::size_t(fill[std::size_t(b)]++);
        inc_[atHead] = {int(e) + 1, 2};
        other_[atHead] = a;
    }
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
    levelsKnown_ = false;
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
    // The components, one breadth-first pass over each.
    component_.assign(std::size_t(nv) + 1, -1);
    componentSize_.clear();
    for (int v0 = 0; v0 <= nv; ++v0) {
        if (component_[std::size_t(v0)] >= 0) continue;
        const int c = int(componentSize_.size());
        queue_.clear();
        queue_.push_back(v0);
        component_[std::size_t(v0)] = c;
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            auto [b, e] = inc.at(queue_[i]);
            for (auto p = b; p != e; ++p) {
                const int other = graph.g(p->first, endver(p->second));
                if (component_[std::size_t(other)] >= 0) continue;
                component_[std::size_t(other)] = c;
                queue_.push_back(other);
            }
        }
        componentSize_.push_back(int(queue_.size()));
    }
    runEnd_.assign(std::size_t(nv) + 1, nv);
    for (int v = nv - 1; v >= 0; --v)
        if (component_[std::size_t(v)] == component_[std::size_t(v) + 1])
            runEnd_[std::size_t(v)] = runEnd_[std::size_t(v) + 1];
        else
            runEnd_[std::size_t(v)] = v;
    usable_ = true;
    return true;
}

void ChainReach::from(int s)
{
    if (!usable_) return;
    start_ = s;
    levelsKnown_ = false;
}

void ChainReach::levelsFromStart() const
{
    levelsKnown_ = true;
    std::fill(level_.begin(), level_.end(), -1);
    const int s = start_;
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

/// Working lists of the search, kept from one search to the next (no state between them).
struct SearchWork {
    std::vector<std::pair<int, int>> list;  ///< (vertex, level)
    std::vector<char> inList;
    struct Node {
        int edge;
        int parent;
    };
    struct Chain {
        int node;
        int openEnd;  ///< ver1: which end of the last edge is open
    };
    std::vector<Node> nodes;
    std::vector<Chain> chains, next, branches;
    /// The labels of the incidences at the target, in their order (set by each search before
    /// it reads them).
    std::vector<int, UninitialisedOnGrowth<int>> atTarget;
};

SearchWork& work()
{
    static SearchWork w;
    return w;
}

/// Steps 1-2 of the search: the edges labelled (label[e - 1], e = 1..ne) by the breadth-first
/// level of their nearer end + 1; the deepest level reached.
int labelEdges(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, i16* label)
{
    const i16* th = ctx.tmr.gth.data();
    const i16* tk = ctx.tmr.gtk.data();
    const int ne = inc.edgeCount();
    std::fill(label, label + std::max(ne, 0), i16(0));

    // 1-2. Labelling: breadth-first over the vertex list, edges labelled by level + 1.
    SearchWork& w = work();
    auto& list = w.list;
    list.clear();
    const int base = inc.minVertex();
    w.inList.assign(std::size_t(inc.vertexLimit()) + 1, 0);
    char* inList = w.inList.data();
    const int slots = int(w.inList.size());
    char outside = 0;  // a start vertex that no edge touches
    auto slot = [&](int v) -> char& {
        const int i = v - base;
        if (i < 0 || i >= slots) return outside;
        return inList[i];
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
            if (label[edge - 1] != 0) continue;
            label[edge - 1] = i16(lv + 1);
            const int other = (p->second == 1 ? tk : th)[edge - 1];
            // The lists were built from these edges, so their ends lie in the slots (unless the
            // graph changed since: then the run stops here).
            if (unsigned(other - base) >= unsigned(slots))
                bounds_failure("butrim vertex", other, base, base + slots - 1);
            char& in = inList[other - base];
            if (!in) {
                if (list.size() >= 4002) bounds_failure("butrim vertex list", long(list.size()) + 1, 1, 4002);
                in = 1;
                list.push_back({other, lv + 1});
            }
        }
    }
    return lmax;
}

}  // namespace

namespace {

/// Steps 3-4 of the search from the labels (labelAt(p, v): the label of the edge of incidence p
/// at vertex v),
/// lmax the deepest level the labelling reached.
/// `candidates(v, lab, f)` calls f for the incidences at v, in the order of at(v), that may carry
/// label lab: all of them, or fewer where the others are known not to.
template <class LabelAt, class Candidates>
ButrimResult chainsTo(StructureContext& ctx, const ChainIncidence& inc, LabelAt labelAt, Candidates candidates,
                      int lmax, int t)
{
    com_tmr& gr = ctx.tmr;
    const i16* th = gr.gth.data();
    const i16* tk = gr.gtk.data();
    ButrimResult res;

    // 3. Extent of the labels at the target (unlabelled edges there carry no chain). The labels
    // are kept for the first step of every length tried below.
    SearchWork& w = work();
    const auto [atBegin, atEnd] = inc.at(t);
    w.atTarget.resize(std::size_t(atEnd - atBegin));
    int* const targetLabel = w.atTarget.data();
    int Z = 0, L = lmax + 1;
    for (auto p = atBegin; p != atEnd; ++p) {
        const int lab = labelAt(p, t);
        targetLabel[p - atBegin] = lab;
        if (lab <= 0) continue;
        Z = std::max(Z, lab);
        L = std::min(L, lab);
    }
    if (Z == 0) {
        res.ierr = kChainTargetUnreached;
        return res;
    }

    // 4. Backward enumeration. A chain is a node of a prefix tree (edge, parent), so a branch
    // shares its earlier positions instead of copying them.
    auto& nodes = w.nodes;
    auto& chains = w.chains;
    auto& next = w.next;
    auto& branches = w.branches;
    auto end = [&](int edge, int d) { return (d == 1 ? th : tk)[edge - 1]; };
    for (;; ++L) {
        nodes.clear();
        chains.clear();
        bool overflow = false;
        for (auto p = atBegin; p != atEnd; ++p) {
            if (targetLabel[p - atBegin] != L) continue;
            if (int(chains.size()) + 1 > kMaxPutChains) {
                ctx.svc->fatalmsg1(kPutsText);
                ctx.svc->errout("E999");
                overflow = true;
                break;
            }
            nodes.push_back({p->first, -1});
            chains.push_back({int(nodes.size()) - 1, endver(p->second)});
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
            for (const SearchWork::Chain& c : chains) {
                const int last = nodes[std::size_t(c.node)].edge;
                const int v = end(last, c.openEnd);
                const int hl = tk[last - 1];
                bool extended = false;
                int prevEdge = 0;
                // An incidence left out by candidates() would not have been taken, so it would
                // not have changed prevEdge either.
                candidates(v, lab, [&](const std::pair<int, int>* p) {
                    const int edge = p->first;
                    if (edge == prevEdge) return;  // a loop edge counts once
                    if (tk[edge - 1] == hl || labelAt(p, v) != lab) return;
                    prevEdge = edge;
                    if (!extended) {
                        nodes.push_back({edge, c.node});
                        next.push_back({int(nodes.size()) - 1, endver(p->second)});
                        extended = true;
                    } else {
                        if (alive + int(branches.size()) + 1 > kMaxPutChains) {
                            ctx.svc->fatalmsg1(kPutsText);
                            ctx.svc->errout("E999");
                            return;
                        }
                        nodes.push_back({edge, c.node});
                        branches.push_back({int(nodes.size()) - 1, endver(p->second)});
                    }
                });
                if (!extended) --alive;
            }
            chains.swap(next);
            chains.insert(chains.end(), branches.begin(), branches.end());
        }
        if (!chains.empty()) {
            res.length = L;
            res.count = int(chains.size());
            // Every chain is at most 100 edges long and there are at most 1200 of them (both
            // checked above): each position goes straight into the path store.
            for (int c = 1; c <= res.count; ++c) {
                int node = chains[std::size_t(c - 1)].node;
                for (int p = L; p >= 1; --p) {
                    ctx.tmk.put(p, c) = i16(nodes[std::size_t(node)].edge);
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

}  // namespace

ButrimResult butrim(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, int t, int /*mode*/,
                    ButrimLabels* kept)
{
    const int ne = inc.edgeCount();
    // The labels: gvesbut(1..ne) (element e at label[e - 1]; ne is within the array: the lists
    // were built from the edges 1..ne of the graph).
    i16* label = ctx.ttr01.gvesbut.data();
    int lmax = 0;
    const auto edges = std::size_t(std::max(ne, 0));
    if (kept && (kept->nv != nv || kept->ne != ne)) {
        kept->starts.clear();
        kept->held = 0;
        kept->nv = nv;
        kept->ne = ne;
    }
    if (const auto at = kept ? kept->starts.find(s) : decltype(kept->starts)::iterator();
        kept && at != kept->starts.end()) {
        std::copy(at->second.labels.begin(), at->second.labels.end(), label);
        lmax = at->second.lmax;
    } else {
        lmax = labelEdges(ctx, inc, nv, s, label);
        if (kept) {
            if (kept->held + edges > ButrimLabels::kHeldMax) {
                kept->starts.clear();
                kept->held = 0;
            }
            ButrimLabels::Start& st = kept->starts[s];
            st.lmax = lmax;
            st.labels.assign(label, label + edges);
            kept->held += edges;
        }
    }
    auto every = [&inc](int v, int, auto&& f) {
        auto [b, e] = inc.at(v);
        for (auto p = b; p != e; ++p) f(p);
    };
    return chainsTo(
        ctx, inc, [label](const std::pair<int, int>* p, int) { return int(label[p->first - 1]); }, every, lmax, t);
}

ButrimSources::ButrimSources(StructureContext& ctx, const ChainIncidence& inc, int nv)
    : ctx_(ctx),
      inc_(inc),
      nv_(nv),
      whole_(inc.vertexLimit() + 1 >= 4002),
      byLevels_(!whole_ && nv >= 1 && inc.vertexLimit() <= nv)
{
    const auto slotCount = std::size_t(std::max(inc.vertexLimit(), 0));
    startOfSlot_.assign(slotCount, 0);
    searchesLeft_.assign(slotCount, 0);
    // Room for two starts to begin with: few are held at once (a start gives its room up after
    // its last counted search, and the next new start takes it), so the pool stays small, and
    // it grows by doubling where more are held. (Room for every slot, though mostly untouched,
    // would push the blocks made after it up the heap, onto its next large page.)
    pool_.reserve(2 * (2 * slotCount + 1));
    // Each slot's incidences by the slot of their other end are sorted at the first search that
    // needs them (see byOtherOf).
    byOther_.resize(std::size_t(2 * std::max(inc.edgeCount(), 0)));
    byOtherSorted_.assign(slotCount, 0);
    if (!byLevels_) return;
    const int slots = inc.vertexLimit();
    const int* other = inc.otherSlots();
    neighbourBegin_.assign(std::size_t(slots) + 1, 0);
    // At most one neighbour per incidence.
    neighbours_.reserve(std::size_t(inc.slotBegin(slots)));
    std::vector<int> last(std::size_t(slots), -1);  // the slot whose list last took a vertex
    for (int v = 0; v < slots; ++v) {
        neighbourBegin_[std::size_t(v)] = int(neighbours_.size());
        for (int q = inc.slotBegin(v); q < inc.slotBegin(v + 1); ++q) {
            const int o = other[q];
            if (o == v || last[std::size_t(o)] == v) continue;
            last[std::size_t(o)] = v;
            neighbours_.push_back(o);
        }
    }
    neighbourBegin_[std::size_t(slots)] = int(neighbours_.size());
    leafTo_.assign(std::size_t(slots), -1);
    for (int v = 0; v < slots; ++v)
        if (neighbourBegin_[std::size_t(v) + 1] - neighbourBegin_[std::size_t(v)] == 1)
            leafTo_[std::size_t(v)] = neighbours_[std::size_t(neighbourBegin_[std::size_t(v)])];
}

const int* ButrimSources::byOtherOf(int v)
{
    int* first = byOther_.data() + inc_.slotBegin(v);
    int* last = byOther_.data() + inc_.slotBegin(v + 1);
    if (!byOtherSorted_[std::size_t(v)]) {
        byOtherSorted_[std::size_t(v)] = 1;
        std::iota(first, last, inc_.slotBegin(v));
        const int* ends = inc_.otherSlots();
        std::sort(first, last, [ends](int p, int q) { return ends[p] < ends[q] || (ends[p] == ends[q] && p < q); });
    }
    return first;
}

ButrimSources::Start& ButrimSources::start(int s)
{
    const auto slots = std::size_t(inc_.vertexLimit());
    const int slot = slotOf(s);
    int& known = slot >= 0 ? startOfSlot_[std::size_t(slot)] : startOutside_[s];
    if (known > 0) return starts_[std::size_t(known - 1)];
    Start* made = nullptr;
    if (!freeStarts_.empty()) {
        // The place and room of a start given up, made new. Only the vertices on its list have
        // a level (and a listed mark): those are unset again, the rest are unset already.
        const std::size_t place = freeStarts_.back();
        freeStarts_.pop_back();
        known = int(place) + 1;
        made = &starts_[place];
        int* level = levelOf(*made);
        const int* list = listOf(*made);
        if (byLevels_) {
            for (std::size_t k = 0; k < made->size; ++k)
                if (const int v = list[k]; v >= 0) level[v] = kUncounted;
        } else {
            char* listed = made->listed.data();
            for (std::size_t k = 0; k < made->size; ++k)
                if (const int v = list[k]; v >= 0) {
                    level[v] = kUncounted;
                    listed[v] = 0;
                }
        }
        std::vector<char> listed = std::move(made->listed);
        const std::size_t at = made->at;
        *made = Start{};
        made->at = at;
        made->listed = std::move(listed);
    } else {
        starts_.emplace_back();
        known = int(starts_.size());
        made = &starts_.back();
        // The levels and the list of the start at the end of the pool (see pool_).
        made->at = pool_.size();
        pool_.resize(made->at + 2 * slots + 1);  // the list is written before it is read
        std::fill_n(pool_.data() + made->at, slots, kUncounted);
        if (!byLevels_) made->listed.assign(slots, 0);
    }
    Start& st = *made;
    int* level = pool_.data() + st.at;
    int* list = level + slots;  // every slot once, and a start outside them
    list[0] = slot;
    st.size = 1;
    if (slot >= 0) {
        if (!byLevels_) st.listed[std::size_t(slot)] = 1;
        if (nv_ >= 1) level[std::size_t(slot)] = 0;
    }
    // A list that could outgrow its 4002 entries is made whole at once, as the search makes it,
    // so that the stop comes where the search would stop.
    if (whole_) advance(st, nullptr);
    return st;
}

void ButrimSources::advance(Start& st, const int* t)
{
    // The labelling of steps 1-2 over the vertices, entry by entry as far as the target needs it.
    // An edge is labelled when the first of its ends is processed, so its label is 1 + the
    // smaller level of its ends among the entries within the limit nv (the others are never
    // processed). A vertex takes its level when it is listed, and the levels never change. The
    // target is listed only once every vertex of a lower level is: then every label at the
    // target and at the vertices of its chains is final (an end not listed yet lies at the
    // target's level or deeper, so the other end decides). Once nv entries are listed, no level
    // is left to give. Where only the levels matter, each neighbour is met once; else every
    // incidence in the order of the search.
    // A vertex's turn may end part way, as soon as it lists the target; the next call goes on
    // from there, so the list is made in the same order as in one go.
    int* level = levelOf(st);
    char* listed = st.listed.data();
    int* list = listOf(st);
    const int* other = byLevels_ ? neighbours_.data() : inc_.otherSlots();
    const int* begin = byLevels_ ? neighbourBegin_.data() : nullptr;
    const std::size_t limit = std::size_t(std::max(nv_, 0));
    std::size_t next = st.next, size = st.size;
    const int target = t ? *t : -1;
    const bool toTarget = !whole_ && target >= 0;
    const int* q = other + st.cursor;
    const int* qe = other + st.cursorEnd;
    int lv = st.cursorLevel;
    if (byLevels_) {
        // Every slot fits in the list and within the limit (see byLevels_): a vertex is listed
        // exactly when it has a level, and the list never reaches 4002 entries. Every vertex of
        // level lv (the level of the last entry taken) is listed, and every one of a lower level
        // has had its turn.
        if (target >= 0 && level[target] != kUncounted) return;
        // Lists the target at once where it lies next to a vertex of level `at` (every vertex of
        // that level being listed, and none of a lower level next to it, the target's level is
        // then at + 1). Only the levels matter here, not the order of the list within a level:
        // the turns of the vertices of that level wait for the next call.
        auto joins = [&](int at) {
            for (int n = begin[target]; n < begin[target + 1]; ++n)
                if (level[other[n]] == at) {
                    level[target] = at + 1;
                    list[size++] = target;
                    return true;
                }
            return false;
        };
        if (target >= 0 && joins(lv)) goto stop;
        for (;;) {
            for (; q != qe; ++q) {
                const int o = *q;
                if (level[o] != kUncounted) continue;
                level[o] = lv + 1;
                list[size++] = o;
                if (o == target) {
                    ++q;
                    goto stop;
                }
            }
            if (next >= size) break;
            const int slot = list[next];
            if (slot >= 0 && level[slot] != lv) {
                // The first entry of the next level: every vertex of it is listed now.
                lv = level[slot];
                if (target >= 0 && joins(lv)) goto stop;
            }
            ++next;
            if (slot < 0) continue;  // a start that no edge touches
            q = other + begin[slot];
            qe = other + begin[slot + 1];
        }
        goto stop;
    }
    if (toTarget && listed[target]) return;
    for (;;) {
        for (; q != qe; ++q) {
            const int o = *q;
            if (listed[o]) continue;
            if (size >= 4002) bounds_failure("butrim vertex list", long(size) + 1, 1, 4002);
            listed[o] = 1;
            if (size < limit) level[o] = lv + 1;  // processed in its turn
            list[size++] = o;
            if (toTarget && o == target) {
                ++q;
                goto stop;
            }
        }
        if (!(next < size && next < limit)) break;
        // (A list that could outgrow its 4002 entries is made as the search makes it, to the end.)
        if (!whole_ && size >= limit) break;
        const int slot = list[next++];
        if (slot < 0) continue;  // a start that no edge touches
        lv = level[slot];
        q = other + (begin ? begin[slot] : inc_.slotBegin(slot));
        qe = other + (begin ? begin[slot + 1] : inc_.slotBegin(slot + 1));
    }
stop:
    st.cursor = std::size_t(q - other);
    st.cursorEnd = std::size_t(qe - other);
    st.cursorLevel = lv;
    st.next = next;
    st.size = size;
}

int ButrimSources::labelledAt(int s) const
{
    const int slot = slotOf(s);
    if (slot >= 0 && !leafTo_.empty() && leafTo_[std::size_t(slot)] >= 0) return leafTo_[std::size_t(slot)];
    return slot;
}

void ButrimSources::expect(int s)
{
    if (const int slot = labelledAt(s); slot >= 0) ++searchesLeft_[std::size_t(slot)];
}

ButrimResult ButrimSources::search(int s, int t)
{
    const ButrimResult r = searchFrom(s, t);
    // The last counted search from s gives the labelling it used up (see expect()).
    if (const int from = labelledAt(s);
        from >= 0 && searchesLeft_[std::size_t(from)] > 0 && --searchesLeft_[std::size_t(from)] == 0) {
        int& known = startOfSlot_[std::size_t(from)];
        if (known > 0) freeStarts_.push_back(std::size_t(known - 1));
        known = 0;
    }
    return r;
}

ButrimResult ButrimSources::searchFrom(int s, int t)
{
    // A start with one neighbour takes the labelling of that neighbour (see leafTo_).
    const int from = slotOf(s);
    const int via = from >= 0 && !leafTo_.empty() ? leafTo_[std::size_t(from)] : -1;
    Start& st = start(via >= 0 ? via + inc_.minVertex() : s);
    const int slot = slotOf(t);
    advance(st, &slot);
    if (via >= 0) return chainsFrom<true>(st, from, t);
    return chainsFrom<false>(st, -1, t);
}

template <bool ThroughNeighbour>
ButrimResult ButrimSources::chainsFrom(Start& st, int leaf, int t)
{
    const int* level = levelOf(st);
    const int base = inc_.minVertex();
    // The level of slot x from the start of the search: the labelling's own, or, when it is the
    // labelling of the start's one neighbour, one more, the start itself at 0.
    // (Captured as used: the leaf only where the search goes through the neighbour.)
    auto levelAt = [=](int x) {
        if constexpr (ThroughNeighbour)
            return x == leaf ? 0 : level[x] + 1;
        else
            return level[x];
    };
    // The label of an incidence at vertex v from the levels of its two ends.
    auto labelAt = [&](const std::pair<int, int>* p, int v) {
        const int m = std::min(levelAt(v - base), levelAt(inc_.otherSlot(p)));
        return m >= kUncounted ? 0 : m + 1;
    };
    // The incidences at v that may carry label lab. A label is 1 + the smaller level of the two
    // ends, so with v at level lab - 1 every end at that level or deeper (or not counted) gives
    // it, with v shallower none does, and with v deeper (or not counted) only an end at level
    // lab - 1 does. Those ends are an unbroken run of the list (its levels never fall along it),
    // and their incidences at v are found in byOther_; when the run is short beside the
    // incidences of v, only theirs are taken. Through the neighbour, the run of its list one
    // level up is taken (holding the start too, which f then turns down), and at level 0 the
    // start alone.
    const int* list = listOf(st);
    const int* ends = inc_.otherSlots();
    auto candidates = [&](int v, int lab, auto&& f) {
        const int vs = v - base;
        const int b = inc_.slotBegin(vs), e = inc_.slotBegin(vs + 1);
        const std::pair<int, int>* at = inc_.at(v).first;
        const int lv = levelAt(vs);
        if (lv < lab - 1) return;
        // A run of one end or more is never short beside kShortRunIncidences incidences or fewer,
        // and an empty one passes on nothing, as the scan below does: at such a v the run is not
        // looked for.
        if (lv > lab - 1 && list[0] >= 0 && e - b > kShortRunIncidences) {
            const int* first = &leaf;
            const int* last = first + 1;
            if (!ThroughNeighbour || lab - 1 > 0) {
                const int want = ThroughNeighbour ? lab - 2 : lab - 1;
                first = std::partition_point(list, list + st.size, [&](int u) { return level[u] < want; });
                last = std::partition_point(first, list + st.size, [&](int u) { return level[u] <= want; });
            }
            if ((last - first) * kShortRunIncidences < e - b) {
                picked_.clear();
                const int* ob = byOtherOf(vs);
                const int* oe = ob + (e - b);
                for (const int* u = first; u != last; ++u) {
                    const int* r = std::lower_bound(ob, oe, *u, [ends](int q, int x) { return ends[q] < x; });
                    for (; r != oe && ends[*r] == *u; ++r) picked_.push_back(*r);
                }
                if (last - first > 1) std::sort(picked_.begin(), picked_.end());
                for (const int q : picked_) f(at + (q - b));
                return;
            }
        }
        // The rest pass on only the incidences whose other end gives label lab: at or below level
        // lab - 1 when v lies there, exactly there when v lies deeper (f checks the label again).
        // Through the neighbour, its own levels are compared one lower: the start may pass where
        // it should not (f turns it down), and at level 0 it is the only end that passes.
        // (The arrays and the level sought in locals of their own: f's stores could otherwise
        // alias them, and the scan of a hub would load them again for every incidence.)
        const int want = lab - 1;
        const int own = ThroughNeighbour ? want - 1 : want;
        const int* const lev = level;
        const int* const end = ends + e;
        const int* o = ends + b;
        if (want == lv - 1 && e - b >= kHubIncidences && (!ThroughNeighbour || want > 0)) {
            // A hub on the way to the start: its incidences toward the start are listed once for
            // all the searches that pass it.
            auto known = std::find_if(st.towardStart.begin(), st.towardStart.end(),
                                      [vs](const auto& h) { return h.first == vs; });
            if (known == st.towardStart.end()) {
                std::vector<int> toward;
                for (; o != end; ++o)
                    if (lev[*o] == own) toward.push_back(int(o - ends - b));
                st.towardStart.emplace_back(vs, std::move(toward));
                known = st.towardStart.end() - 1;
            }
            for (const int q : known->second) f(at + q);
            return;
        }
        if (lv == want) {
            for (; o != end; ++o)
                if (lev[*o] >= own) f(at + (o - ends - b));
        } else if (ThroughNeighbour && want == 0) {
            for (; o != end; ++o)
                if (*o == leaf) f(at + (o - ends - b));
        } else {
            for (; o != end; ++o)
                if (lev[*o] == own) f(at + (o - ends - b));
        }
    };
    // Every label at t is at most the level of the deepest entry processed + 1, so the bound
    // below never decides the shortest length.
    return chainsTo(ctx_, inc_, labelAt, candidates, std::numeric_limits<int>::max() / 2, t);
}

void ButrimSources::finishLabels(int s)
{
    Start& st = start(s);
    advance(st, nullptr);
    const int* level = levelOf(st);
    const int base = inc_.minVertex();
    i16* label = ctx_.ttr01.gvesbut.data();
    const i16* th = ctx_.tmr.gth.data();
    const i16* tk = ctx_.tmr.gtk.data();
    for (int e = 1; e <= inc_.edgeCount(); ++e) {
        const int m = std::min(level[th[e - 1] - base], level[tk[e - 1] - base]);
        label[e - 1] = i16(m >= kUncounted ? 0 : m + 1);
    }
}

}  // namespace core
