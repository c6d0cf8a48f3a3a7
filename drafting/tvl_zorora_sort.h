// drafting/tvl_zorora_sort.h: ordering of the drafting board's pairs (by the contour descriptions of
// the options page or by increasing surface number), the reader of a contour description, and the
// geometry of node pairs (link, direction and contact types) that the builder and the mouse use.
#pragma once

#include "drafting/tvl_zorora.h"

#include <string>
#include <string_view>

namespace tvl {

enum class TNodesLinkType { nltLeft = 0, nltRight = 1, nltUp = 2, nltDown = 3, nltERROR = 4 };
enum class TNodesPairContactType90 {
    npctABBC = 0,
    npctABCB = 1,
    npctBABC = 2,
    npctBACB = 3,
    npctOnOneAxe = 4,
    npctTtype12 = 5,
    npctTtype21 = 6,
    npctNoContact90 = 7,
    npctNoContact180 = 8,
    npctUnknown = 9
};

/// Orders the pairs; returns the number ordered (0 on failure) and leaves the work arrays of
/// model.sort filled. With showWarning the sort's own early warnings are shown and collected
/// texts end it with 0; without it they go to the board's warning label.
int SortAllNodes(TZororaModel& model, int NodesSortMode, bool ShowWarning);

/// Reads one contour description into model.sort.ctrIndArr as contour k; c on success, 0 on failure.
int _GetContourArr(TZororaModel& model, std::string_view text, int k);

/// Shows each non-empty sort text as a warning; true when any was shown.
bool _ShowSortErrorMessage(TZororaModel& model);
/// Puts the sort texts on the board's warning label (show) or clears it.
void SetWarningOnZorora(TZororaModel& model, bool show);

/// Keys[i] := i, then a stable bubble sort of A[1..Size] by pure surface number.
void BubbleSortIviaCONE(std::array<std::int32_t, maxNodesPairCount + 1>& A,
                        std::array<std::int32_t, maxNodesPairCount + 1>& Keys, int Size);

// --- geometry of pairs ---------------------------------------------------------------------------
TNodesLinkType GetNodesLinkType(const TNodesLink& pair);
/// 1 horizontal, 0 vertical (or slanted), -1 zero length.
int GetIntNodesDir(const TNodesLink& pair);
/// "1" horizontal, " " vertical or slanted, "*" zero length.
std::string GetNodesDirChar(const TNodesLink& pair);
TNodesLinkType _changeNLT(TNodesLinkType nlt);
void _swapNodePair(TNodesLink& pair);
void _swapAxeNodePairLeftOrDown(TNodesLink& pair);
void _swapSurfNodePairRightorUp(TNodesLink& pair);
TNodesPairContactType90 GetNodesPairContactType90(const TNodesLink& A, const TNodesLink& B, bool NoValidOnOneLine);
/// Orients two touching pairs into a chain joined at A.P2 = B.P1; false (nothing changed) otherwise.
bool SwapNodesPair(TNodesLink& A, TNodesLink& B, bool FixNodePair1);
/// The diagonal between the free ends of two cone legs sharing a node; nothing without a shared node.
std::optional<TNodesLink> GetNodePairsDiag(const TNodesLink& a, const TNodesLink& b);

}  // namespace tvl
