// drafting/tvl_zorora_sort.cpp: ordering of the board's pairs and the geometry of node pairs.
#include "drafting/tvl_zorora_sort.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <cstdlib>

namespace tvl {

namespace {

/// The absolute value of an entry, 10000 when it is not a number.
std::int32_t entryValue(std::string_view entry)
{
    // The sign is dropped, so -12 counts as 12. Since 10000 also stands for no number, an entry of
    // 10000 is rejected as well.
    const auto v = readInt32(entry);
    if (!v) return MAX_NOVALUE;
    return static_cast<std::int32_t>(std::llabs(static_cast<long long>(*v)));
}

bool inList(const std::array<std::int32_t, maxNodesPairCount + 1>& arr, int count, std::int32_t v)
{
    // Slot 0 is not searched; the lists of the sort state start at 1.
    for (int i = 1; i <= count; ++i)
        if (arr[i] == v) return true;
    return false;
}

}  // namespace

// Parses one contour description and appends its new numbers to the list shared by all contours,
// so the main contour has to be read first. Returns 1 plus the count of numbers added, or 0 after
// storing an error text; numbers appended before the error stay in the list.
int _GetContourArr(TZororaModel& model, std::string_view text, int k)
{
    TZororaSortState& st = model.sort;
    std::string s;
    for (char ch : text)
        if (ch != '[' && ch != ']' && ch != '(' && ch != ')') s += ch;
    // The added comma ends the last entry, so the loops below can rely on a comma after each one.
    s += ',';
    // A starred entry is removed with its comma: 5,*7,8, becomes 5,8, before any number is read.
    for (auto star = s.find('*'); star != std::string::npos; star = s.find('*')) {
        const auto comma = s.find(',', star);
        s.erase(star, comma == std::string::npos ? std::string::npos : comma - star + 1);
    }
    const auto firstComma = s.find(',');
    // The first entry serves as the contour's axis and is stored only when a number already known
    // turns up.
    const std::int32_t axis = entryValue(s.substr(0, firstComma == std::string::npos ? s.size() : firstComma));
    st.SubContourAxeFirstLastMainSurfs[k][2] = 0;
    st.SubContourAxeFirstLastMainSurfs[k][3] = 0;
    int c = 1;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const auto comma = s.find(',', pos);
        if (comma == std::string::npos) break;
        const std::string_view entry = tvl::trimWhitespace(std::string_view(s).substr(pos, comma - pos));
        // An empty entry ends the reading: of 5,,6 just the 5 is taken.
        if (entry.empty()) break;
        const std::int32_t v = entryValue(entry);
        if (v == MAX_NOVALUE) {
            st.errorMSGCTR = "Контур детали, заданный на вкладке <Параметры Норлит ВХ>, неверен:\r" + s.substr(pos);
            return 0;
        }
        // A known number is where this contour meets an earlier one. After main contour 1,2,3,4
        // the sub-contour 10,2,11,3 adds 10 and 11, stores axis 10, first meeting surface 2 (c is
        // 2) and last meeting surface 3 (c is 3), and returns 3. Later meetings overwrite slot 3.
        if (!inList(st.ctrIndArr, st.ctrCount, v)) {
            if (st.ctrCount >= maxNodesPairCount) {
                // More numbers than the board can hold: the description cannot match the board.
                st.errorMSGCTR = "Контур детали, заданный на вкладке <Параметры Норлит ВХ>, неверен:\r" + s.substr(pos);
                return 0;
            }
            st.ctrIndArr[++st.ctrCount] = v;
            ++c;
        } else {
            st.SubContourAxeFirstLastMainSurfs[k][1] = axis;
            if (c == 2)
                st.SubContourAxeFirstLastMainSurfs[k][2] = v;
            else if (c > 2)
                st.SubContourAxeFirstLastMainSurfs[k][3] = v;
        }
        pos = comma + 1;
    }
    return c;
}

