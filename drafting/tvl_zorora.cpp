// drafting/tvl_zorora.cpp: the drafting board's model, board text and surfaces-only export.
#include "drafting/tvl_zorora.h"

#include "drafting/tvl_zorora_sort.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tvl {

namespace {

// Keeps the board's segments in parallel slots starting at 1: AllNodesPair[i] holds the two ends,
// kind and field position, AllNodesPairEdits[i] the surface number as text, and a slot result of 0
// means none. A segment is stored by MakeLinkViaNodes and then numbered by MakeEditField, which
// reads the stored ends. SaveSemanticToStr writes the slots as fixed-width records behind a sort
// mode, and RestoreSemanticFromStr clears the board and rebuilds slots and DispGrid from that
// text. The export turns the same slots into scaled rows in ZororaData and hands over to the host.
// A TQuiet scope silences messages sent through host() and puts the sort state back at its end.
constexpr TRgb kBlack{0, 0, 0}, kGrey{128, 128, 128}, kBlue{0, 0, 255}, kTeal{0, 128, 128}, kLime{0, 255, 0},
    kNavy{0, 0, 128}, kRed{255, 0, 0}, kYellow{255, 255, 0};

// Pads on the left only and never cuts: a text wider than the column comes back whole, so the
// record grows. The size test must come first, because width - s.size() is unsigned and would wrap
// for a longer text.
std::string rightAligned(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string rightAligned(std::int64_t v, std::size_t width) { return rightAligned(std::to_string(v), width); }

// The three texts match the stages at which RestoreSemanticFromStr gives up: the sort mode in
// front, a token that is no integer, and a pair that fails its checks. Each of them leaves an
// empty board.
const std::string kHeaderWarning =
    "Неверные значения параметров заголовка.\rОшибка загрузки модели \"Duvavora\" из опций файла "
    "проекта\rКонтурная модель Детали сброшена. \"Чертилка\" очищена";
const std::string kFormatWarning =
    "Неверный формат или значения координат сегментов.\rОшибка загрузки модели \"Duvavora\" из опций "
    "файла проекта\rКонтурная модель Детали сброшена. \"Чертилка\" очищена";
const std::string kRangeWarning =
    "Значения координат превышают допустимый диапазон.\rОшибка загрузки модели \"Duvavora\" из опций "
    "файла проекта\rКонтурная модель Детали сброшена. \"Чертилка\" очищена";

/// Reads blank-separated integers from a board text, Pascal-style: a missing value reads as 0.
class RecordReader {
public:
    // Holds a view, not a copy, so the text must outlive the reader.
    explicit RecordReader(std::string_view s) : m_s(s) {}
    /// The next integer; false for a token that is not an integer.
    bool nextInt(std::int32_t& v)
    {
        while (m_pos < m_s.size() && m_s[m_pos] == ' ') ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos] != ' ') ++m_pos;
        // No token is left, only blanks or the end of the text. Reading on past the end therefore
        // yields zeros without an error, which the restore loop relies on when the text has fewer
        // records than the board has slots.
        if (start == m_pos) {
            v = 0;
            return true;
        }
        const auto r = readInt32(m_s.substr(start, m_pos - start));
        if (!r) return false;
        v = *r;
        return true;
    }
    std::string_view take(std::size_t n)
    {
        // Takes characters by count from the current position, blanks included, because the
        // surface number is a padded column and not a token. Near the end of the text the result
        // is simply shorter.
        const std::string_view r = m_s.substr(std::min(m_pos, m_s.size()), n);
        m_pos = std::min(m_s.size(), m_pos + r.size());
        return r;
    }
    /// Moves behind the next "-1"; false when there is none.
    bool skipPastMargin()
    {
        // Without a further margin the position stays where it is.
        const auto p = m_s.find(margin, m_pos);
        if (p == std::string_view::npos) return false;
        m_pos = p + margin.size();
        return true;
    }

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
};

}  // namespace

// --- kinds ---------------------------------------------------------------------------------------

