// mainwin/tvl_mainform.h: the main window (`TTVLMainForm`): menus, tool bar, the eight pages with
// the four table grids over the project's grid tables, the results view, the message area; the
// about box and the splash window. The logic lives in TMainWinController.
#pragma once

#include "services/tvl_commands.h"
#include "mainwin/tvl_cad_area.h"
#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_calc_cad_port.h"
#include "mainwin/tvl_mainform_links.h"
#include "mainwin/tvl_mainwin.h"
#include "mainwin/tvl_project_dialogs.h"
#include "services/tvl_mail.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimer;
class QToolBar;

namespace tvl {

class TEnvironmentRegistry;
class TShellCommands;

/// What the program body hands the main window at start, made whole before the window (tests give
/// their own). The window keeps it as it was given: its modules read it, none changes it.
struct TShellSettings {
    /// The user's settings and folders; the settings dialog works on them (none: it cannot open).
    TEnvironmentRegistry* environment = nullptr;
    /// Started in the service mode "/admin": the folders may be changed.
    bool isTVLexeModeAdmin = false;
    /// The support channel and the three lines every question ends with.
    TMailSettings mail;
    QString versionText, osText, installStamp;
    /// The connection test before a send (empty: the system's).
    std::function<bool()> connected;
};

class TGridItemModel;
struct TGridCommState;
class GridQuestionPort;
class TEditModule;
class TCalcWindow;
class TCalcDocuments;
class TPreviewStatusNote;
class TCadModule;
class TBoardModule;

/// The window's modules, made once while the window is built (in the order of the install
/// functions below) and owned by the window as its children: the window's record of what it owns,
/// read by the window itself and by tests. A module does not read it: it uses the parts it was
/// given when it was made (the modules, widgets and ports of the rest of the window it needs); what
/// it asks of a module made after it goes through a port of the window, given when it is made,
/// which forwards to that module once it exists.
struct TMainFormModules {
    TEditModule* edit = nullptr;
    TCalcWindow* calc = nullptr;
    TCalcDocuments* docs = nullptr;
    TPreviewStatusNote* statusNote = nullptr;
    TCadModule* cad = nullptr;
    TBoardModule* board = nullptr;
};

/// The splash window shown while the program starts.
class Tfrm_Zastavka : public QWidget {
    Q_OBJECT
public:
    /// `versionText` follows the title; `tavrikImport` shows the CAD picture.
    Tfrm_Zastavka(const QString& versionText, bool tavrikImport, QWidget* parent = nullptr);
    /// `FormShow`: the title becomes the caption, a blank and `versionText`.
    void FormShow(const QString& versionText);
    /// `ImTAVRIK`: the CAD picture, shown when the program was started to import a CAD model.
    void setTavrikPictureVisible(bool on);
    QString titleText() const;
    bool tavrikPictureVisible() const;

private:
    QLabel* m_title;
    QLabel* m_tavrik;
};

/// Paints the public version onto a picture label in the given point size.
void DrawTirveloPublicVersionOnImageZASTAVKAorABOUT(QLabel* picture, const QString& publicVersion, int pointSize);

/// The about box: the version page with the core's information text.
class Tfrm_abouttirvelo : public QDialog {
    Q_OBJECT
public:
    Tfrm_abouttirvelo(const QString& publicVersion, QWidget* parent = nullptr);
    QPlainTextEdit* MVersion() const { return m_MVersion; }
    /// The debug page: the core's path, the work folder and the information run's messages.
    QPlainTextEdit* MDebug() const { return m_MDebug; }
    QLabel* LWinMode() const { return m_LWinMode; }
    QLabel* imgVersion() const { return m_imgVersion; }
    QWidget* hiddenPanel() const { return m_hiddenPanel; }
    QTabWidget* PCAboutTIRVELO() const { return m_PCAboutTIRVELO; }
    /// `ITVLNVXLOGO`: the product's logo; `imgVelkord_Pero`: the maker's logo (a click opens the
    /// maker's web site, as the address button does).
    QLabel* ITVLNVXLOGO() const { return m_ITVLNVXLOGO; }
    QLabel* imgVelkord_Pero() const { return m_imgVelkord_Pero; }
    /// The button that carries the maker's web address.
    QPushButton* makerButton() const { return m_makerButton; }
    /// The maker's web address (the button is disabled while it is empty).
    void setMakerAddress(const QString& url);
    const QString& makerAddress() const { return m_makerUrl; }
    /// The two logos from the program's icon folder ("tirvelo-q-logo.svg", "velkord-logo.svg").
    void setPictures(const QString& iconFolder);
    /// Replaces how a web address is opened (the desktop's browser unless replaced).
    void setOpenUrl(std::function<bool(const QUrl&)> open) { m_openUrl = std::move(open); }
    /// `imgVelkord_PeroClick`: the maker's web site in the browser.
    void imgVelkord_PeroClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_MVersion;
    QPlainTextEdit* m_MDebug;
    QLabel* m_LWinMode;
    QLabel* m_imgVersion;
    QWidget* m_hiddenPanel;
    QTabWidget* m_PCAboutTIRVELO;
    QLabel* m_ITVLNVXLOGO;
    QLabel* m_imgVelkord_Pero;
    QPushButton* m_makerButton;
    std::function<bool(const QUrl&)> m_openUrl;
    QString m_makerUrl;
};

/// The setting that holds the maker's web address, and the address shipped with the program (the
/// installation's settings template carries the same value; a site sets its own there).
inline const QString kMakerWebAddressKey = QStringLiteral("MakerWebAddress");
inline const QString kMakerWebAddressDefault = QStringLiteral("https://velkord.example/");

/// The main window.
class TTVLMainForm : public QMainWindow, private TProjectViewPort, private TProjectFilePort {
    Q_OBJECT
public:
    /// `systemDir` is the program folder with "/"; `prm` the recent-projects file (may be null);
    /// `shell` the settings from the program body (the registry it names outlives the window).
    TTVLMainForm(TMessageService& messages, const std::string& systemDir, TIniFile* prm, TShellSettings shell = {},
                 QWidget* parent = nullptr);
    ~TTVLMainForm() override;