void BubbleSortIviaCONE(std::array<std::int32_t, maxNodesPairCount + 1>& A,
                        std::array<std::int32_t, maxNodesPairCount + 1>& Keys, int Size)
{
    // Keys begin as their own positions and follow every swap, so afterwards Keys[i] tells where
    // A[i] came from. If the pure numbers of 7,3,5 order as the numbers do, the result is A 3,5,7
    // and Keys 2,3,1.
    for (int i = 1; i <= Size; ++i) Keys[i] = i;
    for (int pass = 1; pass < Size; ++pass) {
        bool swapped = false;
        for (int i = 1; i <= Size - pass; ++i) {
            // The strict comparison leaves equal numbers in their board order.
            if (GetPuresurfID(A[i]) > GetPuresurfID(A[i + 1])) {
                std::swap(A[i], A[i + 1]);
                std::swap(Keys[i], Keys[i + 1]);
                swapped = true;
            }
        }
        // A pass without a swap means the order is complete.
        if (!swapped) break;
    }
}

bool _ShowSortErrorMessage(TZororaModel& model)
{
    bool any = false;
    // Shows whichever texts the last sort stored, each in its own warning, without clearing them;
    // the next sort does that.
    for (const std::string* t : {&model.sort.errorMSGLEN, &model.sort.errorMSGCTR, &model.sort.errorMSGKUL}) {
        if (t->empty()) continue;
        model.host().warning(kZororaCaption, *t);
        any = true;
    }
    return any;
}

void SetWarningOnZorora(TZororaModel& model, bool show)
{
    const TZororaSortState& st = model.sort;
    if (!show) {
        model.host().showBoardWarning({});
        return;
    }
    std::string s;
    if (!st.errorMSGCTR.empty()) s += st.errorMSGCTR + "\r\n";
    if (!st.errorMSGKUL.empty()) s += st.errorMSGKUL + "\r\n";
    s += st.errorMSGLEN;
    // With show set but no stored text, the label stays as it was; clearing it takes a call with
    // show false.
    if (!s.empty()) model.host().showBoardWarning(s);
}

