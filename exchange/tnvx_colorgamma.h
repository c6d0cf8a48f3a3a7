// exchange/tnvx_colorgamma.h: the colours and drawing sizes of the item kinds of the board of
// machining stages, the two fixed colour sets, the board's two drawing switches, and the text forms
// in which colours and sizes are stored in the project options.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

/// The 15 kinds of board item; the order of the arrays and of both text forms.
enum TTvlItemKind : int {
    _plainLine = 0,
    _surfTrace,
    _dimAuxLine,
    _dimMainLineWithArrow,
    _dimArrow,
    _selectedSurftrace,
    _XTO_Trace,
    _COAT_Trace,
    _surfID,
    _surfTMAR,
    _dimID,
    _dimTMAR,
    _axeLine,
    _coneDiag,
    _null
};
constexpr int kItemKinds = 15;

/// A colour as the board stores it: red in the lowest byte, green next, blue in the third.
using TGraphicsColor = std::int32_t;
using TColorGamma = std::array<TGraphicsColor, kItemKinds>;
using TEntitySize = std::array<std::int32_t, kItemKinds>;

constexpr std::int32_t _MIN_ENTITY_SIZE_ = 2;
constexpr TGraphicsColor _lightAqua_ = 16580575;
constexpr TGraphicsColor _MACHINIG_XTO_COLOR = 255;
constexpr TGraphicsColor _MACHINIG_COAT_COLOR = 32768;
constexpr std::string_view _MACHINIG_COLOR = "\"RoyalBlue\"";

/// Pen and brush styles of a drawn item (the board's painter maps them to its own styles).
enum class TFPPenStyle : int { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TFPBrushStyle : int { bsSolid = 0, bsClear };
/// The canvas settings of one drawn item.
struct TentityCanvasParams {
    TFPPenStyle Pen_Style = TFPPenStyle::psSolid;
    TGraphicsColor Pen_Color = 0;
    std::int32_t Pen_Wide = 1;
    TGraphicsColor Brush_Color = 16777215;
    TFPBrushStyle Brush_Style = TFPBrushStyle::bsClear;
};

/// The black-and-white and the colour set; nothing writes them.
extern const TColorGamma ColorGammaBW;
extern const TColorGamma ColorGammaColor;
/// The colours and sizes at program start.
extern const TColorGamma ColorGammaStart;
extern const TEntitySize EntitySizeStart;

/// The board's current colours, sizes and switches (one per application).
class TKtmColorState {
public:
    TColorGamma GetCurrentKTMcolorSet() const { return ColorGamma; }
    void SetCurrentKTMcolorSet(const TColorGamma& colorSet) { ColorGamma = colorSet; }
    TEntitySize GetCurrentKTMentitySizeDef() const { return EntitySizeDef; }
    void SetCurrentKTMentitySizeDef(const TEntitySize& EntitySizeSet) { EntitySizeDef = EntitySizeSet; }

    /// The colour set a text gives: the current set with the entries the text names replaced.
    TColorGamma SetStringToColorSet(std::string_view Scolor) const;
    /// The sizes a text gives; an empty text gives the current sizes.
    TEntitySize SetStringToEntitySizeDef(std::string_view sEntitySize) const;

    bool DrawDETAILlinesMode = true;
    bool DrawTMARdiamDimsMode = true;

private:
    TColorGamma ColorGamma = ColorGammaStart;
    TEntitySize EntitySizeDef = EntitySizeStart;
};

/// "0,16711680,...,0,": each entry in kind order followed by ",".
std::string GetColorSetAsString(const TColorGamma& colorSet);
/// Each entry, at least 2, followed by ",".
std::string GetEntitySizeDefAsString(const TEntitySize& EntitySize);

}  // namespace tvl
