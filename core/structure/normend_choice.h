// core/structure/normend_choice.h: the choice of the next chain and component of the nominal
// calculation, kept in buckets so that a choice and the fixing of a dimension cost the
// non-zeros of the chain matrix they touch.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <span>
#include <utility>
#include <vector>

namespace core {

/// The choice of the next chain and component from the open counts and the fixed dimensions
/// alone (the values do not enter it). A chain is taken from those with the fewest open members,
/// a drawing chain before an allowance: among drawing chains of that count (the candidates) the
/// first whose last open member joins the drawing dimension's own two surfaces, else the last
/// one; among allowance chains the last later cut's, else the last one. A chain whose last open
/// member waits is passed over while waiting components are held back.
///
/// The chains are kept in buckets by kind and count of open members (bit sets over the chain
/// numbers, so that the first and the last of a bucket are found at once), and each chain's last
/// open member by a position in its member list that only moves down; fixing a dimension touches
/// only the chains that contain it.
///
/// `Chains` is the calculation's view of its chains: `it`; `membersOf(ch)` and `chainsOf(d)`
/// (increasing); `allowanceChain(ch)`, `laterCutChain(ch)`; `waits(d)` (a waiting component)
/// and `holdsWaiting()` (waiting components are held back); `regularDrawing(ch)` (the chain's
/// drawing dimension lies in the tables) and `joinsOwnSurfaces(ch, d)`.
template <class Chains>
class ChainChoice {
public:
    ChainChoice(const Chains& run, const std::vector<int>& open, const std::vector<char>& fixed)
        : run_(&run), it_(run.it), open_(open), fixed_(fixed), holdWaiting_(run.holdsWaiting())
    {
        int most = 0;
        for (int ch = 1; ch <= it_; ++ch) most = std::max(most, open_[std::size_t(ch)]);
        counts_ = std::size_t(most) + 1;
        words_ = std::size_t(it_) / 64 + 1;
        countWords_ = counts_ / 64 + 1;
        bits_.assign(kSets * counts_ * words_, 0);
        sizes_.assign(kSets * counts_, 0);
        irregular_.assign(counts_, 0);
        nonEmpty_.assign(2 * countWords_, 0);
        last_.assign(std::size_t(it_) + 1, -1);
        placed_.assign(std::size_t(it_) + 1, Placement{});
        kind_.assign(std::size_t(it_) + 1, 0);
        for (int ch = 1; ch <= it_; ++ch)
            kind_[std::size_t(ch)] = std::uint8_t((run_->allowanceChain(ch) ? kAllowanceKind : 0) |
                                                  (run_->laterCutChain(ch) ? kLaterCutKind : 0) |
                                                  (run_->regularDrawing(ch) ? kRegularKind : 0));
        for (int ch = 1; ch <= it_; ++ch) {
            const auto m = run_->membersOf(ch);
            int p = int(m.size()) - 1;
            while (p >= 0 && fixed_[std::size_t(m[std::size_t(p)])]) --p;
            last_[std::size_t(ch)] = p;
            place(ch);
        }
    }

    /// Dimension d fixed: one open member less in each of its chains.
    void fix(int d)
    {
        fixed_[std::size_t(d)] = 1;
        for (int ch : run_->chainsOf(d)) {
            unplace(ch);
            --open_[std::size_t(ch)];
            const auto m = run_->membersOf(ch);
            int& p = last_[std::size_t(ch)];
            while (p >= 0 && fixed_[std::size_t(m[std::size_t(p)])]) --p;
            place(ch);
        }
    }

    /// Dimension d started waiting, or the calculation started holding waiting components back:
    /// the choice as one made afresh would be. Only the chains whose last open member is d
    /// change, unless the holding back itself changed (then every chain is placed again).
    void startsWaiting(int d)
    {
        if (run_->holdsWaiting() != holdWaiting_) {
            holdingChanged();
            return;
        }
        for (int ch : run_->chainsOf(d)) {
            unplace(ch);
            place(ch);
        }
    }

    /// The calculation started or stopped holding waiting components back, or neither: the
    /// choice as one made afresh would be (where the holding back changed, every chain whose last
    /// open member waits placed again; nothing else a choice is made from changes with it).
    void holdingChanged()
    {
        const bool hold = run_->holdsWaiting();
        if (hold == holdWaiting_) return;
        holdWaiting_ = hold;
        // The holding back decides only where a chain with open members whose last open member
        // waits goes: the others stay where they are.
        for (int ch = 1; ch <= it_; ++ch) {
            if (open_[std::size_t(ch)] <= 0) continue;
            const int d = lastOpen(ch);
            if (d == 0 || !run_->waits(d)) continue;
            unplace(ch);
            place(ch);
        }
    }