std::string GetSurfAliastViaSurfType(int kind)
{
    // An unknown kind gives an empty name here, while both line attribute tables below answer it
    // with a solid red line of width 4.
    switch (kind) {
    case surfType_NORMAL: return "ПОВЕРХНОСТЬ";
    case surfType_AXE: return "ОСЬ";
    case surfType_XTO: return "ХТО";
    case surfType_COAT: return "ПОКРЫТИЕ";
    case surfType_CONESIDE: return "катет КОНУСА";
    case surfType_CONESIDEDIAG: return "КОНУС";
    case surfType_PSEUDO_AXE_FLAT_BOTTOM: return "НИЗ ПЛ.ДЕТ.";
    case surfType_SHOWLINE: return "Подсветка";
    case surfType_ERASE: return "ОШИБКА";
    default: return {};
    }
}

TLineAttr GetLineAttrViaSurfType(int kind)
{
    switch (kind) {
    case surfType_NORMAL: return {LinkNORMALSurfWidth, TLineStyle::solid, kBlack};
    case surfType_AXE: return {LinkAXESurfWidth, TLineStyle::dashDot, kGrey};
    case surfType_XTO: return {LinkXTOSurfWidth, TLineStyle::dash, kBlue};
    case surfType_COAT: return {LinkCOATSurfWidth, TLineStyle::dash, kTeal};
    case surfType_CONESIDE: return {LinkCONESIDESurfWidth, TLineStyle::dash, kLime};
    case surfType_CONESIDEDIAG: return {LinkCONESIDEDIAGSurfWidth, TLineStyle::solid, kBlack};
    case surfType_PSEUDO_AXE_FLAT_BOTTOM: return {1, TLineStyle::dashDotDot, kNavy};
    case surfType_SHOWLINE: return {LinkShowSurfWidth, TLineStyle::solid, kYellow};
    case surfType_ERASE: return {LinkERASESurfWidth, TLineStyle::solid, kPanelColour};
    default: return {4, TLineStyle::solid, kRed};
    }
}

// Uses fixed widths instead of the Link... constants of the board table. The cone side also
// differs: solid black here, dashed lime on the board.
TLineAttr GetLineAttrViaSurfTypePreview(int kind)
{
    switch (kind) {
    case surfType_NORMAL: return {2, TLineStyle::solid, kBlack};
    case surfType_AXE: return {2, TLineStyle::dashDot, kGrey};
    case surfType_XTO: return {3, TLineStyle::dash, kBlue};
    case surfType_COAT: return {3, TLineStyle::dash, kTeal};
    case surfType_CONESIDE: return {2, TLineStyle::solid, kBlack};
    case surfType_CONESIDEDIAG: return {2, TLineStyle::solid, kBlack};
    case surfType_PSEUDO_AXE_FLAT_BOTTOM: return {2, TLineStyle::dashDotDot, kNavy};
    case surfType_SHOWLINE: return {4, TLineStyle::solid, kYellow};
    case surfType_ERASE: return {4, TLineStyle::solid, kPanelColour};
    default: return {4, TLineStyle::solid, kRed};
    }
}

// Strips the thousands that mark a variant of a surface number, so that 1015, 2015 and 3015 all
// become 15. The third range ends at 3199, and the round values 1000, 2000 and 3000 belong to no
// range: 3200 and 2000 come back unchanged.
std::int32_t GetPuresurfID(std::int32_t n)
{
    if (n >= 1001 && n <= 1999) return n - 1000;
    if (n >= 2001 && n <= 2999) return n - 2000;
    if (n >= 3001 && n <= 3199) return n - 3000;
    return n;
}