    TMainWinController& controller() { return *m_ctl; }
    QTableView* gridView(int index) const { return m_views[std::size_t(index)]; }
    TGridItemModel* gridModel(int index) const { return m_models[std::size_t(index)]; }
    QTabWidget* pageControl() const { return TVLPageControl; }
    QPlainTextEdit* messageArea() const { return MTVLmessage; }
    const std::array<QAction*, kPrevCount>& recentActions() const { return m_recent; }
    /// The menu of the recent projects ("Файл/Последние проекты").
    QMenu* recentMenu() const { return m_recentMenu; }
    /// The window's modules (see TMainFormModules).
    const TMainFormModules& modules() const { return m_modules; }

    /// First show: the project named on the command line (false: refused, the program ends); then
    /// the CAD model named with "/TAVRIK_IMPORT:" (`FileName_TAVRIK_IMPORT_FromParams`), when
    /// given, is imported once into the project.
    bool FormShow(const QString& fileNameFromParams, const QString& tavrikImportFromParams = {});
    /// The sample projects of the program's "EXT" folder, in the order of their menu: command name,
    /// caption, sample file and whether its CAD drawing goes with it.
    struct TEtalonSample {
        const char* command;
        const char* caption;
        const char* file;
        bool loadDWG;
    };
    static const std::array<TEtalonSample, 10> kEtalonSamples;
    /// `_LoadEtalonTVLx`: copies the sample `fnEtalonSample` (and, with `loadDWG` and a CAD kind
    /// chosen, its CAD drawing) under a new-project name into the new-projects folder and opens the
    /// copy. False when nothing was opened; the shipped files are never changed.
    bool _LoadEtalonTVLx(const QString& fnEtalonSample, bool loadDWG);
    /// Any shipped sample: the controller's sample opener with the CAD kind chosen now, then the
    /// sample's notes kept on top.
    bool openSample(const QString& fnEtalonSample, TSampleDrawing drawing);
    void ShowGridTable(int iTable);
    void ClearTVLMessage();
    /// The about command: the core's information run into the about box, shown modally.
    void AboutExecute();
    /// The open and save dialogs of the project commands.
    TProjectFileDialogs& fileDialogs() { return *m_fileDialogs; }
    /// Replaces how the program ends with the code (empty: the application's event loop ends with it).
    void setExitProgram(std::function<void(int)> exit) { m_exitProgram = std::move(exit); }

    /// The file commands and the about command.
    QAction* actNew() const { return m_actNew; }
    QAction* actOpen() const { return m_actOpen; }
    QAction* actSave() const { return m_actSave; }
    QAction* actSaveAs() const { return m_actSaveAs; }
    QAction* actExit() const { return m_actExit; }
    QAction* actAbout() const { return m_actAbout; }

    /// Settings from the program body, as they were given; read when a command needs them.
    const TShellSettings& shellSettings() const { return m_shell; }
    /// `InitTvlFormsParameters` (first show): the folders may be changed only in the service mode.
    bool configChangeEnabled() const { return m_enableConfigChange; }
    void setConfigChangeEnabled(bool on) { m_enableConfigChange = on; }
    /// The configuration, material, support and help commands.
    TShellCommands& shellCommands() { return *m_shellCommands; }

