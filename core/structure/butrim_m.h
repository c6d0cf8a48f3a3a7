// core/structure/butrim_m.h: shortest chains between two vertices of the graph of possible
// technological dimensions by Butrimenko's method: a breadth-first labelling of the edges from
// the start, then a backward enumeration of every labelled chain from the target. Edge
// direction is ignored. Chains land in the path store `put`, one column per chain, in the order
// the enumeration fixes (by edge at the target, then end; branches appended; gaps closed).
#pragma once

#include "core/structure/structure_blocks.h"

#include <deque>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

/// Error words of the search.
inline constexpr int kChainTargetUnreached = 272;
inline constexpr int kChainNotCompleted = 273;
/// Mode of both callers: return the chains of the first length that has any.
inline constexpr int kButrimFirstLength = 999;

/// An allocator whose containers leave new elements of a plain type unset when they grow
/// (resize without a value): for buffers filled by their users.
template <class T>
struct UninitialisedOnGrowth : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedOnGrowth<U>;
    };
    UninitialisedOnGrowth() = default;
    template <class U>
    UninitialisedOnGrowth(const UninitialisedOnGrowth<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

/// Incidence lists of edges 1..ne of the view g: for every vertex its (edge, end) pairs in
/// ascending edge order, end 1 before end 2 — the order in which a scan of all edges meets
/// them. Build once per graph and reuse it for many searches.
class ChainIncidence {
public:
    void build(com_tmr& graph, int ne);
    int edgeCount() const { return ne_; }
    /// (edge, end) pairs at vertex v; empty for a vertex no edge touches.
    std::pair<const std::pair<int, int>*, const std::pair<int, int>*> at(int v) const;
    /// Smallest vertex number and the number of vertex slots from it.
    int minVertex() const { return minV_; }
    int vertexLimit() const { return int(start_.size()) - 1; }
    /// The slot (vertex - minVertex()) of the other end of the edge of incidence p (a pointer
    /// that at() gave).
    int otherSlot(const std::pair<int, int>* p) const { return other_[std::size_t(p - inc_.data())]; }
    /// The other ends' slots of the incidences of slot i: otherSlots()[slotBegin(i) ..
    /// slotBegin(i + 1)), in the order of at().
    const int* otherSlots() const { return other_.data(); }
    int slotBegin(int i) const { return start_[std::size_t(i)]; }

private:
    int ne_ = 0;
    int minV_ = 0;
    std::vector<int> start_;
    std::vector<std::pair<int, int>> inc_;
    std::vector<int, UninitialisedOnGrowth<int>> other_;  ///< beside inc_: the slot of the edge's other end
};

/// Answers, for every pair of vertices at once, what `butrim` would give, where that is sure
/// without enumerating chains: in a graph whose vertices all lie in 0..nv, with no loop edge and
/// no two edges with the same head. There the rule on alternatives never bars a chain, so a
/// target is reached and has a chain exactly when it lies in the start's component; each
/// component holds at most one cycle, so the shortest chains number at most two. Build once per
/// graph, then set each start with from() and ask for its targets.
///
/// The components are found once, at build(). A target in a component of at most
/// kMaxPutPositions + 1 vertices lies at most kMaxPutPositions edges from the start, so only in a
/// larger component are the breadth-first levels from the start needed; they are made at the
/// first such question after from(s), for that start. What keeps it valid: the graph and its
/// incidence lists do not change after build().
class ChainReach {
public:
    /// False when the graph of `inc` is outside that class: then every answer is unknown.
    bool build(com_tmr& graph, const ChainIncidence& inc, int nv);
    /// Sets the start s of the next questions.
    void from(int s);
    /// The error word of the search from the current start to t (0 or kChainTargetUnreached),
    /// or -1 when only the search can tell: the start itself, or a chain longer than the path
    /// store holds (the search reports that as an internal error).
    int ierr(int t) const
    {
        if (!usable_ || start_ < 0 || t == start_) return -1;
        if (start_ >= int(level_.size())) return kChainTargetUnreached;  // a start no edge touches
        if (t < 0 || t >= int(level_.size())) return kChainTargetUnreached;
        const int c = component_[std::size_t(start_)];
        if (component_[std::size_t(t)] != c) return kChainTargetUnreached;
        if (componentSize_[std::size_t(c)] <= kMaxPutPositions + 1) return 0;
        if (!levelsKnown_) levelsFromStart();
        return level_[std::size_t(t)] <= kMaxPutPositions ? 0 : -1;
    }

    /// Whether every vertex first..last (1 <= first <= last, none of them the start) is reached
    /// with a chain from the current start, as ierr() would tell it, where that is sure without
    /// asking each: all of them in the start's component, a component small enough for no chain
    /// to outgrow the path store. False means: ask each.
    bool joinsAll(int first, int last) const
    {
        if (!usable_ || start_ < 0 || start_ >= int(level_.size()) || first < 0 || last >= int(level_.size()))
            return false;
        if (first <= start_ && start_ <= last) return false;
        const int c = component_[std::size_t(start_)];
        return componentSize_[std::size_t(c)] <= kMaxPutPositions + 1 && component_[std::size_t(first)] == c &&
               runEnd_[std::size_t(first)] >= last;
    }

private:
    void levelsFromStart() const;
    com_tmr* graph_ = nullptr;
    const ChainIncidence* inc_ = nullptr;
    bool usable_ = false;
    int start_ = -1;
    std::vector<int> component_;        ///< per vertex 0..nv: its component
    std::vector<int> componentSize_;    ///< per component: its vertices
    std::vector<int> runEnd_;           ///< per vertex v: the last w >= v with v..w all in v's component
    mutable bool levelsKnown_ = false;  ///< level_ holds the levels from start_
    mutable std::vector<int> level_;    ///< per vertex 0..nv: edges from the start, -1 unreached
    mutable std::vector<int> queue_;
};

/// Result of one search.
struct ButrimResult {
    int length = 0;  ///< L: edges per chain (valid when ierr is 0 or 273)
    int count = 0;   ///< K: chains found
    int ierr = 0;    ///< 0, kChainTargetUnreached or kChainNotCompleted
};

/// The edge labels of the searches from each start, kept by a caller that searches many times
/// over one graph with the same incidence lists and vertex-list limit: the labelling depends on
/// the start alone, so each start is labelled once however its searches are interleaved with
/// those of other starts. What keeps it valid: it belongs to one graph; the caller makes a fresh
/// one for another graph (or after changing gth or gtk). A search with another limit or edge
/// count forgets what it holds, and so does one that would hold more than kHeldMax labels.
struct ButrimLabels {
    struct Start {
        int lmax = 0;
        std::vector<i16> labels;  ///< gvesbut(1..ne) after the labelling
    };
    int nv = -1, ne = -1;
    std::unordered_map<int, Start> starts;
    std::size_t held = 0;  ///< labels held over all starts
    static constexpr std::size_t kHeldMax = std::size_t(1) << 22;
    bool holds(int s) const { return starts.count(s) != 0; }
};

/// Shortest-chain searches over one graph from many starts, to many targets each (the chains of
/// every edge of the KZ-graph): each start is labelled once, and only as far as its targets so
/// far need (until every vertex up to the target's level is listed: the labels of the chains
/// to it are then final, and no label still missing could be one of theirs). A search leaves in put()
/// and returns what butrim() leaves and returns, but does not touch gvesbut: finishLabels(s)
/// writes there what butrim() from s leaves. What keeps it valid: it belongs to one graph, its
/// incidence lists and entry limit, which do not change while it is used.
class ButrimSources {
public:
    ButrimSources(StructureContext& ctx, const ChainIncidence& inc, int nv);
    /// Counts one search from s that the caller means to make. A start whose counted searches
    /// are all made gives its labelling up, and its room in the pool is taken by the next new
    /// start (most starts of a graph are searched from once, so the pool stays small and in the
    /// cache). A start searched from more often than counted is only labelled again, which gives
    /// the same levels; a start never counted keeps its labelling to the end.
    void expect(int s);
    ButrimResult search(int s, int t);
    /// gvesbut(1..ne) as a search from s leaves it.
    void finishLabels(int s);

private:
    /// The labelling of one start held as the levels of its vertex list: the label of an edge is
    /// 1 + the smaller level of its ends among the entries processed, 0 with neither (an entry
    /// beyond the limit nv is never processed).
    struct Start {
        /// Where its arrays begin in pool_: per vertex slot its level once listed within nv, else
        /// kUncounted; then the vertex list as the search makes it, as slots (the start outside
        /// the slots: -1).
        std::size_t at = 0;
        std::vector<char> listed;  ///< per vertex slot: listed (not kept where byLevels_)
        std::size_t size = 0;      ///< entries of the list
        std::size_t next = 0;      ///< the first entry not processed yet
        /// The rest of the turn of the last entry taken, when it stopped at its target: its
        /// neighbours [cursor, cursorEnd) of the neighbour (or incidence) list; its level.
        std::size_t cursor = 0, cursorEnd = 0;
        int cursorLevel = 0;
        /// The steps of its chains through a hub (a slot of kHubIncidences incidences or more):
        /// per hub, the positions among its incidences of those whose other end lies one level
        /// nearer the start, in their order. Once a slot has a level, every slot of the level
        /// before has one too, and levels never change, so a list once made stays right.
        std::vector<std::pair<int, std::vector<int>>> towardStart;
    };
    /// Incidences from which a slot counts as a hub (see Start::towardStart).
    static constexpr int kHubIncidences = 64;
    /// A chain step takes only the incidences toward the ends it needs where those ends are
    /// fewer than 1 / kShortRunIncidences of the incidences (see chainsFrom).
    static constexpr int kShortRunIncidences = 8;
    Start& start(int s);
    ButrimResult searchFrom(int s, int t);
    /// The chains to t from the labelling st: the start's own (leaf -1), or, ThroughNeighbour,
    /// that of the one neighbour of the start at slot leaf.
    template <bool ThroughNeighbour>
    ButrimResult chainsFrom(Start& st, int leaf, int t);
    /// The slot whose labelling the searches from s take (see leafTo_), -1 outside the slots.
    int labelledAt(int s) const;
    /// The vertex slot of v, -1 outside them.
    int slotOf(int v) const
    {
        const int i = v - inc_.minVertex();
        return i >= 0 && i < inc_.vertexLimit() ? i : -1;
    }
    int* levelOf(const Start& st) { return pool_.data() + st.at; }
    int* listOf(const Start& st) { return pool_.data() + st.at + std::size_t(inc_.vertexLimit()); }
    /// Processes entries up to the level of slot *t (t null: all of them).
    void advance(Start& st, const int* t);
    StructureContext& ctx_;
    const ChainIncidence& inc_;
    int nv_;
    bool whole_;  ///< every start labelled whole at once (a graph of more vertices than the list holds)
    /// Every vertex slot fits within the entry limit: the list is never cut, and only the levels
    /// of its vertices matter, not their order. Then each slot's neighbours are listed once
    /// (neighbours_[neighbourBegin_[v] .. neighbourBegin_[v + 1])), not once per edge.
    bool byLevels_;
    std::vector<int> neighbourBegin_, neighbours_;
    /// Per slot, where byLevels_: the slot of its one neighbour, -1 for a slot with none or more
    /// (edges to itself left aside). Every chain from such a start passes that neighbour first, so
    /// its levels are the neighbour's + 1 (the start's own 0): its searches take the neighbour's
    /// labelling and are counted for it, and many such starts round one vertex list it once.
    std::vector<int> leafTo_;
    /// Per slot, its incidences (positions in the incidence lists) by the slot of their other
    /// end, then in their own order: byOther_[slotBegin(v) .. slotBegin(v + 1)), sorted at the
    /// first call of byOtherOf(v) (byOtherSorted_[v] set from then on; the incidence lists do not
    /// change while the searches last, so a slot sorted stays right).
    std::vector<int, UninitialisedOnGrowth<int>> byOther_;  ///< a slot's part set when it is sorted
    std::vector<char> byOtherSorted_;
    /// The incidences of slot v by the slot of their other end (see byOther_).
    const int* byOtherOf(int v);
    std::vector<int> picked_;  ///< the incidences a chain step takes at one vertex (scratch)
    /// The starts labelled so far, found by their slot (or their number, outside the slots):
    /// their place in starts_ + 1, 0 for none.
    std::deque<Start> starts_;
    std::vector<int> startOfSlot_;
    /// Per slot, the counted searches from it not made yet (see expect()); the places in starts_
    /// of the starts given up, each with its room in the pool, for the next new starts.
    std::vector<int> searchesLeft_;
    std::vector<std::size_t> freeStarts_;
    std::unordered_map<int, int> startOutside_;
    /// The levels and lists of every start, one after another (2 * slots + 1 numbers a start).
    /// It grows with each new start, so a pointer into it holds only until the next start().
    std::vector<int, UninitialisedOnGrowth<int>> pool_;
};

/// Searches the shortest chains from s to t over edges 1..ne, processing at most nv entries of
/// the vertex list. Relabels gvesbut(1..ne); put(1..L, 1..K) hold the chains. With `kept`, the
/// labelling of an earlier search from the same start (over the same graph) is taken from it,
/// and a new start's labelling is kept there.
ButrimResult butrim(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, int t,
                    int mode = kButrimFirstLength, ButrimLabels* kept = nullptr);
/// The same with incidence lists built for this one search.
ButrimResult butrim(StructureContext& ctx, int nv, int ne, int s, int t, int mode = kButrimFirstLength);

/// put(p, c) of the path store (checked bounds).
inline i16 getput(const StructureContext& ctx, int p, int c) { return ctx.tmk.put(p, c); }
/// Stores put(p, c) = e; 999 with the overflow text when p > 100 or c > 1200, else 0.
int setput(StructureContext& ctx, int p, int c, int e);
/// The other end of an edge: 2 for end 1, otherwise 1.
inline int endver(int d) { return d == 1 ? 2 : 1; }

}  // namespace core