std::optional<std::int32_t> readInt32(std::string_view text)
{
    std::string_view s = tvl::trimWhitespace(text);
    if (s.empty()) return std::nullopt;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is dropped first; a
    // lone "+" is then empty and refused.
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it can't use, so "12a" would pass as 12 without the
    // pointer test. A value outside 32 bits is reported through ec. Both give nullopt.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// All four coordinates at zero mark a free slot. A segment with just one end at (0, 0) still
// counts as used.
bool IsNodeEmpty(const TNodesLink& pair)
{
    return pair.P1().X == 0 && pair.P1().Y == 0 && pair.P2().X == 0 && pair.P2().Y == 0;
}

bool IsNodeCorect(const TNodesLink& pair, std::string_view surfID)
{
    if (pair.P1().X < 0 || pair.P1().Y < 0 || pair.P2().X < 0 || pair.P2().Y < 0) return false;
    if (pair.editPos.X < 0) return false;
    const int k = pair.surfType;
    if (!((k >= 0 && k <= 5) || k == surfType_PSEUDO_AXE_FLAT_BOTTOM)) return false;
    const auto v = readInt32(surfID);
    // The number has to be a whole integer, and -1 is refused because that text is the margin
    // closing a record.
    return v && *v != -1;
}

// Both limits are inclusive, since the coordinates are used directly as DispGrid indices after
// this test.
bool CheckDispGreedCoords(int x1, int y1, int x2, int y2)
{
    return x1 >= 0 && x1 <= minGridxSize && x2 >= 0 && x2 <= minGridxSize && y1 >= 0 && y1 <= minGridySize && y2 >= 0 &&
           y2 <= minGridySize;
}

// Builds one record in the field order that RestoreSemanticFromStr reads. P1 (10, 20) and P2 (30,
// 20) start it as "   10    20   30    20": nothing but padding separates P1.Y from P2.X, and the
// same holds before the kind and editPos.X. Those values must stay narrower than their column, or
// two numbers would run together into one token.
std::string MakePairRecord(const TNodesLink& p, const std::optional<std::string>& surfID)
{
    std::string r;
    r += rightAligned(p.P1().X, 5) + " " + rightAligned(p.P1().Y, 5);
    r += rightAligned(p.P2().X, 5) + " " + rightAligned(p.P2().Y, 5);
    r += rightAligned(p.surfType, 3);
    r += rightAligned(p.editPos.X, 5) + " " + rightAligned(p.editPos.Y, 5);
    // The reader takes exactly ten characters here, so a pair without a field is padded too.
    r += rightAligned(surfID ? surfID->substr(0, length_surf_ID) : std::string(), length_surf_ID);
    r += rightAligned(std::string(margin), 3);
    return r;
}

// --- model ---------------------------------------------------------------------------------------

/// The host of a quiet board: its messages and warning label held back, the rest passed on.
class TZororaModel::TQuietHost : public ZororaHost {
public:
    // Keeps a reference to the real host, which must outlive this wrapper.
    explicit TQuietHost(ZororaHost& host) : m_host(host) {}
    void warning(std::string_view, std::string_view) override {}
    void error(std::string_view, std::string_view) override {}
    // Questions are passed on even when quiet, because the caller acts on the answer.
    bool okCancel(std::string_view caption, std::string_view text) override { return m_host.okCancel(caption, text); }
    void information(std::string_view, std::string_view) override {}
    void plainMessage(std::string_view, std::string_view) override {}
    void closeMainWindow() override { m_host.closeMainWindow(); }
    TContourSeqs contourDescriptions() override { return m_host.contourDescriptions(); }
    void showBoardWarning(std::string_view) override {}
    void setRootsAndSurfListToSURFandTKR(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                                         const std::vector<int>& subCTRs) override
    {
        m_host.setRootsAndSurfListToSURFandTKR(clearTable, surfsOnly, mainCTR, subCTRs);
    }
    int confirmation(std::string_view caption, std::string_view text) override
    {
        return m_host.confirmation(caption, text);
    }
    int confirmationYesNoPopUp(std::string_view caption, std::string_view text, int msec) override
    {
        return m_host.confirmationYesNoPopUp(caption, text, msec);
    }
    void setContourToParameters_Norlith_VX(int k, std::string_view text) override
    {
        m_host.setContourToParameters_Norlith_VX(k, text);
    }
    void DownLoad_opt_DETAIL_3D_TYPE(bool rotation) override { m_host.DownLoad_opt_DETAIL_3D_TYPE(rotation); }
    int mainSurfaceOption() override { return m_host.mainSurfaceOption(); }
    void ClearTIRVELOTmpFiles() override { m_host.ClearTIRVELOTmpFiles(); }
    std::string zagSurfacesText() override { return m_host.zagSurfacesText(); }
    void setZagSurfacesText(std::string_view text) override { m_host.setZagSurfacesText(text); }
    void setPlanUseZag(int itemIndex) override { m_host.setPlanUseZag(itemIndex); }
    void markProjectEdited() override { m_host.markProjectEdited(); }

private:
    ZororaHost& m_host;
};

// The quiet wrapper is built once around the same host, so host() only has to choose between the
// two.
TZororaModel::TZororaModel(ZororaHost& host)
    : ZororaData(SurfListsize), m_host(host), m_quietHost(std::make_unique<TQuietHost>(host))
{
    ResetSemantic(true);
}

// Defined here because the unique_ptr member needs the complete TQuietHost to delete it, and that
// class is complete only in this file.
TZororaModel::~TZororaModel() = default;

// m_quiet is a counter, so nested quiet scopes work: the real host returns when the outermost one
// ends. Calls made on m_host directly are not silenced.
ZororaHost& TZororaModel::host() { return m_quiet > 0 ? *m_quietHost : m_host; }

// Copies the sort state on entry; the destructor writes it back, so sorting inside the scope
// doesn't disturb the order the caller had.
TZororaModel::TQuiet::TQuiet(TZororaModel& model) : m_model(model), m_sort(model.sort) { ++m_model.m_quiet; }

TZororaModel::TQuiet::~TQuiet()
{
    m_model.sort = m_sort;
    --m_model.m_quiet;
}

int TZororaModel::SET_DETAIL_3D_TYPE(int type)
{
    // Set before the host is called, so a host that reads the type during the call already sees
    // the new one.
    DETAIL_3D_TYPE = type;
    // The project's option follows the board's type at once, and with it the main window's box.
    m_host.DownLoad_opt_DETAIL_3D_TYPE(type == _DETAIL_3D_TYPE_ROTATE_);
    return type;
}

TNodesLink TZororaModel::MakeVirtualNode(int x, int y, int n)
{
    // Changes one end of the shared nodePair and keeps the other from an earlier call, so a
    // segment is built up in two calls. Any n other than SecondNode sets the first end.
    nodePair.P[n == SecondNode ? 1 : 0] = {x, y};
    return nodePair;
}

namespace {
// Direction doesn't matter: a segment drawn from B to A is the same as one from A to B.
bool sameNodes(const TNodesLink& a, const TNodesLink& b)
{
    return (a.P1() == b.P1() && a.P2() == b.P2()) || (a.P1() == b.P2() && a.P2() == b.P1());
}
bool shareEnd(const TNodesLink& a, const TNodesLink& b)
{
    return a.P1() == b.P1() || a.P1() == b.P2() || a.P2() == b.P1() || a.P2() == b.P2();
}
}  // namespace

// Searches upwards from start, so a caller can continue behind an earlier hit by passing that slot
// plus one. Starts below 1 are raised to 1, and 0 means not found.
int TZororaModel::FindLinkViaNodes(const TNodesLink& pair, int start) const
{
    for (int i = std::max(start, 1); i <= maxNodesPairCount; ++i)
        if (sameNodes(AllNodesPair[i], pair)) return i;
    return 0;
}

// One common end is enough, so a segment also touches itself: the range has to leave out its own
// slot when only neighbours are wanted.
int TZororaModel::FindTouchContactViaNodes(const TNodesLink& pair, int first, int last) const
{
    for (int i = std::max(first, 1); i <= std::min(last, maxNodesPairCount); ++i)
        if (shareEnd(AllNodesPair[i], pair)) return i;
    return 0;
}

int TZororaModel::FindOneNode(int x, int y) const
{
    // Works on copies, so the caller's point isn't snapped to the end that was found.
    int xx = x, yy = y;
    return FindOneNode_and_ContactPoint(xx, yy);
}

int TZororaModel::FindOneNode_and_ContactPoint(int& x, int& y) const
{
    const int B = BigBoxFind;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (IsNodeEmpty(AllNodesPair[i])) continue;  // (0, 0) is never an end point
        for (const TGridPoint& p : AllNodesPair[i].P) {
            // The catch box is half open: with B = 2 and x = 10 it takes 8 to 11, but not 12. The
            // first slot with an end inside wins, even if a later one lies closer, and x and y are
            // snapped to that end.
            if (p.X >= x - B && p.X < x + B && p.Y >= y - B && p.Y < y + B) {
                x = p.X;
                y = p.Y;
                return i;
            }
        }
    }
    return 0;
}