    /// Dimension d, fixed in this choice, open again (the reverse of fix): one open member more
    /// in each of its chains, placed as the waiting components and their holding back stand.
    void unfix(int d)
    {
        fixed_[std::size_t(d)] = 0;
        for (int ch : run_->chainsOf(d)) {
            unplace(ch);
            ++open_[std::size_t(ch)];
            const auto m = run_->membersOf(ch);
            const int at = int(std::lower_bound(m.begin(), m.end(), d) - m.begin());
            int& p = last_[std::size_t(ch)];
            p = std::max(p, at);
            place(ch);
        }
        startsWaiting(d);
    }

    /// The open members of chain ch as the choice stands.
    int openOf(int ch) const { return open_[std::size_t(ch)]; }

    /// 1 found, 0 no chain left (or the single-dimension stop), -1 no component found. The
    /// drawing candidates go to `candidates` when it is given.
    int pick(std::nullptr_t, int& chosen, int& jComp) const
    {
        return pick(static_cast<std::vector<int>*>(nullptr), chosen, jComp);
    }
    /// The same with the candidates put into any list with clear(), resize(n) and [m] (each
    /// candidate converted to its elements).
    template <class Candidates>
    int pick(Candidates* candidates, int& chosen, int& jComp) const
    {
        const int minD = firstCount(kDrawing);
        const int minA = firstCount(kAllowance);  // 0 when no allowance chain is left to take
        const int bestD = minD != 0 ? minD : it_;
        if (minD == 0 && minA == 0) return 0;
        chosen = 0;
        jComp = 0;
        if (candidates) candidates->clear();
        // A drawing side whose smallest count equals `it` with no allowance chain left is
        // still taken: the iteration needs a chain and drawing candidates exist.
        if (minD != 0 && (bestD < it_ || (minA == 0 && it_ > 1))) {
            if (candidates) {
                candidates->resize(std::size_t(size(kDrawing, bestD)));  // the bucket's chains
                std::size_t at = 0;
                forEachIn(kDrawing, bestD, [&](int ch) {
                    (*candidates)[at++] = static_cast<std::remove_reference_t<decltype((*candidates)[0])>>(ch);
                    return true;
                });
            }
            if (irregular_[std::size_t(bestD)] > 0) {
                // A candidate without an open member or without a drawing dimension in the
                // tables: the candidates are gone through one by one.
                forEachIn(kDrawing, bestD, [&](int ch) {
                    const int d = lastOpen(ch);
                    if (d == 0) return true;
                    chosen = ch;
                    jComp = d;
                    return !run_->joinsOwnSurfaces(ch, d);
                });
            } else {
                chosen = size(kMatching, bestD) > 0 ? nextIn(kMatching, bestD, 0) : lastIn(kDrawing, bestD);
                jComp = lastOpen(chosen);
            }
        } else {
            if (it_ == 1) return 0;
            // The allowance chain, looked for only here: the last later cut's of the fewest
            // open members, else the last one (a bucket found not empty holds a chain).
            const int chA = minA == 0                   ? 0
                            : size(kLaterCut, minA) > 0 ? lastIn(kLaterCut, minA)
                                                        : lastIn(kAllowance, minA);
            chosen = chA;
            jComp = chA != 0 ? lastOpen(chA) : 0;
        }
        return jComp == 0 ? -1 : 1;
    }

private:
    /// The sets of each count: drawing chains, those of them whose last open member joins
    /// the drawing dimension's surfaces, allowance chains, those of them of a later cut.
    enum Set : std::size_t { kDrawing = 0, kMatching = 1, kAllowance = 2, kLaterCut = 3, kSets = 4 };

    /// The kind of each chain, which stays as it is: bits of an allowance, a later cut's
    /// allowance and a drawing chain whose drawing dimension lies in the tables.
    enum Kind : std::uint8_t { kAllowanceKind = 1, kLaterCutKind = 2, kRegularKind = 4 };

    struct Placement {
        int count = 0;  ///< the bucket, 0 when the chain is in none
        bool matching = false, irregular = false;
    };

    int lastOpen(int ch) const
    {
        const int p = last_[std::size_t(ch)];
        return p < 0 ? 0 : run_->membersOf(ch)[std::size_t(p)];
    }