    /// The window's command table: every menu entry and tool button.
    TCommandTable& commands() { return *m_commands; }
    /// The container widget of a page (0..7); grid pages hold their view, the others a layout
    /// that the page's module fills.
    QWidget* page(int index) const { return m_pages[std::size_t(index)]; }
    QTextEdit* resultsView() const { return RMRezults; }
    /// The about box, made once and kept (the program makes it at start).
    Tfrm_abouttirvelo* frm_abouttirvelo();
    /// The board window as the CAD area sees it: the board window's module once it was made.
    TCadBoardPort& cadBoardPort() { return *m_boardLinks; }
    /// The part in OpenSCAD (the results page's 3-D button): the CAD module's 3-D view.
    void openPartModel();
    /// The board window as the calculation area and its documents see it.
    TBoardWindowPort& boardWindowPort() { return *m_boardLinks; }
    /// The CAD module as the calculation area sees it.
    TCalcCadPort& calcCadPort() { return *m_cadLinks; }
    /// The board window and the drafting board as the grid editing sees them.
    TEditBoardPort& editBoardPort() { return *m_boardLinks; }
    /// The unit state of the grid routines, shared by the four grid views.
    TGridCommState& gridState() { return *m_gridState; }

    /// A project is being read: the step on the status line and, when the reading takes long, in
    /// a progress window; (0, 0, "") ends both.
    void showLoadProgress(int done, int total, const QString& what);

    /// The notes memo's zoom: Ctrl+wheel down makes its font one point smaller while above 4,
    /// up one point larger while below 20 (an unset size counts as 10). True when used.
    bool mNotesMouseWheel(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildSampleCommands();
    void buildPages();
    /// What the controller asks of this window, handed to it when it is made. The ports run only
    /// once the window stands; what they ask of a module goes to the module the window made.
    TMainWinPorts windowPorts();
    void setCaption(const QString& caption) override;
    void showPage(int page) override;
    void gridsReloaded() override;
    void clearMessages() override;
    void recentChanged(const std::vector<std::string>& names) override;
    void appendResults(const QString& text) override;
    void setResults(const QString& text) override;
    void loadProgress(int done, int total, const QString& what) override;
    void endProgram(int exitCode) override;
    void saveWithProject(TIniFile& ini) override;
    void readWithProject(const TIniFile& ini) override;
    void saveGridWidths(TIniFile& ini);
    void restoreGridWidths(const TIniFile& ini);

    std::function<void(int)> m_exitProgram;
    QAction *m_actNew = nullptr, *m_actOpen = nullptr, *m_actSave = nullptr, *m_actSaveAs = nullptr,
            *m_actExit = nullptr, *m_actAbout = nullptr;
    const TShellSettings m_shell;
    bool m_enableConfigChange = false;
    // The ports into the modules come first: the controller is given the CAD module's.
    std::unique_ptr<TBoardWindowLinks> m_boardLinks;
    std::unique_ptr<TCadModuleLinks> m_cadLinks;
    std::unique_ptr<TOptionControlsLinks> m_optionLinks;
    std::unique_ptr<TProjectFileDialogs> m_fileDialogs;
    std::unique_ptr<TMainWinController> m_ctl;
    TMainFormModules m_modules;
    std::unique_ptr<TGridCommState> m_gridState;
    std::unique_ptr<GridQuestionPort> m_gridAsk;
    TCommandTable* m_commands = nullptr;
    std::array<QWidget*, kMainPageCount> m_pages{};
    QToolBar* TVLToolBar;
    QTabWidget* TVLPageControl;
    QPlainTextEdit* MTVLmessage;
    QTextEdit* RMRezults;
    QMenu* m_recentMenu = nullptr;
    std::array<QAction*, kPrevCount> m_recent{};
    std::array<QTableView*, kMainGridCount> m_views{};
    std::array<TGridItemModel*, kMainGridCount> m_models{};
    bool m_exiting = false;
    QProgressDialog* m_loadProgress = nullptr;
    QElapsedTimer m_loadClock;  ///< since the reading began (the notice comes only after a while)
    Tfrm_abouttirvelo* m_about = nullptr;
    TShellCommands* m_shellCommands = nullptr;
};

// The window's command modules. Each adds its commands to the table and fills its pages; they run
// once, at the end of the window's construction, in the order edit, calculation, CAD, board. Each
// is given the modules made before it, hands each module it makes its parts and the window's ports,
// and hands back what it made.
/// Calculation, results, reports, documents, graphs and chains; results page and board page: fills
/// `calc`, `docs` and `statusNote`.
void installCalcCommands(TTVLMainForm& form, TMainFormModules& modules);
/// Grid editing, option pages and option controls, tool bars of the tables.
TEditModule* installEditCommands(TTVLMainForm& form);
/// CAD link, drafting board, outline board, relink and activation.
TCadModule* installCadCommands(TTVLMainForm& form, const TMainFormModules& modules);
/// The board window of the technological model: the board tab and the outline commands open it.
TBoardModule* installBoardWindow(TTVLMainForm& form, const TMainFormModules& modules);
/// The board window once it was made (null before): for the window and tests.
QWidget* boardWindowOf(TTVLMainForm& form);

}  // namespace tvl