TNodesLink TZororaModel::GetNodeP(int i) const
{
    if (i < 1 || i > maxNodesPairCount) return emptyNodePair;
    return AllNodesPair[i];
}

std::int32_t TZororaModel::GetsurfIDfromNode(int i) const
{
    // Two cases are kept apart: kNoFieldSurfID for a bad index or a slot without a field, and 0
    // for a field whose text is no integer.
    if (i < 1 || i > maxNodesPairCount || !AllNodesPairEdits[i]) return kNoFieldSurfID;
    return readInt32(*AllNodesPairEdits[i]).value_or(0);
}

// Compares pure numbers, so a field holding 1015 also occupies 15. A field that can't be read
// counts as 0.
bool TZororaModel::surfNumberInUse(std::int32_t pure) const
{
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (AllNodesPairEdits[i] && GetPuresurfID(readInt32(*AllNodesPairEdits[i]).value_or(0)) == pure) return true;
    return false;
}

std::string TZororaModel::Get_surf_ID_fromNodeLinks(std::int32_t surfID) const
{
    // The number proposed from the segment drawn on (its number plus the step) may be taken
    // already: a segment drawn from the first end of a face gets the face's number plus one, which
    // the segment after the face holds. Two surfaces of one number would merge in the tables, so
    // an automatic number is always new on the board: a taken proposal gives way to the next free
    // number, and that one steps on past a number still taken (a main axis numbered 100).
    std::int32_t n = surfID;
    if (n == kNoFieldSurfID || surfNumberInUse(GetPuresurfID(n))) n = readInt32(_getMaxSurfID_NoMainAxe()).value_or(1);
    // A step of at least 1 keeps the search moving even if ZororaSurfIDstep is zero or negative;
    // the guard bounds the number of steps.
    const std::int32_t step = std::max<std::int32_t>(ZororaSurfIDstep, 1);
    for (int guard = 0; surfNumberInUse(GetPuresurfID(n)) && guard <= maxNodesPairCount; ++guard) n += step;
    return std::to_string(n);
}

