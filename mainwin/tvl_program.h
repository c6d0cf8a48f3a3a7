// mainwin/tvl_program.h: the program body of Tirvelo-Q: command line, start-up services, splash,
// the program's forms in their fixed order, the main window and the message loop.
#pragma once

#include "services/tvl_start.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string_view>

namespace tvl {

class TTVLMainForm;

/// The program's forms in the order the start-up makes them; the first is the main window, so
/// closing it ends the message loop.
inline constexpr std::array<std::string_view, 37> kFormCreationOrder{"TTVLMainForm",
                                                                     "Tfrm_abouttirvelo",
                                                                     "Tfrm_cadselect",
                                                                     "TudynchecboxForm",
                                                                     "Tfrm_CADinterface",
                                                                     "Tfrm_dialogs",
                                                                     "Tfrm_config",
                                                                     "TZorora",
                                                                     "TZororaPreview",
                                                                     "TSendEmailForm",
                                                                     "Tfrm_ETtemplate",
                                                                     "Tfrm_MemoFixFont",
                                                                     "Tfrm_GraphViz",
                                                                     "Tfrm_TableVariants",
                                                                     "Tfrm_RezultsDiff",
                                                                     "Tfrm_calcmodeselect",
                                                                     "TFilterForTTRdims",
                                                                     "Tfrm_ModelConfig",
                                                                     "Tfrm_Errout_Cfg",
                                                                     "Ttvl_KTMplatoForm",
                                                                     "Tfrm_RezultsPageSetting",
                                                                     "TGapBandSetting",
                                                                     "Ttvl_KTMconfig",
                                                                     "Ttvl_TransTTP_dialog",
                                                                     "TETAPS_KTM",
                                                                     "Ttvl_KTM_DimEditForm",
                                                                     "Ttvl_KTMMakeDimsForm",
                                                                     "Tfrm_DEBUG_GREEN_PANEL",
                                                                     "TTvl_KTM_SurfEditForm",
                                                                     "Tload_expCAD_file",
                                                                     "Tfrm_BIEN_DET_ZAG",
                                                                     "Tfrm_Notes_IMG_RTF",
                                                                     "Tfrm_ImageListManage",
                                                                     "Tfrm_helpchm",
                                                                     "Tfrm_export_opers_to_CAD",
                                                                     "Tfrm_dimschain_askuser_calcmodeselect",
                                                                     "Tfrm_grid_columns"};
/// The splash window is hidden once this many forms exist.
inline constexpr int kFormsMadeUnderSplash = 30;

/// Steps of the start-up as they are recorded, besides the form names.
inline const QString kStepParams = QStringLiteral("Read_Analize_Clear_ProgramParams");
inline const QString kStepSplashCreated = QStringLiteral("Tfrm_Zastavka");
inline const QString kStepEnvironment = QStringLiteral("InitTIRVELOenvironment");
inline const QString kStepSplashShown = QStringLiteral("Tfrm_Zastavka.Show");
inline const QString kStepIniProbe = QStringLiteral("checkKasperskyBlock_INI_file_write");
inline const QString kStepSplashHidden = QStringLiteral("Tfrm_Zastavka.Hide");
inline const QString kStepMainFormShow = QStringLiteral("TTVLMainForm.FormShow");
inline const QString kStepMessageLoop = QStringLiteral("Application.Run");
/// A form that its module makes when it is first needed is recorded with this suffix.
inline const QString kMadeOnFirstUse = QStringLiteral(" (on first use)");

/// Makes the form of the creation order named `name` for the main window `form`, or binds it
/// to the window; false when the form is one its module makes when it is first needed.
bool CreateProgramForm(std::string_view name, TTVLMainForm& form);

/// What a caller may change in the program body (tests).
struct TProgramOptions {
    /// The start-up's ports; empty members take the program's own.
    TStartPorts startPorts;
    /// Called once the main window is shown and its project is open, before the message loop.
    std::function<void(TTVLMainForm&)> onShown;
    /// The message window; none takes the program's own message windows.
    class MessageWindowPort* messageWindow = nullptr;
    /// Told each step of the start-up as it happens: the steps above and the form names.
    std::function<void(const QString& step)> trace;
    /// One try of the INI-write test (empty: the program's own).
    std::function<bool()> iniProbe;
};

/// Runs the program: `args` without the program name, `programDir` the folder holding EXT.
/// Returns the exit code.
int RunTirveloQ(const QStringList& args, const QString& programDir, const TProgramOptions& options = {});

}  // namespace tvl
