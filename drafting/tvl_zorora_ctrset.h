// drafting/tvl_zorora_ctrset.h: the contour-line set the board takes from the calculated part
// contour: lines are collected one by one, normalised per contour, stripped of temporary lines,
// fitted into the 100 x 66 grid without collapsing, and turned into node pairs with numbers.
#pragma once

#include "drafting/tvl_normalizectr.h"
#include "drafting/tvl_zorora.h"

#include <cmath>
#include <functional>
#include <string_view>

namespace tvl {

constexpr float kZororaMinSurfLength = 13.0f;  ///< shortest segment, in grid cells, after normalising
constexpr int kTemporaryKeysMax = 1600;
constexpr int kCtrAttrContour = 1, kCtrAttrConeContour = 257, kCtrAttrTemporary = 0;
constexpr int kCtrFileAxisType = 4;  ///< the contour file's type of an axis line

inline const std::string kRegenerationWarning =
    "Ошибка регенерации контурного облика ДЕТАЛИ по модели размерной структуры\rпроекта (таблица \"Чертеж\"). "
    "Контурная модель Детали сброшена. \"Чертилка\"\rочищена. Если ошибка повторяется, то для подавления сообщения "
    "отключите опцию\r\"Автоматическая связь с <Плато Норлит ВХ>\" в меню <Конфигурация Duvavora>.";

class TZororaCtrSet {
public:
    explicit TZororaCtrSet(TZororaModel& model) : m_model(model) {}

    /// 200 when the project's layer list holds the surface's heat-treatment twin, 400 for its
    /// coating twin, else 0. Unset: no surface has a twin.
    std::function<int(int)> ISITXTO_COAT;

    /// True when the automatic link is on and the board is empty. A board that holds pairs is
    /// never ready, even when its numbers cannot be sorted: the set would overwrite them.
    bool CheckZororaSetreadyToLoad(std::string_view updateModeOption);
    void SetLoadCTRlineToZororaSet();
    void SetPreventLoadCTRlineToZororaSet() { needLoadCTRlineToZororaSet = false; }
    bool IsReadyLoadDIMlineToZororaSet() const { return inodeAdd > 0 && needLoadCTRlineToZororaSet; }
    void setFrameCTRlineToZororaSet(double xmax, double ymax, bool ClearNodeAdd);
    /// Takes one line of the contour file; lines beyond the board's 300 pairs are not taken.
    void AddCTRlineToZororaSet(int sID, int surfType, int sAttr, int sContour_ID, double x1, double y1, double x2,
                               double y2);
    void QQQAddDIM_XTO_COAT_lineToZororaSet(int surfID, int iDTYPE);
    bool Prepare_NormalizeCTRviaMinZORORAcell();
    /// Fits the set into the board; false (after the regeneration warning, board cleared) on failure.
    bool RebuildCTRlineToZororaSet(bool No_Close_Last_Surf, bool stretch);

    bool needLoadCTRlineToZororaSet = false;
    int inodeAdd = 0;
    int linesRefused = 0;  ///< lines beyond the 300 the board holds
    TContourList LoadedMainContourList;
    std::array<int, maxNodesPairCount + 1> _surfArr{};
    std::array<int, maxNodesPairCount + 1> _ctrArr{};
    std::vector<int> arrTemporarySurf;
    int arrTemporarySurfSize() const { return static_cast<int>(arrTemporarySurf.size()); }
    /// Grid coordinates of a set's point: rounded, halves to the even neighbour.
    static int GetTransZororaCoordX(float x) { return static_cast<int>(std::nearbyint(x)); }
    static int GetTransZororaCoordY(float y) { return static_cast<int>(std::nearbyint(y)); }
    /// The frame of the kept lines: their largest x and y.
    void Prepare_NormalizeCTRviaZORORAxyScales();
    int xmaxAdd = 0, ymaxAdd = 0;

private:
    bool fail();
    TZororaModel& m_model;
};

}  // namespace tvl
