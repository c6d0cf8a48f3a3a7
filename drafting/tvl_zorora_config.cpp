// drafting/tvl_zorora_config.cpp: the configuration panel and the board's project options.
#include "drafting/tvl_zorora_config.h"

#include "drafting/tvl_zorora_prn.h"
#include "servicebase/tvl_utils.h"

#include <algorithm>

namespace tvl {

namespace {
/// A real option; a blank or unread value counts as not a number.
double realOption(const std::string& v, double def)
{
    // An empty text or one of spaces alone takes the default without being parsed; the same
    // default is passed on for a text that does not parse.
    return v.find_first_not_of(' ') == std::string::npos ? def : StrToFloatDefTVL(v, def);
}
}  // namespace

void TZororaConfig::CBautoLinkPlatoNVXChange(TOptionsTable& options)
{
    options.setValue(iZORORAUPDATEMODE, CBautoLinkPlatoNVX ? "1" : "0");
    stretchEnabled = gapBandEnabled = CBautoLinkPlatoNVX;
}

// Option and box are set together because ZororaOptionsUpload writes the option from the box; with
// the option alone, the next save could turn it back to "0".
void TZororaConfig::setZororaHardLINKfor_OVEK_RaduVeriz(TOptionsTable& options)
{
    options.setValue(iZORORAUPDATEMODE, "1");
    CBautoLinkPlatoNVX = true;
}

void TZororaConfig::pZororaConfigClose(TZororaModel& model) const
{
    // The model's step is held within 1 to 9, so 0 becomes 1 and 12 becomes 9; the panel's own
    // value is not altered.
    model.ZororaSurfIDstep = std::clamp(SEsurfIDstep, kSurfIDstepMin, kSurfIDstepMax);
}

void ZororaOptionsUpload(TZororaModel& model, const TZororaConfig& config, TOptionsTable& options, bool printOn,
                         const std::string& printCoef)
{
    options.setValue(iZORORA, model.SaveSemanticToStr());
    // The scale is stored with two decimals, so finer digits do not survive a save and load.
    options.setValue(iZORORASCALE, FloatToStrTVL(config.FSEkulmanScale, "0.00"));
    options.setValue(iZORORAUPDATEMODE, config.CBautoLinkPlatoNVX ? "1" : "0");
    options.setValue(iZORORASTRETCH, config.CBStretchZORORA ? "1" : "0");
    options.setValue(iZORORAGAPBANDHOR, config.CBTryFindGapBandHorizontalZORORA ? "1" : "0");
    options.setValue(iZORORAPRN, printOn ? "1" : "0");
    // This must stay ahead of the next line, which overwrites the coefficient read here. With
    // printing off the stored picture is replaced by an empty text, so no old one remains.
    options.setValue(iZORORAPRNDUMP, printOn ? MakeZororaPrnDump(model, options.value(iZORORAPRNCOEF)) : std::string());
    // A blank coefficient is stored as 1.
    options.setValue(iZORORAPRNCOEF, FloatToStrTVL(realOption(printCoef, 1.0), "0.00"));
    options.setValue(iDETAIL_3D_TYPE, model.DETAIL_3D_TYPE_option());
}

TZororaDrawingOptions ZororaDrawingForOptions(TZororaModel& model, bool printOn, std::string_view printCoef)
{
    // Held until the function returns, so it covers both the text and the picture.
    const TZororaModel::TQuiet quiet(model);
    TZororaDrawingOptions d;
    d.text = model.SaveSemanticToStr();
    if (printOn) d.picture = MakeZororaPrnDump(model, printCoef);
    return d;
}

void ZororaOptionsDownload(TZororaModel& model, TZororaConfig& config, const TOptionsTable& options)
{
    model.RestoreSemanticFromStr(options.value(iZORORA));
    // A blank scale loads as 1, and others are limited to 0.5 to 50: 0.2 becomes 0.5 and 80
    // becomes 50. The model then gets the limited value, so panel and board agree.
    config.FSEkulmanScale = std::clamp(realOption(options.value(iZORORASCALE), 1.0), kZororaScaleMin, kZororaScaleMax);
    model.ZororaScale = config.FSEkulmanScale;
    // Only the exact text "1" ticks these boxes; anything else clears them, including the link
    // box, which starts ticked in a new panel.
    config.CBautoLinkPlatoNVX = options.value(iZORORAUPDATEMODE) == "1";
    config.CBStretchZORORA = options.value(iZORORASTRETCH) == "1";
    config.CBTryFindGapBandHorizontalZORORA = options.value(iZORORAGAPBANDHOR) == "1";
    // Loading sets the link box directly, without CBautoLinkPlatoNVXChange, so the enabled states
    // have to be derived from it here.
    config.scaleEnabled = config.CBautoLinkPlatoNVX;
    config.stretchEnabled = config.gapBandEnabled = config.CBautoLinkPlatoNVX;
    // The test runs the other way from the boxes above: any text but "0", even an empty one,
    // passes true.
    model.SET_DETAIL_3D_TYPE(options.value(iDETAIL_3D_TYPE) != "0");
}

}  // namespace tvl