int TZororaModel::MakeLinkViaNodes(const TNodesLink& pair)
{
    // The same segment is looked for before a free slot, so drawing it again reuses its slot and
    // creates no duplicate. The free slot is found by searching for the empty pair.
    int slot = FindLinkViaNodes(pair, 1);
    if (slot == 0) slot = FindLinkViaNodes(emptyNodePair, 1);
    if (slot == 0) {
        m_host.warning(kZororaCaption,
                       "Превышена размерность связей модели \"Duvavora\".\rКонтурная модель "
                       "чертилки не может быть дополнена.");
        return 0;
    }
    // Replaces the whole entry, kind and field position included; the number in AllNodesPairEdits
    // is left as it was.
    AllNodesPair[slot] = pair;
    return slot;
}

std::string TZororaModel::_getMaxSurfID_NoMainAxe() const
{
    std::int32_t best = 0;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (!AllNodesPairEdits[i]) continue;
        const std::int32_t pure = GetPuresurfID(readInt32(*AllNodesPairEdits[i]).value_or(0));
        // A main axis numbered 100 is left out, or the surfaces of a board numbered 1 to 7 would
        // continue from 100 instead of 7.
        if (IsAXE_or_FLAT_BOTTOM(AllNodesPair[i].surfType) && pure == 100) continue;
        best = std::max(best, pure);
    }
    if (best == 0) return "1";
    // Added in 64 bits, so a number near the 32-bit limit doesn't overflow. The resulting text may
    // then be too large for readInt32, in which case Get_surf_ID_fromNodeLinks starts from 1.
    return std::to_string(static_cast<std::int64_t>(best) + ZororaSurfIDstep);
}

void TZororaModel::MakeEditField(int i, std::string_view surfID, int kind, int editLeft, int editTop)
{
    if (i < 1 || i > maxNodesPairCount) return;
    TNodesLink& p = AllNodesPair[i];
    TGridPoint pos{editLeft, editTop};
    // NOVAL as the left position puts the field at the middle of the segment and ignores editTop.
    // The halves are whole numbers: ends (2, 3) and (5, 3) give (3, 3). The pair must already be
    // in its slot for this.
    if (editLeft == NOVAL) pos = {(p.P1().X + p.P2().X) / 2, (p.P1().Y + p.P2().Y) / 2};
    p.surfType = kind;
    p.editPos = pos;
    // Cut to the width of the record column, so the text fits when the board is saved.
    AllNodesPairEdits[i] = std::string(surfID.substr(0, length_surf_ID));
}

void TZororaModel::EraseEditField(int i)
{
    if (i >= 1 && i <= maxNodesPairCount) AllNodesPairEdits[i].reset();
}

