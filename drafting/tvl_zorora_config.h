// drafting/tvl_zorora_config.h: the drafting board's configuration panel (surface number step,
// scale, automatic link with the calculated contour, stretch, horizontal break band) and the copy of
// the board and its panel into the project options and back.
#pragma once

#include "drafting/tvl_zorora.h"
#include "exchange/tvl_options.h"

namespace tvl {

constexpr double kZororaScaleMin = 0.5, kZororaScaleMax = 50.0;
constexpr int kSurfIDstepMin = 1, kSurfIDstepMax = 9;

/// The controls of the configuration panel `pZororaConfig`.
struct TZororaConfig {
    int SEsurfIDstep = 1;
    double FSEkulmanScale = 1.0;
    bool CBautoLinkPlatoNVX = true;
    bool CBStretchZORORA = false;
    bool CBTryFindGapBandHorizontalZORORA = false;
    // Enabled states that follow the automatic link.
    bool scaleEnabled = true;
    bool stretchEnabled = true;
    bool gapBandEnabled = true;

    /// The automatic link box changed: option ZORORAUPDATEMODE follows it, and the two boxes
    /// that only matter with it are enabled exactly while it is ticked.
    void CBautoLinkPlatoNVXChange(TOptionsTable& options);
    /// After the drawing normaliser processed the contour: the next calculation regenerates the board.
    void setZororaHardLINKfor_OVEK_RaduVeriz(TOptionsTable& options);
    /// Closing the panel takes the surface number step into the model.
    void pZororaConfigClose(TZororaModel& model) const;
};

/// Board and panel into the options (project save). printOn and the print coefficient text come
/// from the main window's print controls; the text picture uses the coefficient stored before.
void ZororaOptionsUpload(TZororaModel& model, const TZororaConfig& config, TOptionsTable& options, bool printOn,
                         const std::string& printCoef);
/// The board's drawing as the options keep it: its text (option ZORORA) and, with the print box
/// on (`printOn`), its print picture at the coefficient text `printCoef` (ZORORAPRNDUMP; empty
/// with the box off). Made for the options each time the sketch changes: quietly (see
/// `TZororaModel::TQuiet`), the same texts a save of the board writes.
struct TZororaDrawingOptions {
    std::string text, picture;
};
TZororaDrawingOptions ZororaDrawingForOptions(TZororaModel& model, bool printOn, std::string_view printCoef);
/// Options into the board and panel (project load).
void ZororaOptionsDownload(TZororaModel& model, TZororaConfig& config, const TOptionsTable& options);

}  // namespace tvl