    // Placing a chain into its buckets and taking it out are a few stores each, made in place at
    // every call (left to the compiler they were calls of their own, which cost about as much as
    // the placing: fixing a dimension places each of its chains again).
    [[gnu::always_inline]] void place(int ch)
    {
        Placement& pl = placed_[std::size_t(ch)];
        pl = Placement{};
        const int n = open_[std::size_t(ch)];
        if (n <= 0) return;
        const int d = lastOpen(ch);
        if (holdWaiting_ && d > 0 && run_->waits(d)) return;
        pl.count = n;
        const std::uint8_t kind = kind_[std::size_t(ch)];
        if (kind & kAllowanceKind) {
            add(kAllowance, n, ch);
            if (kind & kLaterCutKind) add(kLaterCut, n, ch);
            return;
        }
        add(kDrawing, n, ch);
        if (d == 0 || !(kind & kRegularKind)) {
            pl.irregular = true;
            ++irregular_[std::size_t(n)];
        } else if (run_->joinsOwnSurfaces(ch, d)) {
            pl.matching = true;
            add(kMatching, n, ch);
        }
    }

    [[gnu::always_inline]] void unplace(int ch)
    {
        const Placement pl = placed_[std::size_t(ch)];
        if (pl.count == 0) return;
        const std::uint8_t kind = kind_[std::size_t(ch)];
        if (kind & kAllowanceKind) {
            remove(kAllowance, pl.count, ch);
            if (kind & kLaterCutKind) remove(kLaterCut, pl.count, ch);
        } else {
            remove(kDrawing, pl.count, ch);
            if (pl.matching) remove(kMatching, pl.count, ch);
            if (pl.irregular) --irregular_[std::size_t(pl.count)];
        }
        placed_[std::size_t(ch)] = Placement{};
    }

    std::uint64_t* word(Set s, int n, int ch)
    {
        return &bits_[(std::size_t(s) * counts_ + std::size_t(n)) * words_ + std::size_t(ch) / 64];
    }
    const std::uint64_t* row(Set s, int n) const
    {
        return &bits_[(std::size_t(s) * counts_ + std::size_t(n)) * words_];
    }
    int size(Set s, int n) const { return sizes_[std::size_t(s) * counts_ + std::size_t(n)]; }
    /// The words of the counts whose drawing (0) or allowance (1) bucket is not empty.
    std::uint64_t* nonEmpty(Set s) { return &nonEmpty_[(s == kDrawing ? 0 : 1) * countWords_]; }

    void add(Set s, int n, int ch)
    {
        *word(s, n, ch) |= std::uint64_t{1} << (ch % 64);
        if (sizes_[std::size_t(s) * counts_ + std::size_t(n)]++ == 0 && (s == kDrawing || s == kAllowance))
            nonEmpty(s)[std::size_t(n) / 64] |= std::uint64_t{1} << (n % 64);
    }

    void remove(Set s, int n, int ch)
    {
        *word(s, n, ch) &= ~(std::uint64_t{1} << (ch % 64));
        if (--sizes_[std::size_t(s) * counts_ + std::size_t(n)] == 0 && (s == kDrawing || s == kAllowance))
            nonEmpty(s)[std::size_t(n) / 64] &= ~(std::uint64_t{1} << (n % 64));
    }

    /// The smallest count whose bucket of the kind is not empty; 0 when all are.
    int firstCount(Set s) const
    {
        const std::uint64_t* w = &nonEmpty_[(s == kDrawing ? 0 : 1) * countWords_];
        for (std::size_t i = 0; i < countWords_; ++i)
            if (w[i] != 0) return int(i * 64) + std::countr_zero(w[i]);
        return 0;
    }

    /// The first chain of a bucket above `after`; 0 when none.
    int nextIn(Set s, int n, int after) const
    {
        const std::uint64_t* w = row(s, n);
        std::size_t i = std::size_t(after + 1) / 64;
        if (i >= words_) return 0;
        std::uint64_t v = w[i] & (~std::uint64_t{0} << (std::size_t(after + 1) % 64));
        while (true) {
            if (v != 0) return int(i * 64) + std::countr_zero(v);
            if (++i == words_) return 0;
            v = w[i];
        }
    }

    /// Calls f(ch) for the chains of a bucket in increasing order while it returns true.
    template <class F>
    void forEachIn(Set s, int n, F&& f) const
    {
        const std::uint64_t* w = row(s, n);
        for (std::size_t i = 0; i < words_; ++i)
            for (std::uint64_t v = w[i]; v != 0; v &= v - 1)
                if (!f(int(i * 64) + std::countr_zero(v))) return;
    }

    /// The last chain of a bucket; 0 when it is empty.
    int lastIn(Set s, int n) const
    {
        const std::uint64_t* w = row(s, n);
        for (std::size_t i = words_; i-- > 0;)
            if (w[i] != 0) return int(i * 64) + 63 - std::countl_zero(w[i]);
        return 0;
    }