void TZororaModel::ResetSemantic(bool FreeEdits)
{
    // The fields belong to the pairs; without FreeEdits the caller has already dropped them.
    (void)FreeEdits;
    // Clears fields, pairs and grid together, as they describe the same segments; the sort mode
    // and the error count are kept.
    HoldsNormalisedOutline = false;
    for (auto& e : AllNodesPairEdits) e.reset();
    AllNodesPair.fill(TNodesLink{});
    for (auto& col : DispGrid) col.fill(cNULL);
}

void TZororaModel::ZororaError(std::string_view sErr)
{
    // Starting from 0, three errors answered with Cancel raise the count to 3, and the fourth
    // closes the main window without asking. An Ok in between clears the board and starts the
    // count again.
    if (CriticalErrorCount > 2) {
        m_host.plainMessage("Критическая ошибка", "Продолжение работы невозможно.\rСистема должна быть закрыта");
        m_host.closeMainWindow();
        return;
    }
    const std::string text = std::string(sErr) + "\r" + "Для сброса Duvavora нажмите \"Ok\", иначе \"Cancel\"";
    if (m_host.okCancel("Внутренняя ошибка", text)) {
        ResetSemantic(true);
        CriticalErrorCount = 0;
    } else {
        ++CriticalErrorCount;
    }
}

std::string TZororaModel::sortModeCaption() const
{
    return CurrentNodesSortMode == nsmSortViaNVXplatoCTR ? "Сортировка: По контуру в Параметрах Норлит ВХ"
                                                         : "Сортировка: По возрастанию номеров поверхн.";
}

int TZororaModel::nonEmptyPairCount() const
{
    int n = 0;
    for (int i = 1; i <= maxNodesPairCount; ++i) n += IsNodeEmpty(AllNodesPair[i]) ? 0 : 1;
    return n;
}

std::string TZororaModel::SaveSemanticToStr()
{
    const bool show = host().contourDescriptions().useForBoard;
    // Fills sort.keyIndArr with slot numbers at positions 1 to n, which the loop below follows.
    // The saved order is thus the sort order and not the slot order.
    const int n = SortAllNodes(*this, CurrentNodesSortMode, show);
    std::string L;
    std::array<bool, maxNodesPairCount + 1> written{};
    for (int k = 1; k <= n; ++k) {
        const int i = sort.keyIndArr[k];
        if (i == 0) {
            host().error(kZororaCaption, "Внутренняя ошибка сортировки узлов");
            continue;
        }
        // The written flags keep a slot that the sort lists twice from being saved twice, and tell
        // the second loop what is still outstanding.
        if (IsNodeEmpty(AllNodesPair[i]) || written[i]) continue;
        written[i] = true;
        L += " " + MakePairRecord(AllNodesPair[i], AllNodesPairEdits[i]);
    }
    // A sort that fails (a number being typed, a description that does not match the board) or
    // leaves pairs out must not cost the drawing: every other pair the reader can take back is
    // written after the sorted ones, in slot order.
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (written[i] || IsNodeEmpty(AllNodesPair[i])) continue;
        // Stricter than the sorted loop: one pair that fails IsNodeCorect would make the restore
        // discard the entire board, so such a leftover is not written.
        if (!AllNodesPairEdits[i] || !IsNodeCorect(AllNodesPair[i], *AllNodesPairEdits[i])) continue;
        written[i] = true;
        L += " " + MakePairRecord(AllNodesPair[i], AllNodesPairEdits[i]);
    }
    // The mode stands before the first blank, which is where RestoreSemanticFromStr splits the
    // text.
    return std::to_string(CurrentNodesSortMode) + " " + L;
}

