// drafting/tvl_zorora_commands.h: the board-wide commands of the drafting board's menu: clearing,
// the sort mode, and the list of blank surfaces ("ЗАГОТОВКА") shared with the main window.
#pragma once

#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_ctrset.h"

#include <string>
#include <string_view>

namespace tvl {

constexpr int kZagSurfacesMax = 200;
inline const std::array<std::string, 3> pupSortModeRootCaption{"", "Сортировка: По контуру в Параметрах Норлит ВХ",
                                                               "Сортировка: По возрастанию номеров поверхн."};
inline const std::array<std::string, 2> pupZagSurfON_OFFCaption{"Включить поверхность в состав ЗАГОТОВКИ",
                                                                "Убрать поверхность из состава ЗАГОТОВКИ"};

class TZororaCommands {
public:
    TZororaCommands(TZororaModel& model, TZororaCtrSet& ctrSet) : m_model(model), m_ctrSet(ctrSet) {}

    bool ClearAllZorora = false;
    bool stateZagSurfON_OFF = false;
    bool sortModeChecked = false;

    /// Asks, then empties the board and lets it take the next contour-line set.
    void pupClearAllClick();
    /// Asks for the sort mode; returns the item's caption.
    std::string pupSortModeClick();

    // --- blank list -----------------------------------------------------------------------------
    /// 1-based place of the number in the list, 0 when absent or not a number.
    int _IsInZAGset(std::string_view text) const;
    std::string _makeZagSurfaceStrList() const;
    /// Reads the main window's text into the list; false (after the error) for a bad entry.
    bool UpDateZororaEdits_zagSURFACES();
    /// Adds the pair's surface to the blank or takes it out.
    void pupZagSurfON_OFFClick(int inode);
    /// The caption of the blank item for a field's text.
    std::string zagItemCaption(std::string_view text) const
    {
        return pupZagSurfON_OFFCaption[_IsInZAGset(text) > 0 ? 1 : 0];
    }

    /// Where a surface goes in the blank list along the contour order: iLeft, iRight = the list
    /// places of the blank surfaces met before and after it; code 0 only iRight, 1 both, 2 only
    /// iLeft, 3 neither.
    int _findPlaceInZagSurfaces(std::string_view text, int& iLeft, int& iRight);
    /// Takes the entry at the 1-based place out; the later ones move up.
    void _DeleteFromZAG(int pos);
    /// Puts the surface at the 1-based place; the later ones move down. A full list takes nothing.
    void _InsertNewSurfZag(int surface, int pos);

private:
    TZororaModel& m_model;
    TZororaCtrSet& m_ctrSet;
};

}  // namespace tvl
