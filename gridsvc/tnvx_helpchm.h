// gridsvc/tnvx_helpchm.h: the program's help: topic numbers, F1 handling and the "Справка" command.
// The help is a folder of HTML pages, one per topic number ("<number>.html" in EXT/HELP/), opened
// through a viewer port (the desktop's browser in the program, a recorder in tests).
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace tvl {

// Topic numbers (context numbers) of the help.
constexpr int HELP_Intro = 200, HELP_Intro_Theory = 201, HELP_Intro_Target = 202, HELP_Intro_Limits = 203,
              HELP_Intro_License = 204, HELP_Intro_History = 205;
constexpr int HELP_FirstStep = 300, HELP_FS_SystemRequirements = 310, HELP_FS_SystemSetup = 320,
              HELP_FS_SystemTuning = 321, HELP_FS_CommonPrincips = 330, HELP_FS_Architect = 331,
              HELP_FS_Methodology = 332;
constexpr int HELP_CUInterface = 400, HELP_CUI_tabs = 410, HELP_CUI_tabs_TKR = 411, HELP_CUI_tabs_TTR = 412,
              HELP_CUI_tabs_PLN = 413, HELP_CUI_tabs_Rezults = 414, HELP_CUI_tabs_PARAMS_TIRVELO = 415,
              HELP_CUI_tabs_PARAMS_NVX = 416, HELP_CUI_tabs_PLATO_NVX = 417, HELP_CUI_tabs_SURF = 418;
constexpr int HELP_CUI_menu = 420, HELP_CUI_menu_Project = 421, HELP_CUI_menu_Calculation = 422,
              HELP_CUI_menu_CAD_Interface = 423, HELP_CUI_menu_Config = 424, HELP_CUI_menu_Information = 425;
constexpr int HELP_CUI_toolbar = 430, HELP_CUI_hotkeys = 440, HELP_CUI_repository = 450, HELP_CUI_GraphViz = 460,
              HELP_CTR_MODEL = 470, HELP_CUI_zorora = 480, HELP_CUI_3D_OpenSCAD = 490;
constexpr int HELP_ETALON = 500, HELP_ETALON_TKR = 510, HELP_ETALON_TTR = 520, HELP_ETALON_REZULTS = 530,
              HELP_ETALON_DRAWING = 540, HELP_ETALON_3D = 550, HELP_ETALON_GraphViz = 560;
constexpr int HELP_ADD_Information = 600, HELP_Recommendations = 610, HELP_CALC_MODE = 620, HELP_SPECIFIC_CASES = 630;
constexpr int HELP_CUI_tabs_TTR_specific = 4120, HELP_CUI_tabs_PLN_ctr_grp = 4130,
              HELP_CUI_tabs_Rezults_Comments = 4140;

/// The key code of F1.
constexpr int kKeyF1 = 112;
/// The help command that opens a topic by number.
constexpr int HELP_CONTEXT = 1;

/// Opens a help page.
class HelpViewerPort {
public:
    virtual ~HelpViewerPort() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

/// Opens help pages in the desktop's browser.
class TDesktopHelpViewer : public HelpViewerPort {
public:
    bool openUrl(const QUrl& url) override;
};

/// True when the topic's magnitude is one the help has: 205, 410..418, 422..425, 450, 480, 620.
bool _CheckHelpID(std::int64_t context);

class Tfrm_helpchm {
public:
    explicit Tfrm_helpchm(HelpViewerPort& viewer) : m_viewer(viewer) {}

    /// Binds the help folder when it exists (else help stays off and `HelpHandler` refuses every
    /// topic). `activePageContext` gives the help topic of the main window's active page, or is
    /// empty when there is no page control.
    bool InitHelpSystem(const QString& helpFolder, std::function<int()> activePageContext);
    /// Shows a topic; false when the topic is refused (the caller's own help is not suppressed).
    bool HelpHandler(int command, std::int64_t data, bool& callHelp);
    /// F1 on another form: asks `HelpHandler` for the form's topic.
    bool CallNonMainFormHelpCHMviaHelpContext(int formHelpContext, int key);
    /// The "Справка" command: the last topic shown, or the introduction.
    void ShowBigHelpExecute();

    int LastHelpID() const { return m_LastHelpID; }
    /// The page of a topic.
    QUrl topicUrl(int context) const;

private:
    HelpViewerPort& m_viewer;
    QString m_folder;
    std::function<int()> _AppPageControl;
    int m_LastHelpID = 0;
};

}  // namespace tvl