// Fills keyIndArr so that position i of the order holds a board index, and returns how many
// positions are in use, 0 when sorting was refused or the board is empty. Auto numbering orders by
// surface number; contour mode follows the descriptions in the options. Error texts stay in the
// sort state for the caller.
int SortAllNodes(TZororaModel& model, int NodesSortMode, bool ShowWarning)
{
    TZororaSortState& st = model.sort;
    // All results are cleared first, so an early return does not leave the previous order in
    // keyIndArr.
    st.errorMSGLEN.clear();
    st.errorMSGCTR.clear();
    st.errorMSGKUL.clear();
    st.keyIndArr.fill(0);
    st.ctrIndArr.fill(0);
    st.errNodes.fill(0);
    st.ctrCount = 0;

    // Used pairs may have gaps: with 1, 2 and 5 in use, inodes is 3 and lastUsed is 5, which is
    // why later searches run to lastUsed.
    int lastUsed = 0, inodes = 0;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (IsNodeEmpty(model.AllNodesPair[i])) {
            st.Surf_ID_Arr[i] = MAX_NOVALUE;
            continue;
        }
        std::int32_t v = MAX_NOVALUE;
        // A missing edit and a text that is no number count alike, and one such pair stops the
        // whole sort. The warning appears only if an earlier pair did have a number.
        if (model.AllNodesPairEdits[i]) v = readInt32(*model.AllNodesPairEdits[i]).value_or(MAX_NOVALUE);
        st.Surf_ID_Arr[i] = v;
        lastUsed = i;
        if (v == MAX_NOVALUE) {
            if (ShowWarning && inodes > 0)
                model.host().warning(kZororaCaption, "Внутренняя ошибка структуры модели \"Duvavora\".");
            return 0;
        }
        ++inodes;
    }

    const TContourSeqs seqs = model.host().contourDescriptions();
    // An unchecked main contour is treated as if it were blank.
    const std::string mainText(seqs.checked[0] ? tvl::trimWhitespace(seqs.text[0]) : std::string_view());

    if (NodesSortMode == nsmSortViaNVXplatoCTR) {
        if (mainText.empty()) {
            if (ShowWarning)
                model.host().warning(kZororaCaption,
                                     "Выбран режим сортировки поверхностей на основе описания контура\rв <Параметрах "
                                     "Норлит ВХ>, но контур пуст. Сортировка не выполнена.");
            return 0;
        }
        bool parsed = _GetContourArr(model, mainText, 0) != 0;
        // Sub-contours are skipped when blank or unchecked; the first description that cannot be
        // read ends the reading.
        for (int k = 1; k <= 4 && parsed; ++k) {
            const std::string_view t = tvl::trimWhitespace(seqs.text[k]);
            if (t.empty() || !seqs.checked[k]) continue;
            parsed = _GetContourArr(model, t, k) != 0;
        }
        // Counts are compared only after a full parse, since a partly read list would differ for
        // that reason alone.
        if (parsed && st.ctrCount != inodes)
            st.errorMSGLEN =
                "Не совпадение количества поверхностей в Чертилке\rи в описании контуров в Параметрах "
                "Норлит ВХ: " +
                std::to_string(st.ctrCount) + " <> " + std::to_string(inodes);
        // Numbers of the descriptions that the board does not hold are reported and dropped.
        std::string missing;
        // After a removal j stays put, because the next number has moved into its slot. With
        // contour 1,9,3 and a board holding 1 and 3, the 9 is reported and the list becomes 1,3.
        for (int j = 1; j <= st.ctrCount;) {
            bool found = false;
            for (int i = 1; i <= lastUsed && !found; ++i) found = st.Surf_ID_Arr[i] == st.ctrIndArr[j];
            if (found) {
                ++j;
                continue;
            }
            missing += std::to_string(st.ctrIndArr[j]) + ", ";
            for (int m = j; m < st.ctrCount; ++m) st.ctrIndArr[m] = st.ctrIndArr[m + 1];
            st.ctrIndArr[st.ctrCount--] = 0;
        }
        if (!missing.empty()) {
            // A parse error already stored is kept, and the missing numbers are added behind it.
            if (st.errorMSGCTR.empty()) st.errorMSGCTR = "В Контуре есть поверхности которых нет в Чертилке:[";
            st.errorMSGCTR += missing;
        }
        // Cuts the last comma and space before closing the bracket.
        if (!st.errorMSGCTR.empty() && st.errorMSGCTR.size() >= 2 && !missing.empty())
            st.errorMSGCTR = st.errorMSGCTR.substr(0, st.errorMSGCTR.size() - 2) + "]";

        int errCount = 0;
        // The opposite check: board pairs absent from the descriptions. errNodes receives their
        // board indices from slot 1 on, with their count in slot 0.
        for (int i = 1; i <= lastUsed; ++i) {
            const std::int32_t v = st.Surf_ID_Arr[i];
            if (v == MAX_NOVALUE || IsNodeEmpty(model.AllNodesPair[i]) || inList(st.ctrIndArr, st.ctrCount, v))
                continue;
            if (st.errorMSGKUL.empty()) st.errorMSGKUL = "В Чертилке есть поверхности которых нет в Контуре:[";
            st.errorMSGKUL += std::to_string(v) + ", ";
            st.errNodes[++errCount] = i;
        }
        st.errNodes[0] = errCount;
        if (!st.errorMSGKUL.empty()) st.errorMSGKUL = st.errorMSGKUL.substr(0, st.errorMSGKUL.size() - 2) + "]";
        // With warnings on, any mismatch refuses the sort and leaves the texts in the state.
        // Otherwise they go to the board's label and the sort carries on with the numbers that
        // match; a full match clears the label.
        if (!st.errorMSGLEN.empty() || !st.errorMSGCTR.empty() || !st.errorMSGKUL.empty()) {
            if (ShowWarning) return 0;
            SetWarningOnZorora(model, true);
        } else {
            SetWarningOnZorora(model, false);
        }
    }

    st.AllCTRsNodesPair.fill(TNodesLink{});
    if (NodesSortMode == nsmSortViaAutoNumbering && inodes > 0) {
        // The whole array is sorted, unused slots included. These carry 10000, and the loop below
        // stops at the first of them, so p - 1 is the count of ordered pairs.
        BubbleSortIviaCONE(st.Surf_ID_Arr, st.keyIndArr, maxNodesPairCount);
        int p = 1;
        for (; p <= maxNodesPairCount && st.Surf_ID_Arr[p] != MAX_NOVALUE; ++p)
            st.AllCTRsNodesPair[p] = model.AllNodesPair[st.keyIndArr[p]];
        // Positions from the first unnumbered one on are not part of the order.
        for (int q = p; q <= maxNodesPairCount; ++q) st.keyIndArr[q] = 0;
        return p - 1;
    }
    // Looks up the board pair for each contour number; the first match wins. Board numbers
    // 20,10,30 with contour 10,20,30 give keyIndArr 2,1,3. A position without a match keeps index
    // 0 and an empty pair, yet still counts in the result, so callers must test the index.
    for (int i = 1; i <= inodes; ++i) {
        for (int k = 1; k <= lastUsed; ++k) {
            if (st.Surf_ID_Arr[k] == st.ctrIndArr[i] && !IsNodeEmpty(model.AllNodesPair[k])) {
                st.AllCTRsNodesPair[i] = model.AllNodesPair[k];
                st.keyIndArr[i] = k;
                break;
            }
        }
    }
    // Puts the numbers in contour order, so that slot i again belongs to keyIndArr[i].
    st.Surf_ID_Arr = st.ctrIndArr;
    return inodes;
}

