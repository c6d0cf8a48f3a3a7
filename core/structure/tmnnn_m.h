// core/structure/tmnnn_m.h: tolerances of the technological dimensions from the dimension
// chains (maximum-minimum or probabilistic), the closing tolerances of the allowance chains,
// and the check of every chain against its closing tolerance.
#pragma once

#include "core/structure/row_scan.h"
#include "core/structure/structure_blocks.h"

#include <span>
#include <utility>
#include <vector>

namespace core {

/// Link coefficient of the probabilistic sum.
inline constexpr float kLinkLambda = 0.38f;
/// Marks of a dimension's state during the distribution.
inline constexpr float kUnconstrained = 77.0f;
inline constexpr float kGiven = 88.0f;
/// Closing coefficient of a chain summed by the maximum-minimum method.
inline constexpr float kMaxMinChain = -1.0f;

/// Index lists 1..n held one after another: list i is items[start[i] .. start[i + 1]), with the
/// coefficient of the chain matrix beside each item.
struct LinkLists {
    std::vector<int> start;  ///< n + 2 entries (start[0] unused)
    std::vector<int> items;
    std::vector<i16> coef;
    std::span<const int> operator[](std::size_t i) const
    {
        return {items.data() + start[i], std::size_t(start[i + 1] - start[i])};
    }
    std::span<const i16> coefs(std::size_t i) const
    {
        return {coef.data() + start[i], std::size_t(start[i + 1] - start[i])};
    }
};

/// The links of every chain (ascending technological dimension) and the chains of every
/// technological dimension (ascending chain) of the chain matrix, 1-based.
struct ChainLinks {
    LinkLists ofChain, ofDim;
};
ChainLinks chainLinks(const StructureContext& ctx);
/// Calls f(j, coefficient) for every link j of chain k in ascending j: from `links` where the
/// caller has them, else from row k of the chain matrix (its first `it` places).
template <class M, class F>
inline void forEachLinkOf(const ChainLinks* links, const M& tmr, long k, int it, F&& f)
{
    if (links) {
        const auto js = links->ofChain[std::size_t(k)];
        const auto cs = links->ofChain.coefs(std::size_t(k));
        for (std::size_t m = 0; m < js.size(); ++m) f(js[m], cs[m]);
    } else {
        forEachInRow(tmr, k, it, f);
    }
}

/// The numbers 0..n-1 put in with a key (never NaN), smallest key first, then smallest number: a
/// binary heap that keeps the place of each number. The key of a number is the one it was put
/// in with; to change it the number is taken out and put in again.
class SmallestFirst {
public:
    void reset(std::size_t n);
    bool empty() const { return heap_.empty(); }
    bool contains(int k) const { return at_[std::size_t(k)] >= 0; }
    int top() const { return heap_.front(); }
    void insert(int k, float key);
    void erase(int k);

private:
    bool before(int a, int b) const
    {
        const float ka = key_[std::size_t(a)], kb = key_[std::size_t(b)];
        return ka < kb || (!(kb < ka) && a < b);
    }
    void put(std::size_t at, int k);
    void up(std::size_t at);
    void down(std::size_t at);
    std::vector<int> heap_;
    std::vector<int> at_;  ///< per number: its place in heap_, -1 when not in it
    std::vector<float> key_;
};

/// The scale factors of tdnn02 kept across the choices of one tolerance calculation, over one
/// chain matrix (its ChainLinks) that does not change meanwhile. Each search answers what tdnn02
/// would answer at that moment (its result, kmin, and `kprcep` and `kpr` as a whole pass leaves
/// them), but sums again only the chains that changed(j) named since the previous search, and
/// takes again only the scale factors of the dimensions on a chain whose factor moved. What keeps
/// it valid: between two searches the caller names every dimension whose tolerance or state
/// (`texdop`, `lamn`) it changed; nothing else that tdnn02 reads (`tmr`, `zamdop`, `lams`,
/// `lami`, `kprcep`, `kpr`) changes in between. The first search is a whole pass.
class ScaleSearch {
public:
    ScaleSearch(StructureContext& ctx, const ChainLinks& links) : ctx_(ctx), links_(links) {}
    /// tdnn02 now: 1 when no chain has a free link to scale (or none gives a factor, E412),
    /// else 0 with kmin the chain of the smallest factor.
    int next(int& kmin);
    /// The tolerance or state of technological dimension j changed since the last search.
    void changed(int j);
    /// The dimensions whose scale factor `kpr` the last search took again (every one after the
    /// first); no other dimension's factor changed in it.
    const std::vector<int>& retaken() const { return retaken_; }

private:
    void sumChain(int k);
    StructureContext& ctx_;
    const ChainLinks& links_;
    bool started_ = false;
    int freeChains_ = 0;            ///< chains with a positive closing tolerance and a free link
    std::vector<char> free_;        ///< per chain: counted in freeChains_
    std::vector<float> factor_;     ///< per chain: its factor when free
    std::vector<char> dirtyChain_;  ///< per chain: to be summed at the next search
    std::vector<int> dirtyChains_, dirtyDims_;
    std::vector<char> dirtyDim_;  ///< per dimension: its factor to be taken again
    std::vector<int> retaken_;    ///< the dimensions whose factor the last search took again
    /// The free chains whose factor is below the search bound. A chain is taken out before its
    /// factor is summed again and put back with the new one.
    SmallestFirst order_;
};
/// The whole tolerance calculation of the current pass and direction.
void tmnnn(StructureContext& ctx);
/// Closing coefficient of chain k into lam(k) from the current tolerances; `links` (of the
/// current chain matrix) spares the scan of the chain's row.
void tdnn01(StructureContext& ctx, FixedArray<r32, 1, 400>& lam, int k, const ChainLinks* links = nullptr);
/// Scale factors of the chains and dimensions; 1 when no chain has a free link, else 0 with
/// kmin the chain of the smallest factor.
/// `links` (of the current chain matrix) spares the scan of the whole matrix.
int tdnn02(StructureContext& ctx, int& kmin, const ChainLinks* links = nullptr);
/// Chooses the tolerance of technological dimension inmin through chain kmin. `links` (of the
/// current chain matrix) spares the scan of the chain's row.
void tdnn03(StructureContext& ctx, int kmin, int inmin, const ChainLinks* links = nullptr);
/// Spreads the tolerance of runout i over the runouts of its operation and base.
void biensharing(StructureContext& ctx, int i);
/// Closing tolerances of the allowance chains and their link lists. `links` (of the current
/// chain matrix) spares the scan of each chain's row.
void tdnn05(StructureContext& ctx, const ChainLinks* links = nullptr);
/// The chain check: pass 0 before the distribution (given links only), 999 after it. `links`
/// (of the current chain matrix) spares the scan of each chain's row.
int tdnn06(StructureContext& ctx, int pass, const ChainLinks* links = nullptr);
/// Whether the text rformat(a, "F10.3", false, false) writes, cut to ten characters, is not
/// below that of b (compared as texts): the chain check's test of equality to three decimals.
bool writtenF103AtLeast(float a, float b);
/// 1 - POGR/100 and 1 + POGR/100.
float down_total_pogr(const StructureContext& ctx);
float up_total_pogr(const StructureContext& ctx);
/// Probabilistic sum of chain k with link tolerances |(a11(j) - a12(j)) tmr(k, j)|, j = 1..n;
/// 0 for a chain without links.
float get_gauss_sum_via_tmr_bo_ho(const StructureContext& ctx, int n, int k, const FixedArray<r32, 1, 8000>& a11,
                                  const FixedArray<r32, 1, 8000>& a12);
/// Debug listing of the chain matrix with the tolerances and nominals.
void tdnn04_print(StructureContext& ctx, const char* head);

}  // namespace core