    const Chains* run_;  ///< a pointer, so that a kept copy can be assigned afresh
    int it_;
    std::vector<int> open_;
    std::vector<char> fixed_;
    bool holdWaiting_;
    std::size_t counts_ = 0, words_ = 0, countWords_ = 0;
    std::vector<std::uint64_t> bits_;
    std::vector<int> sizes_, irregular_;
    std::vector<std::uint64_t> nonEmpty_;
    std::vector<int> last_;  ///< position of each chain's last open member in its list, -1 none
    std::vector<Placement> placed_;
    std::vector<std::uint8_t> kind_;  ///< by chain, its Kind bits
};

/// One step of the choice: the dimension fixed and the chain it was chosen from (0 for the
/// first step, the component being settled).
struct ChoiceStep {
    int chosen = 0, d = 0;
    bool operator==(const ChoiceStep&) const = default;
};

/// The order in which the choice goes on to fix every dimension once a component is fixed,
/// kept while the calculation follows it: after it fixes that component and then the one the
/// choice picks next, the order from there is the rest of the kept one (the choice depends on
/// the fixed dimensions alone), so it is followed on instead of being played out again.
///
/// The order is played out only as far as it is asked for (`size`, `close`, and the steps the
/// calculation fixes): its copy of the choice stands after the last step played, and goes on
/// from there when more is asked. What keeps it valid: the calculation reports each dimension it
/// fixes in the choice it follows (`fixed`) and a choice made afresh or a component that starts
/// waiting (`reset`); the order is played out again whenever the state asked about is not the
/// one the kept order reached.
template <class Chains>
class ChoiceOrder {
public:
    /// The order from `choice` (the choice the calculation follows, d still open there) once d
    /// is fixed: d first, then each dimension the choice picks, with its chain, played as far as
    /// it is asked for. The view stays valid until the order is next asked to follow or reset.
    ChoiceOrder& follow(const Chains& run, const ChainChoice<Chains>& choice, int d)
    {
        run_ = &run;
        if ((!kept_ || !known(0) || steps_[at_].d != d) && !followAfterWait(d)) restart(choice, d);
        steps_[at_].chosen = 0;  // the component settled, not a pick
        return *this;
    }

    /// The whole order from `choice` once d is fixed (see follow).
    std::span<const ChoiceStep> from(const Chains& run, const ChainChoice<Chains>& choice, int d)
    {
        follow(run, choice, d);
        while (more()) {
        }
        return std::span<const ChoiceStep>(steps_).subspan(at_);
    }

    /// The steps played so far from the one followed, and step k of them.
    std::size_t size() const { return steps_.size() - at_; }
    const ChoiceStep& operator[](std::size_t k) const { return steps_[at_ + k]; }
    /// The step (of those played, from the one followed) that fixes d; -1 when none does.
    int position(int d) const
    {
        const int p = position_[std::size_t(d)];
        return p >= int(at_) ? p - int(at_) : -1;
    }
    /// The first step (of those played, from the one after the followed one) chosen from chain
    /// ch, and the next one chosen from the chain of step k; -1 when none.
    int firstFrom(int ch) const
    {
        int p = first_[std::size_t(ch)];
        while (p >= 0 && p <= int(at_)) p = next_[std::size_t(p)];
        return p < 0 ? -1 : p - int(at_);
    }
    int nextFrom(std::size_t k) const
    {
        const int p = next_[at_ + k];
        return p < 0 ? -1 : p - int(at_);
    }
    /// Plays on until no member of chain ch is left open, or the order ends: every step that
    /// fixes a member of ch, and every step chosen from ch (a chain is chosen for an open
    /// member), is then among those played.
    void close(int ch)
    {
        while (work_->openOf(ch) > 0 && more()) {
        }
    }

    /// The calculation fixed d in the choice it follows.
    void fixed(int d)
    {
        if (wait_.valid && !fixedAfterWait(d)) wait_.valid = false;
        if (kept_ && known(0) && steps_[at_].d == d)
            ++at_;
        else
            kept_ = false;
    }

    /// The calculation let the component d wait instead of fixing it (and told the choice it
    /// follows so). Where the kept order is the one from d, it is kept aside: the order from the
    /// next component is mostly the same steps without d (see Waiting).
    void waits(int d)
    {
        wait_.valid = kept_ && known(0) && steps_[at_].d == d;
        wait_.d = d;
        wait_.r = at_;
        kept_ = false;
    }

