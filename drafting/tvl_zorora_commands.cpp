// drafting/tvl_zorora_commands.cpp: board-wide commands of the drafting board.
#include "drafting/tvl_zorora_commands.h"

#include "drafting/tvl_zorora_sort.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_text.h"

#include <algorithm>

namespace tvl {

namespace {
}  // namespace

// ClearAllZorora is lowered before the question and raised only once the board has been reset, so
// a refusal leaves it false and the sketch as it was. SetLoadCTRlineToZororaSet comes last, after
// the board is empty.
void TZororaCommands::pupClearAllClick()
{
    ClearAllZorora = false;
    if (m_model.host().confirmation(kZororaCaption, "Полностью очистить рабочее поле чертилки?") != mr::Yes) return;
    m_model.ResetSemantic(true);
    ClearAllZorora = true;
    m_ctrSet.SetLoadCTRlineToZororaSet();
}

std::string TZororaCommands::pupSortModeClick()
{
    // The first contour description of the main window goes into the question, so the user sees
    // the sequence that the answer No would sort by.
    const TContourSeqs seqs = m_model.host().contourDescriptions();
    const int a = m_model.host().confirmation(
        kZororaCaption,
        "Выберите режим сортировки последовательности поверхностей, образующих контур.\rДа - Сортировать "
        "поверхности Duvavora по возрастанию их номеров.\rНет- Использовать заданное на вкладке <Параметры Норлит "
        "ВХ> описание контура детали:\r" +
            std::string(tvl::trimWhitespace(seqs.text[0])));
    // Cancel leaves before the mode or the node order changes and returns the caption of the mode
    // still in force. The mode's numeric value indexes the caption array, so the enum values must
    // stay within 0 to 2 and match the order of the captions.
    if (a == mr::Cancel) return pupSortModeRootCaption[std::size_t(m_model.CurrentNodesSortMode)];
    if (a == mr::Yes) m_model.CurrentNodesSortMode = nsmSortViaAutoNumbering;
    if (a == mr::No) m_model.CurrentNodesSortMode = nsmSortViaNVXplatoCTR;
    const int n = SortAllNodes(m_model, m_model.CurrentNodesSortMode, true);
    // The tick changes only when no sort error was reported, and then shows whether the sort
    // returned a non-zero count. After an error it keeps its earlier state, though the newly
    // chosen mode stays.
    if (!_ShowSortErrorMessage(m_model)) sortModeChecked = n != 0;
    return pupSortModeRootCaption[std::size_t(m_model.CurrentNodesSortMode)];
}

// The result is the index plus one, so 0 is free to mean "not found". For a number listed twice
// the first place counts.
int TZororaCommands::_IsInZAGset(std::string_view text) const
{
    const auto v = readInt32(text);
    if (!v) return 0;
    const auto& z = m_model.zagSURFACESarr;
    const auto it = std::find(z.begin(), z.end(), *v);
    return it == z.end() ? 0 : static_cast<int>(it - z.begin()) + 1;
}

// Each entry but the first gets a comma before it: 3, 5, 8 give "3,5,8", and an empty list gives
// an empty text. UpDateZororaEdits_zagSURFACES splits on the same comma.
std::string TZororaCommands::_makeZagSurfaceStrList() const
{
    std::string s;
    for (std::size_t i = 0; i < m_model.zagSURFACESarr.size(); ++i)
        s += (i ? "," : "") + std::to_string(m_model.zagSURFACESarr[i]);
    return s;
}

bool TZororaCommands::UpDateZororaEdits_zagSURFACES()
{
    // The model's list is emptied before reading and filled only after the whole text has been
    // read, so a bad entry leaves it empty, not half filled.
    m_model.zagSURFACESarr.clear();
    const std::string text(tvl::trimWhitespace(m_model.host().zagSurfacesText()));
    std::vector<std::int32_t> list;
    std::size_t pos = 0;
    // The bound includes text.size() so that a trailing comma yields one last empty entry, which
    // is skipped; an empty text never enters the loop.
    while (pos <= text.size() && !text.empty()) {
        const auto comma = text.find(',', pos);
        const std::string_view raw =
            std::string_view(text).substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const std::string_view entry = tvl::trimWhitespace(raw);
        // Empty entries and those with an asterisk are passed over without an error: "3, ,5*,7"
        // gives 3 and 7.
        if (!entry.empty() && entry.find('*') == std::string_view::npos) {
            const auto v = readInt32(entry);
            if (!v) {
                m_model.host().error(kZororaCaption, "Заготовка: " + text + ": [" + std::string(entry) + "]");
                return false;
            }
            // Numbers beyond the list's 200 places are not kept.
            if (list.size() < kZagSurfacesMax) list.push_back(*v);
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    m_model.zagSURFACESarr = list;
    stateZagSurfON_OFF = !list.empty();
    return true;
}

int TZororaCommands::_findPlaceInZagSurfaces(std::string_view text, int& iLeft, int& iRight)
{
    // Sorting first refreshes keyIndArr, which the loop reads to visit the pairs in contour order;
    // k is the place in that order and i the pair's slot.
    const int n = SortAllNodes(m_model, m_model.CurrentNodesSortMode, true);
    iLeft = 0;
    iRight = 0;
    int target = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = m_model.sort.keyIndArr[k];
        if (i == 0 || IsNodeEmpty(m_model.AllNodesPair[i])) continue;
        const std::string t = m_model.AllNodesPairEdits[i]
                                  ? std::string(tvl::trimWhitespace(*m_model.AllNodesPairEdits[i]))
                                  : std::string(" ");
        if (target == 0 && t == text) target = i;
        const int place = _IsInZAGset(t);
        if (place == 0) continue;
        if (target != 0 && i >= target) {
            iRight = place;
            break;
        }
        // Overwritten at each blank surface passed, so the last one met remains as the left
        // neighbour.
        iLeft = place;
    }
    if (iRight) return iLeft ? 1 : 0;
    return iLeft ? 2 : 3;
}

// Places count from 1, hence the shift by one; a place outside the list, including the 0 of
// _IsInZAGset, removes nothing.
void TZororaCommands::_DeleteFromZAG(int pos)
{
    auto& z = m_model.zagSURFACESarr;
    if (pos >= 1 && pos <= static_cast<int>(z.size())) z.erase(z.begin() + (pos - 1));
}

void TZororaCommands::_InsertNewSurfZag(int surface, int pos)
{
    auto& z = m_model.zagSURFACESarr;
    if (z.size() >= kZagSurfacesMax) return;  // the list is full: nothing is added
    // Size plus one is allowed and appends. With three entries, place 9 becomes 4 and place 0
    // becomes 1.
    pos = std::clamp(pos, 1, static_cast<int>(z.size()) + 1);
    z.insert(z.begin() + (pos - 1), surface);
}

void TZororaCommands::pupZagSurfON_OFFClick(int inode)
{
    if (inode < 1 || inode > maxNodesPairCount || !m_model.AllNodesPairEdits[inode]) return;
    const std::string text(tvl::trimWhitespace(*m_model.AllNodesPairEdits[inode]));
    const auto v = readInt32(text);
    if (!v) return;
    if (const int at = _IsInZAGset(text); at > 0) {
        _DeleteFromZAG(at);
    } else {
        // Checked before the search, so a full list costs no sort and leaves the main window's
        // text untouched.
        if (m_model.zagSURFACESarr.size() >= kZagSurfacesMax) return;
        int iLeft = 0, iRight = 0;
        const int code = _findPlaceInZagSurfaces(text, iLeft, iRight);
        // Inserting at the right neighbour's place pushes that neighbour down: in 3,5,9 a 7 with
        // left place 2 and right place 3 goes in at 3, giving 3,5,7,9. With only a left neighbour
        // it goes just after it, with none to the front.
        _InsertNewSurfZag(*v, code <= 1 ? iRight : code == 2 ? iLeft + 1 : 1);
    }
    // The text must be written before it is read back: UpDateZororaEdits_zagSURFACES rebuilds the
    // list from the main window and would otherwise restore the old one. Reading back also
    // refreshes stateZagSurfON_OFF.
    m_model.host().setZagSurfacesText(_makeZagSurfaceStrList());
    UpDateZororaEdits_zagSURFACES();
}

}  // namespace tvl