// --- geometry ------------------------------------------------------------------------------------

TNodesLinkType GetNodesLinkType(const TNodesLink& p)
{
    // Rows grow downwards on the board, so a larger second y means down. Y is tested first: a
    // slanted pair counts as up or down, and left or right needs equal rows. Two equal nodes give
    // the error type.
    if (p.P1().Y < p.P2().Y) return TNodesLinkType::nltDown;
    if (p.P2().Y < p.P1().Y) return TNodesLinkType::nltUp;
    if (p.P2().X < p.P1().X) return TNodesLinkType::nltLeft;
    if (p.P1().X < p.P2().X) return TNodesLinkType::nltRight;
    return TNodesLinkType::nltERROR;
}

int GetIntNodesDir(const TNodesLink& pair)
{
    // Gives 1 for horizontal, 0 for vertical and -1 for a pair without length. A slanted pair such
    // as (3,5)-(9,6) gives 0, because y decides first.
    switch (GetNodesLinkType(pair)) {
    case TNodesLinkType::nltLeft:
    case TNodesLinkType::nltRight: return 1;
    case TNodesLinkType::nltUp:
    case TNodesLinkType::nltDown: return 0;
    default: return -1;
    }
}

std::string GetNodesDirChar(const TNodesLink& pair)
{
    switch (GetIntNodesDir(pair)) {
    case 1: return "1";
    case 0: return " ";
    default: return "*";
    }
}

TNodesLinkType _changeNLT(TNodesLinkType nlt)
{
    // A quarter turn counter-clockwise on the board: left, down, right, up and back to left. The
    // error type stays as it is.
    switch (nlt) {
    case TNodesLinkType::nltLeft: return TNodesLinkType::nltDown;
    case TNodesLinkType::nltRight: return TNodesLinkType::nltUp;
    case TNodesLinkType::nltUp: return TNodesLinkType::nltLeft;
    case TNodesLinkType::nltDown: return TNodesLinkType::nltRight;
    default: return nlt;
    }
}

void _swapNodePair(TNodesLink& p)
{
    // Puts the left or upper node first. This holds for horizontal and vertical pairs; a slanted
    // pair with x rising and y falling would be swapped on every call.
    if (p.P2().X < p.P1().X || p.P2().Y < p.P1().Y) std::swap(p.P[0], p.P[1]);
}

void _swapAxeNodePairLeftOrDown(TNodesLink& p)
{
    const int dir = GetIntNodesDir(p);
    // Leaves the larger coordinate in the first node, so the pair runs towards smaller x or
    // smaller y. A pair without length is unchanged.
    if ((dir == 1 && p.P1().X < p.P2().X) || (dir == 0 && p.P1().Y < p.P2().Y)) std::swap(p.P[0], p.P[1]);
}

void _swapSurfNodePairRightorUp(TNodesLink& p)
{
    const int dir = GetIntNodesDir(p);
    // The mirror case: the smaller coordinate ends up in the first node.
    if ((dir == 1 && p.P1().X > p.P2().X) || (dir == 0 && p.P1().Y > p.P2().Y)) std::swap(p.P[0], p.P[1]);
}