    /// The calculation follows a choice made afresh.
    void reset()
    {
        kept_ = false;
        wait_.valid = false;
    }

    /// How many orders were taken over from the one kept aside at a wait (for the tests).
    long followedAfterWait() const { return followedAfterWait_; }

    /// The steps played out on a copy of `choice`.
    static std::vector<ChoiceStep> playOut(const Chains& run, ChainChoice<Chains> choice, int d)
    {
        std::vector<ChoiceStep> steps;
        playOutInto(steps, run, choice, d);
        return steps;
    }

    /// The steps played out on `choice` itself (which ends with every step fixed) into `steps`.
    static void playOutInto(std::vector<ChoiceStep>& steps, const Chains& run, ChainChoice<Chains>& choice, int d)
    {
        steps.clear();
        steps.reserve(std::size_t(run.it) + 1);
        steps.push_back({0, d});
        choice.fix(d);
        for (int guard = 0; guard < run.it; ++guard) {
            int chosen = 0, next = 0;
            if (choice.pick(nullptr, chosen, next) <= 0) break;
            steps.push_back({chosen, next});
            choice.fix(next);
        }
    }

private:
    /// A new order from `choice` once d is fixed: its first step only.
    void restart(const ChainChoice<Chains>& choice, int d)
    {
        const auto n = std::size_t(run_->it) + 1;
        if (position_.size() != n) position_.assign(n, -1);
        for (const ChoiceStep& step : steps_) position_[std::size_t(step.d)] = -1;
        // Every chain's list anew (a followed step's chain is no longer in its step).
        first_.assign(n, -1);
        last_.assign(n, -1);
        steps_.clear();
        next_.clear();
        work_ = choice;  // assigned into the kept copy: its buffers are reused
        wait_.valid = false;
        append({0, d});
        picks_ = 0;
        ended_ = false;
        at_ = 0;
        kept_ = true;
    }

    void append(ChoiceStep step)
    {
        const int p = int(steps_.size());
        position_[std::size_t(step.d)] = p;
        int& last = last_[std::size_t(step.chosen)];
        (last < 0 ? first_[std::size_t(step.chosen)] : next_[std::size_t(last)]) = p;
        last = p;
        next_.push_back(-1);
        steps_.push_back(step);
        work_->fix(step.d);
    }

    /// One step more (as many picks as there are dimensions at most); false when the order ends.
    bool more()
    {
        if (ended_) return false;
        int chosen = 0, next = 0;
        if (picks_ == run_->it || work_->pick(nullptr, chosen, next) <= 0) {
            ended_ = true;
            return false;
        }
        ++picks_;
        append({chosen, next});
        return true;
    }

    /// A component w that waits instead of being fixed: the kept order R was played from the
    /// state S with w fixed first (A_k: S with the steps R[0..k] fixed, R[0] = w), while the
    /// calculation goes on from S with w open and waiting (B_k: the same with w open). The two
    /// states differ only in w's chains: where A_k takes one (it has open members besides w and
    /// its last open one does not wait), B_k counts it one more, or (its last open member is w)
    /// passes it over; where A_k passes one over (none open besides w, or its last open member
    /// waits), so does B_k. A chain is picked from the fewest open members of its kind, so one
    /// counted more in B_k lands above the buckets the pick reads; one taken out of them (not the
    /// picked chain X) leaves X the first matching, the last and the last later cut's it was, and
    /// the fewest the same. So while no step of R after w is picked from a chain of w, the choice
    /// picks the same in B as in A.
    ///
    /// While the calculation fixes R[1], R[2], ... (`fixed`; wait_.r the last of them), the order
    /// from the next one is the rest of R as far as that holds at every step played; the copy at
    /// the end of R then has w opened again (ChainChoice::unfix) and plays on as B. Where a step
    /// is picked from a chain of w, the order is played out afresh.
    struct Waiting {
        bool valid = false;
        int d = 0;          ///< w
        std::size_t r = 0;  ///< the last step of R the calculation has fixed (w's own at first)
    };

    /// Step r + 1 of the order kept aside at a wait is played and fixes d.
    bool nextAfterWait(int d)
    {
        const std::size_t k = wait_.r + 1;
        while (k >= steps_.size())
            if (!more()) return false;
        return steps_[k].d == d;
    }

    bool fixedAfterWait(int d)
    {
        if (!nextAfterWait(d)) return false;
        ++wait_.r;
        return true;
    }

