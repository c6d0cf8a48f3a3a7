// reports/tnvx_imagelistmanage.h: the program-wide icon size (a fixed table of sizes, Auto = 20),
// its setter from the settings, the rules of the icon-size form, and the regeneration of the tool
// bars and buttons of open windows at a new size.
#pragma once

#include "reports/tnvx_reports_ports.h"

#include <QString>

#include <array>

class QWidget;

namespace tvl::reports {

constexpr int tnvx_imagelistManage_Res_DEFAULT = 20;
inline constexpr std::array<int, 6> _RES_ = {0, 20, 24, 32, 40, 48};
constexpr int ARes_Auto = 20;

class TIconSizeManager {
public:
    int Get_TIRVELO_System_IconsSize() const { return m_res; }
    /// A size of the table becomes the size (0 keeps it); any other value gives the message
    /// "ERROR: Set_EXTRNAL_IconsSize_to_TIRVELO_System:" + value and keeps it.
    void Set_EXTRNAL_IconsSize_to_TIRVELO_System(int newIconsSize, ReportsUiPort& ui);
    static int Get_RGindex_via_IconsSize(int size);
    /// The stored setting's text as a size (0 when absent or not a number).
    static int IconSizeFromSetting(const QString& text);

    // --- the icon-size form ------------------------------------------------------------------------
    void FormShow();
    void RadioClick(int index);
    /// The width the sample image list answers for a proposed (resolution-dependent) width.
    int SampleWidth(int proposedWidth);
    /// The apply button: the caller then regenerates all open windows and closes the form.
    void ApplyToSystem(int radioIndex);
    /// The radio index to show after closing (restored unless the size was applied).
    int FormCloseRadioIndex(int currentIndex) const { return IconSizeModify ? currentIndex : IconSizeRGindex; }
    bool SetNewIconSize() const { return m_SetNewIconSize; }
    const QString& sButtonCaption() const { return m_caption; }

    /// Tool-bar button size for a border spacing: width = spacing + size, height = width + spacing.
    static void ToolButtonSize(int borderSpacing, int iconSize, int& w, int& h);

private:
    int m_res = tnvx_imagelistManage_Res_DEFAULT;
    int m_editFlag = 1;
    bool m_SetNewIconSize = false;
    bool IconSizeModify = false;
    int IconSizeRGindex = -1;
    QString m_caption;
};

/// Gives every tool bar and button of the window (and its children) the icon size.
void _RegenOneFormComponents(QWidget* form, int iconSize);
/// The same for every top-level window of the application.
void _RegenAllImageListComponents(int iconSize);

// --- print preview zoom ------------------------------------------------------------------------------
struct TZoomChoice {
    enum class Mode { PageWidth, FullPage, Percent, Invalid } mode = Mode::Invalid;
    int percent = 0;
};
constexpr int kMinZoom = 10, kMaxZoom = 500;
/// The zoom written in the preview's combo box: "Page width", "Full page" (exactly), or a whole
/// percentage 10..500 with an optional trailing "%"; anything else is Invalid.
TZoomChoice ParseZoomText(const QString& text);

}  // namespace tvl::reports