TNodesPairContactType90 GetNodesPairContactType90(const TNodesLink& A, const TNodesLink& B, bool NoValidOnOneLine)
{
    using T = TNodesPairContactType90;
    // On request this test comes before the shared nodes, so two vertical pairs in one column
    // report one axis even when they touch end to end.
    if (NoValidOnOneLine &&
        ((A.P1().X == B.P1().X && A.P2().X == B.P2().X) || (A.P1().Y == B.P1().Y && A.P2().Y == B.P2().Y)))
        return T::npctOnOneAxe;
    // Shared nodes are tested in a fixed order and the first hit is returned, which matters when
    // the pairs share both nodes.
    if (A.P2() == B.P1()) return T::npctABBC;
    if (A.P2() == B.P2()) return T::npctABCB;
    if (A.P1() == B.P1()) return T::npctBABC;
    if (A.P1() == B.P2()) return T::npctBACB;
    // Ordered copies let the range tests below assume rising coordinates, while the caller's pairs
    // keep their direction.
    TNodesLink a = A, b = B;
    _swapNodePair(a);
    _swapNodePair(b);
    const bool aHor = a.P1().Y == a.P2().Y, aVer = a.P1().X == a.P2().X;
    const bool bHor = b.P1().Y == b.P2().Y, bVer = b.P1().X == b.P2().X;
    for (const TGridPoint& e : a.P) {
        // The bounds are strict, so only a node inside the other pair counts: (4,5) lies inside
        // (2,5)-(8,5), while (2,5) does not.
        if (bHor && e.Y == b.P1().Y && b.P1().X < e.X && e.X < b.P2().X) return T::npctTtype12;
    }
    for (const TGridPoint& e : a.P) {
        if (bVer && e.X == b.P1().X && b.P1().Y < e.Y && e.Y < b.P2().Y) return T::npctTtype21;
    }
    for (const TGridPoint& e : b.P) {
        if (aHor && e.Y == a.P1().Y && a.P1().X < e.X && e.X < a.P2().X) return T::npctTtype21;
        if (aVer && e.X == a.P1().X && a.P1().Y < e.Y && e.Y < a.P2().Y) return T::npctTtype21;
    }
    // What remains touches with no node. Pairs that merely cross between their nodes also end
    // here, as no contact at 90 degrees; a slanted pair that touches nothing gives unknown.
    if ((aVer && bVer) || (aHor && bHor)) return T::npctNoContact180;
    if ((aVer && bHor) || (aHor && bVer)) return T::npctNoContact90;
    return T::npctUnknown;
}

bool SwapNodesPair(TNodesLink& A, TNodesLink& B, bool FixNodePair1)
{
    using T = TNodesPairContactType90;
    // Turns the pairs so that A ends where B starts. When A's first node is the shared one, A has
    // to turn, which FixNodePair1 forbids; false means that neither pair was changed. For A
    // (5,5)-(1,5) and B (5,9)-(5,5) both turn, giving (1,5)-(5,5) and (5,5)-(5,9).
    switch (GetNodesPairContactType90(A, B, false)) {
    case T::npctABBC: return true;
    case T::npctABCB: std::swap(B.P[0], B.P[1]); return true;
    case T::npctBABC:
        if (FixNodePair1) return false;
        std::swap(A.P[0], A.P[1]);
        return true;
    case T::npctBACB:
        if (FixNodePair1) return false;
        std::swap(A.P[0], A.P[1]);
        std::swap(B.P[0], B.P[1]);
        return true;
    default: return false;
    }
}

std::optional<TNodesLink> GetNodePairsDiag(const TNodesLink& i, const TNodesLink& b)
{
    TNodesLink d;
    d.surfType = surfType_CONESIDEDIAG;
    // Finds the shared node and joins the two free ends, starting from the end of i. For
    // (10,20)-(10,30) and (10,30)-(20,30) the result is (10,20)-(20,30). Pairs without a common
    // node give no diagonal.
    if (i.P1() == b.P1())
        d.P = {i.P2(), b.P2()};
    else if (i.P2() == b.P2())
        d.P = {i.P1(), b.P1()};
    else if (i.P1() == b.P2())
        d.P = {i.P2(), b.P1()};
    else if (i.P2() == b.P1())
        d.P = {i.P1(), b.P2()};
    else
        return std::nullopt;
    return d;
}

}  // namespace tvl