    /// The order from B once d is fixed, taken over from the one kept aside; false when it
    /// cannot be shown to be the same (it is then played out afresh).
    bool followAfterWait(int d)
    {
        if (!wait_.valid) return false;
        wait_.valid = false;
        if (!nextAfterWait(d)) return false;
        // Step k of R (picked in A) is picked in B too while its chain is not one of w's: none of
        // w's chains may have a step after the one followed, which the last step of each chain's
        // list tells (the steps after the followed one keep the chain they were picked from; only
        // a followed step is marked as picked from none).
        const std::size_t first = wait_.r + 1;
        for (int ch : run_->chainsOf(wait_.d))
            if (last_[std::size_t(ch)] > int(first)) return false;
        work_->unfix(wait_.d);
        at_ = first;
        ended_ = false;
        kept_ = true;
        ++followedAfterWait_;
        return true;
    }

    /// Whether step k from the one followed is played (playing on to it as needed).
    bool known(std::size_t k)
    {
        while (at_ + k >= steps_.size())
            if (!more()) return false;
        return true;
    }

    const Chains* run_ = nullptr;
    std::optional<ChainChoice<Chains>> work_;  ///< the copy the order is played on, after its last step
    std::vector<ChoiceStep> steps_;
    std::vector<int> position_;  ///< by dimension, its step in steps_; -1 outside them
    /// The steps chosen from each chain, as a list through next_ (by step) from first_ to last_
    /// (by chain; -1 none), in the order played. The first step of an order is in chain 0's.
    std::vector<int> first_, last_, next_;
    std::size_t at_ = 0;  ///< the steps the calculation has fixed since they were played out
    int picks_ = 0;       ///< the picks played since the first step
    bool ended_ = false;  ///< the choice picks no more
    bool kept_ = false;
    Waiting wait_;  ///< the order kept aside at a wait, valid while the calculation follows it
    long followedAfterWait_ = 0;
};

/// A whole order given as its steps, with the step of each dimension: what FinalShifts walks
/// over when no kept order is at hand.
class StepList {
public:
    StepList(int it, std::span<const ChoiceStep> steps)
        : steps_(steps), position_(std::size_t(it) + 1, -1), first_(std::size_t(it) + 1, -1), next_(steps.size(), -1)
    {
        for (std::size_t k = steps.size(); k-- > 0;) {
            position_[std::size_t(steps[k].d)] = int(k);
            if (k == 0) break;  // the first step is chosen from none
            int& first = first_[std::size_t(steps[k].chosen)];
            next_[k] = first;
            first = int(k);
        }
    }
    std::size_t size() const { return steps_.size(); }
    const ChoiceStep& operator[](std::size_t k) const { return steps_[k]; }
    int position(int d) const { return position_[std::size_t(d)]; }
    int firstFrom(int ch) const { return first_[std::size_t(ch)]; }
    int nextFrom(std::size_t k) const { return next_[k]; }
    void close(int) const {}

private:
    std::span<const ChoiceStep> steps_;
    std::vector<int> position_, first_, next_;
};

/// Where each chain's closing link ends when the first step's dimension moves by x and every
/// later step's dimension takes up, unrounded, the shift of the chain it is chosen from (which
/// moves its other chains in turn): base + gain x per chain.
struct FinalShift {
    std::vector<float> base, gain;  ///< by chain, 1..it
    /// The chains the first dimension moves (a gain other than zero was added to them), in
    /// increasing order: every other chain's gain is zero. `base` holds only for these.
    std::vector<int> moved;
};

/// The final shifts along `steps` (a choice's order, its first step the dimension that moves)
/// from the shifts `start` (chain 1 first, `it` of them), summed step after step in the order of the steps,
/// as playing the steps out one by one sums them, but only where the result is read: the gains
/// wherever they are not zero (a zero added could only turn a zero's sign, which no reader tells
/// apart), and the bases of the moved chains, with every step that adds to them before they are
/// read, found backwards from the moved chains (a step's shift is the base of its chain at that
/// step). `Chains`: `it`, `membersOf(ch)`, `chainsOf(d)` and `coefficientsOf(d)` (the sign of d
/// in each of its chains), and `coefficientIn(ch, d)` (d's coefficient in chain ch, which holds it).
///
/// Only the steps up to the last that fixes a member of a moved chain are gone through: a later
/// step is chosen from a chain with no open member left among the moved ones (a chain is chosen
/// for an open member), so its chain's gain is zero and it adds nothing; a kept order is played
/// only that far (`ChoiceOrder::close`).
template <class Chains>
class FinalShifts {
public:
    /// The final shifts along a whole order, held in this working space until the next call.
    const FinalShift& along(const Chains& run, std::span<const ChoiceStep> steps, const float* start)
    {
        StepList list(run.it, steps);
        return walk(run, list, start);
    }
    /// The same along the order a ChoiceOrder follows, played as far as it is needed.
    const FinalShift& along(const Chains& run, ChoiceOrder<Chains>& order, const float* start)
    {
        return walk(run, order, start);
    }

private:
    /// `Steps`: `size()` and `operator[]` (the steps known), `position(d)` (the step that fixes
    /// d, -1 none known) and `close(ch)` (every step that fixes a member of ch made known).
    template <class Steps>
    const FinalShift& walk(const Chains& run, Steps& steps, const float* start)
    {
        const auto n = std::size_t(run.it) + 1;
        FinalShift& f = f_;
        // The working space is kept between calls; what keeps it valid: the gains are zero
        // outside the moved chains of the last call (those are cleared here), the bases of a
        // chain stand for this call only where its stamp is this call's (else start holds), and
        // readAt_ is -1 outside the chains the last call read (cleared here); a dimension's step
        // is needed in this call only where its stamp is this call's.
        if (f.gain.size() != n) {
            f.gain.assign(n, 0.0f);
            f.base.assign(n, 0.0f);
            stamp_.assign(n, 0);
            needed_.assign(n, 0);
            moved_.assign(n, 0);
            readAt_.assign(n, -1);
            readChains_.assign(n, 0);
            call_ = 0;
        } else {
            for (int ch : f.moved) {
                f.gain[std::size_t(ch)] = 0.0f;
                moved_[std::size_t(ch)] = 0;
            }
            for (std::size_t i = 0; i < readCount_; ++i) readAt_[std::size_t(readChains_[i])] = -1;
        }
        f.moved.clear();
        readCount_ = 0;
        if (++call_ == 0) {  // the stamps wrapped: none may pass for this call's
            std::fill(stamp_.begin(), stamp_.end(), 0);
            std::fill(needed_.begin(), needed_.end(), 0);
            call_ = 1;
        }
        // The base of chain ch as summed so far in this call (start + every addition).
        auto base = [&](std::size_t ch) -> float& {
            if (stamp_[ch] != call_) {
                stamp_[ch] = call_;
                f.base[ch] = start[ch - 1];
            }
            return f.base[ch];
        };
        if (steps.size() == 0) return f;
        // The sign of each later step's dimension in the chain it is chosen from (which holds it).
        auto sign = [&](const ChoiceStep& step) { return run.coefficientIn(step.chosen, step.d) < 0 ? -1.0f : 1.0f; };
        // The gains, forward over the steps chosen from a moved chain, latest first: a chain's
        // gain is zero until it is moved, so a step chosen from it before then adds nothing.
        // Every addition to a chain comes from a step before the one read, so the steps are
        // taken in their order, each once (it is chosen from one chain).
        auto add = [&](const ChoiceStep step, std::size_t k, float gain) {  // a copy: close() may play on
            const auto chains = run.chainsOf(step.d);
            const auto coefficients = run.coefficientsOf(step.d);
            for (std::size_t i = 0; i < chains.size(); ++i) {
                const auto ch = std::size_t(chains[i]);
                f.gain[ch] += (coefficients[i] > 0 ? 1.0f : -1.0f) * gain;
                if (moved_[ch]) continue;
                moved_[ch] = 1;
                f.moved.push_back(chains[i]);
                steps.close(chains[i]);
                for (int p = steps.firstFrom(chains[i]); p >= 0; p = steps.nextFrom(std::size_t(p)))
                    if (std::size_t(p) > k) setBit(later_, std::size_t(p));
            }
        };
        // The steps still to take, by bit: each is set once (a step is chosen from one chain) and
        // after the step being taken, so they are taken in their order by the lowest bit left; all
        // are cleared as they are taken.
        add(steps[0], 0, 1.0f);
        for (std::size_t w = 0; w < later_.size(); ++w)
            while (later_[w] != 0) {
                const std::size_t k = w * 64 + std::size_t(std::countr_zero(later_[w]));
                later_[w] &= later_[w] - 1;
                const ChoiceStep step = steps[k];
                if (f.gain[std::size_t(step.chosen)] == 0.0f) continue;
                add(step, k, -sign(step) * f.gain[std::size_t(step.chosen)]);
            }
        std::sort(f.moved.begin(), f.moved.end());
        // The steps the bases of the moved chains take in, backwards: a chain read at step t
        // takes in every step before t that fixes one of its members, and each of those reads
        // its own chain at that step. Latest reads first, so each chain is gone through once,
        // at its latest read. Each member d of a chain ch so gone through, fixed at a step k
        // before the read, is one addition to the base of ch: ch in the list of step k (takenIn_
        // through takenHead_, the steps that have one marked in takenSteps_).
        takenIn_.clear();
        // The moved chains are read at the end, in decreasing order; every other read is of the
        // chain a step k is chosen from, at k (one chain per step), set in reads_ by its step and
        // taken latest first by the highest bit left (each read sets only steps before the one
        // being gone through); all bits are cleared as they are taken.
        const int end = int(steps.size());
        auto read = [&](int ch, int at) {
            int& r = readAt_[std::size_t(ch)];
            if (at <= r) return;
            if (r < 0) readChains_[readCount_++] = ch;  // each chain once: it holds them all
            r = at;
            if (at < end) setBit(reads_, std::size_t(at));
        };
        // Made in place at both its calls: a chain has few members, and the call's saving and
        // restoring of registers cost more than going through them (left to the compiler, it was
        // a call of its own).
        auto goThrough = [&](int ch, int at) __attribute__((always_inline))
        {
            for (int d : run.membersOf(ch)) {
                const int k = steps.position(d);
                if (k < 0 || k >= at) continue;
                if (std::size_t(k) >= takenHead_.size()) takenHead_.resize(std::size_t(k) + 1, -1);
                int& head = takenHead_[std::size_t(k)];
                if (head < 0) setBit(takenSteps_, std::size_t(k));
                takenIn_.push_back({ch, head});
                head = int(takenIn_.size()) - 1;
                if (needed_[std::size_t(d)] == call_) continue;
                needed_[std::size_t(d)] = call_;
                if (k > 0) read(steps[std::size_t(k)].chosen, k);
            }
        };
        for (int ch : f.moved) read(ch, end);
        for (auto ch = f.moved.rbegin(); ch != f.moved.rend(); ++ch) goThrough(*ch, end);
        for (std::size_t w = reads_.size(); w-- > 0;)
            while (reads_[w] != 0) {
                const int at = int(w * 64) + 63 - std::countl_zero(reads_[w]);
                reads_[w] &= ~(std::uint64_t{1} << (std::size_t(at) % 64));
                const int ch = steps[std::size_t(at)].chosen;
                if (at < readAt_[std::size_t(ch)]) continue;
                goThrough(ch, at);
            }
        // The bases, forward over the steps they take in: each step's shift (its chain's base
        // before the step) added to the chains read after it, which are those that take it in
        // (what a chain would take in at or after its last read, or where it is never read,
        // nothing reads).
        // The steps in their order, each with its chains in any order: the chains of one step
        // are distinct, each takes the step's one shift, and a chain takes its steps in their
        // order. The lists and bits are cleared as they are taken.
        for (std::size_t w = 0; w < takenSteps_.size(); ++w)
            while (takenSteps_[w] != 0) {
                const std::size_t k = w * 64 + std::size_t(std::countr_zero(takenSteps_[w]));
                takenSteps_[w] &= takenSteps_[w] - 1;
                const ChoiceStep& step = steps[k];
                const float b = k == 0 ? 0.0f : -sign(step) * base(std::size_t(step.chosen));
                int& head = takenHead_[k];
                for (int e = head; e >= 0; e = takenIn_[std::size_t(e)].next) {
                    const auto ch = std::size_t(takenIn_[std::size_t(e)].chain);
                    base(ch) += (run.coefficientIn(int(ch), step.d) > 0 ? 1.0f : -1.0f) * b;
                }
                head = -1;
            }
        for (int ch : f.moved) base(std::size_t(ch));  // a moved chain nothing added to keeps its start
        return f;
    }

    static void setBit(std::vector<std::uint64_t>& bits, std::size_t k)
    {
        if (k / 64 >= bits.size()) bits.resize(k / 64 + 1, 0);
        bits[k / 64] |= std::uint64_t{1} << (k % 64);
    }

    FinalShift f_;
    std::vector<char> moved_;
    std::vector<int> readAt_;
    std::vector<int> readChains_;  ///< the chains read, the first readCount_ of them
    std::size_t readCount_ = 0;
    /// By step, a bit each: the steps still to take for the gains, the reads still to go through
    /// for the bases; all zeros outside a call.
    std::vector<std::uint64_t> later_, reads_;
    /// The chains that take in each step, as lists from takenHead_ (by step, -1 none) through
    /// takenIn_, and the steps with a list as bits; all empty (-1, zeros) outside a call.
    struct Taken {
        int chain, next;
    };
    std::vector<Taken> takenIn_;
    std::vector<int> takenHead_;
    std::vector<std::uint64_t> takenSteps_;
    std::vector<unsigned> stamp_, needed_;
    unsigned call_ = 0;
};

}  // namespace core