int TZororaModel::RestoreSemanticFromStr(std::string_view text)
{
    ResetSemantic(true);
    std::string_view S = tvl::trimWhitespace(text);
    const auto m = S.find(' ');
    int mode = nsmSortViaAutoNumbering;
    // A first token that isn't an integer falls back to automatic numbering; an integer that is
    // neither of the two modes is refused below.
    if (m != std::string_view::npos) mode = readInt32(S.substr(0, m)).value_or(nsmSortViaAutoNumbering);
    if (mode != nsmSortViaNVXplatoCTR && mode != nsmSortViaAutoNumbering) {
        m_host.warning(kZororaCaption, kHeaderWarning);
        ResetSemantic(true);
        return 0;
    }
    CurrentNodesSortMode = mode;
    // Without a blank there are no records, so the board stays empty and no warning is shown.
    if (m == std::string_view::npos) return 0;
    S = S.substr(m + 1);

    RecordReader rd(S);
    int count = 0;
    // The record's position becomes its slot, and an empty record leaves that slot free. Once the
    // text has run out, the remaining rounds read seven zeros, which form an empty pair and are
    // skipped.
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        TNodesLink p;
        // The order must match MakePairRecord, as the fields carry no names in the text.
        std::array<std::int32_t*, 7> fields{&p.P1().X,   &p.P1().Y,    &p.P2().X,   &p.P2().Y,
                                            &p.surfType, &p.editPos.X, &p.editPos.Y};
        for (std::int32_t* f : fields) {
            if (!rd.nextInt(*f)) {
                m_host.warning(kZororaCaption, kFormatWarning);
                ResetSemantic(true);
                return 0;
            }
        }
        // Read by width directly behind editPos.Y, before the margin is searched for, so the
        // padded number is consumed whole.
        const std::string number(rd.take(length_surf_ID));
        if (!IsNodeEmpty(p)) {
            // The coordinates are checked before they index DispGrid. One bad pair clears
            // everything restored so far, so the caller gets a complete board or an empty one.
            if (!IsNodeCorect(p, number) || !CheckDispGreedCoords(p.P1().X, p.P1().Y, p.P2().X, p.P2().Y)) {
                m_host.warning(kZororaCaption, kRangeWarning);
                ResetSemantic(true);
                return 0;
            }
            ++count;
            AllNodesPair[i] = p;
            DispGrid[p.P1().X][p.P1().Y] = cSTAR;
            DispGrid[p.P2().X][p.P2().Y] = cSTAR;
            // Comes after the pair is stored, because MakeEditField writes the kind and position
            // into that slot.
            MakeEditField(i, tvl::trimWhitespace(number), p.surfType, p.editPos.X, p.editPos.Y);
        }
        rd.skipPastMargin();
    }
    return count;
}

void TZororaModel::pupExportSurfsOnlyClick()
{
    // Emptied first, so rows of an earlier, longer export don't remain behind the new ones.
    for (auto& row : ZororaData) row = TZororaRow{};
    const double scale = ZororaScale;
    // The grid's Y is mirrored about this height: with a scale of 1, an end at Y = 10 is exported
    // as 66 - 10 = 56.
    const float yShift = static_cast<float>(scale * 66);
    int r = 0;
    for (int j = 1; j <= maxNodesPairCount && r < SurfListsize; ++j) {
        const TNodesLink& p = AllNodesPair[j];
        if (IsNodeEmpty(p)) continue;
        // r advances only for used slots, so the rows follow each other without gaps even where
        // the board has free slots.
        TZororaRow& row = ZororaData[r++];
        row[tkrKR] = AllNodesPairEdits[j].value_or(std::string());
        // Only surfType_AXE is exported as an axis; the flat bottom's pseudo axis goes out as a
        // surface.
        row[tkrVP] = p.surfType == surfType_AXE ? "ОСЬ" : "ПОВ";
        row[tkrDR] = GetNodesDirChar(p);
        row[kulX1] = FloatToStrTVL(p.P1().X * scale);
        row[kulY1] = FloatToStrTVL(yShift - p.P1().Y * scale);
        row[kulX2] = FloatToStrTVL(p.P2().X * scale);
        row[kulY2] = FloatToStrTVL(yShift - p.P2().Y * scale);
    }
    ZororaDataSize = maxNodesPairCount;
    // The table isn't cleared, only surfaces are requested, and both contour lists are empty.
    m_host.setRootsAndSurfListToSURFandTKR(false, true, {}, {});
}

bool TZororaModel::_setNodePairDispGrid(int i, char mark)
{
    const TNodesLink& p = AllNodesPair[i];
    // Both ends are tested before either is marked, so a false result leaves the grid unchanged.
    if (!CheckDispGreedCoords(p.P1().X, p.P1().Y, p.P2().X, p.P2().Y)) return false;
    DispGrid[p.P1().X][p.P1().Y] = mark;
    DispGrid[p.P2().X][p.P2().Y] = mark;
    return true;
}

}  // namespace tvl
