// core/structure/cntrlchains.h: the chain of a dimension that is not made directly: the path
// between its two vertices in the tree of technological dimensions (`lg`), found by a
// depth-first search that tries vertices in ascending order, with the sign of every link.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Link list of a chain: entry 1 the closing link, entries 2..iss the technological dimensions.
using ChainList = FixedArray<i16, 1, 401>;

/// `iss` on entry that selects the control mode (signed links, closing link left as set).
inline constexpr int kControlMode = 500;

/// The path from q to p over lg, with n technological dimensions (vertices 1..n+1). Results:
/// msu, iss (links + 1; 0 when no path) and wtmr (+1/-1 per dimension on it, entries 1..n).
void make_cep(StructureContext& ctx, int chain, int p, int q, ChainList& msu, int& iss, int n);
/// make_cep for the chains of one pass over the closing links, each after a list msu all 0 (what
/// a fill of msu with 0 before each search gives), without clearing the whole list and work row
/// every time: after the first search (which clears both whole), only the entries the last
/// search wrote are cleared, msu(1..the deepest step it took) and wtmr at the links of its path.
/// What keeps it valid: between its searches nothing writes msu (the last path is read from it),
/// and nothing writes wtmr but to set entries 0 (as udbienfromonechain does); the same msu and n
/// for all of them (another list or n clears whole again). Not the control mode.
class ChainSearches {
public:
    void search(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n);

private:
    bool started_ = false;
    int n_ = 0;
    const ChainList* msu_ = nullptr;
    int msuEnd_ = 0;   ///< msu(1..msuEnd_) written by the last search
    int pathEnd_ = 0;  ///< its path: msu(2..pathEnd_), the links whose entries of wtmr it set
};
/// The same search for the ring records; clears wtmr(1..400).
void make_cep_k(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n);
/// The vertex of surface s current after the first k technological dimensions: its machined
/// version if one of them machines it, else its base version; 0 when none names it.
int kkvers(const StructureContext& ctx, int k, int s);
/// The chain of control-card dimension k (control mode; T331 when none); in a runout pass its
/// runout pairs are taken out.
void make_cntrlcep(StructureContext& ctx, int k, int& iss, ChainList& msu);

}  // namespace core
