// board/tvl_etaps_const.h: the processing-stage vocabulary shared by the boards and the stage
// plan: stage numbers, board positions, short names (aliases) and colours of the stages.
//
// A stage's position on the stage board is its number minus 1 (stages 1..12 at 0..11); the part
// drawing is position -1. Colours are stored colours (red in the lowest byte).
#pragma once

#include <cstdint>
#include <string>

namespace tvl {

// --- stage numbers ------------------------------------------------------------------------------
constexpr std::uint8_t iET_ZAG = 1, iET_MO1 = 2, iET_TO1 = 3, iET_MO2 = 4, iET_XTO = 5, iET_MO_xto = 6, iET_TO2 = 7,
                       iET_MO3 = 8, iET_COAT = 9, iET_MO_coat = 10, iET_MO4 = 11, iET_GALV = 12, iET_DETAIL = 13;

// --- board positions and table sizes
// ---------------------------------------------------------------
constexpr int _ZAGOT_PREF_ = 0;          ///< position of the blank
constexpr int _ETAPS_DETAIL_PREF_ = -1;  ///< position of the part drawing's lines
constexpr int _ETAPS_PLATO_NUM_ = 12;    ///< positions with a picture
constexpr int _ETAPS_PLATO_MAX_DEFAULT_ = 11;
constexpr int ETTtableParams = 5;
constexpr int ETTtableETapes = 13;
constexpr std::int16_t _NO_SELECTION = -9999, _ERR_SELECTION = -9998, _ERR_GETP = -9997;

// --- pen widths in pixels -----------------------------------------------------------------------
constexpr int _ETAP_FRAME_WIDTH_ = 3, _WIDE_BOLD_ = 5, _WIDE_NORMAL_ = 2, _WIDE_DETAIL_ = 1, _WIDE_AXE_ = 1;

/// The stage vocabulary's run-time state (one per application).
struct TEtapsConst {
    int _ETAPS_PLATO_MAX_ = 11;  ///< highest position in use, from getETAPS_PLATO_MAX
    std::string ETPlistInfoNameOnComboBox;
};

namespace etaps {
/// 11.
int getETAPS_PLATO_MAX();
/// Alias of positions 0..11 ("Заг", "MO.1", ...); "ERROR: " and the value otherwise.
std::string getETAPS_PLATO_ALIAS(int EtapNum);
/// The alias of a stage number given as text (1..12); a text that is no integer counts as 11.
std::string getETAPS_PLATO_ALIAS(const std::string& EtapNum);
/// Colour of positions -1..11; 0 (black) otherwise.
std::int32_t getETAPS_PLATO_COLOR(int EtapNum);
/// 0 <= ietap <= maxPos.
bool check_Etap_index(int ietap, int maxPos = _ETAPS_PLATO_MAX_DEFAULT_);
}  // namespace etaps

}  // namespace tvl
