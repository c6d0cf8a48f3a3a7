// mainwin/tvl_mainform_cad.h: the CAD area of the main window as it lives in the window: the
// logic (TCadArea), the drafting board with its window, the board model that the outline loads,
// the CAD dialogs, and the commands that reach them. One per main window, a child of it.
#pragma once

#include "board/tvl_openscad_export.h"
#include "cadlink/tvl_cadinterface.h"
#include "cadlink/tvl_ettemplate.h"
#include "drafting/tvl_zorora_host.h"
#include "drafting/tvl_zorora_widget.h"
#include "mainwin/tvl_cad_area.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QTimer;

namespace tvl {

class TTVLMainForm;
class TOptionPages;

/// What the CAD module uses of the rest of the window, given when it is made.
struct TCadModuleParts {
    /// The option pages of the edit module: the drafting board panel's and the CAD choice window's
    /// controls are bound to their options, a surface put into the blank chooses the plan's start
    /// there, the board reads and writes the blank-surface list through their edit, and the stage
    /// template's button and name live there (none: those stay unbound).
    TOptionPages* options = nullptr;
    /// The menu of the recent projects: hovering an entry shows its project's picture (none: no
    /// picture).
    QMenu* recentMenu = nullptr;
};

class TCadModule : public QObject, private TZororaWindowPort, private TCadAreaWindowPort {
    Q_OBJECT
public:
    /// `board` is the board window as the CAD area sees it (the main window's, made after this module).
    TCadModule(TTVLMainForm& form, const TCadModuleParts& parts, TCadBoardPort& board);
    ~TCadModule() override;

    TTVLMainForm& form;
    TCadArea area;
    /// The 3-D view in OpenSCAD of the part (the results page) and of an operation list's entry
    /// (the board window, the CAD export window).
    TOpenSCADExport openSCAD;

    // --- drafting board ("Чертилка") ---------------------------------------------------------------
    TZororaMessageHost zororaHost;
    TZororaModel zororaModel;
    TZororaBoard zororaBoard;
    TZororaContourBuilder zororaBuilder;
    TZororaCtrSet zororaSet;
    TZororaCommands zororaCommands;
    /// The board window, made at its first opening.
    TZorora* zororaWindow() const { return m_zorora; }
    /// Opens the board window, or closes it when it is shown (`act_ZororaClickExecute`).
    void act_ZororaClickExecute();
    /// The drafting board's sketch changed (in its window, by the board's load, by the normaliser,
    /// in a test's hands): its text and print picture go into the project's options at once.
    void drawingChanged();

    // --- the board ---------------------------------------------------------------------------------
    /// Loads the work files of the last run into the board window (`LoadAllModelsAndMakePlatoKTM`).
    bool loadBoard(const std::string& contourFile, const std::string& dimFile)
    {
        return area.board.loadBoard(contourFile, dimFile);
    }
    /// Whether the board window holds a board (`IsTirveloKTMplatoExists`).
    bool boardExists() { return area.board.boardHoldsData(); }

    // --- preview of a recent project beside the recent-projects menu -------------------------------
    /// The panel `PreviewLoadPreviosFiles` with the drafting-board picture of a project file.
    QLabel* recentPreview() const { return m_recentPreview; }
    /// Shows the picture of item i (1..7) holding `file` near the mouse; hides the panel when the
    /// project has nothing to show (`DrawTVLxFilePreviewViaMenuLoadPrevios`).
    bool DrawTVLxFilePreviewViaMenuLoadPrevios(int i, const QString& file);
    void ClosePreviosPreview();
    /// `PreviewStatusBarTimer`: started with each preview shown, hides it when it fires (the mouse
    /// may leave the menu without another entry being hovered).
    QTimer* PreviewStatusBarTimer = nullptr;
    /// How long a recent project's preview stays when nothing else closes it.
    static constexpr int kPreviewShowMs = 5000;

    // --- CAD commands ------------------------------------------------------------------------------
    /// A project of the previous version of the TAVRIK integration: the integration mode is set,
    /// a project is chosen in the open dialog on the old-format filter and, once it is open, saved
    /// (so the converted project lies beside the old file).
    void LoadTAVRIKmodelExecute();
    void MakeDWGExecute();
    void UnLoadDWGExecute();
    void ChangeCADcfgExecute();
    /// The CAD model import: `presetFile` stands in the open dialog's place when given (the file
    /// named on the command line), else the user picks the file.
    void act_Load3DTavrikExecute(const QString& presetFile = {});
    /// The processing-stage template editor on the project's template (`ETTtable`, option ETPTABLE)
    /// and the library "TIRVELO.ETT" in the shared folder.
    void act_ETtemplateExecute();
    /// The option ETPTABLENAME ("DEFAULT" when empty) into the option page's `lbCurrentETPname`:
    /// when the page is shown and when the editor closes.
    void ShowCurrentETPname();
    /// The library file of the stage templates (tests point it elsewhere).
    std::string ettLibraryFile;
    /// The project's stage template, as the stage board and calculation mode 5 read it.
    cad::TETTtable ETTtable{};
    /// The option ETPTABLE into `ETTtable` before a stage-board run (calculation mode 5); an empty
    /// option receives the built-in template's text, so the core reads the template in force.
    void LoadETTtablefromETPString();
    /// The CAD link ports of the export window's logic.
    cad::TCADinterfacePorts cadInterfacePorts();

    /// File dialogs (tests replace them): the 3-D import file and the CAD drawing to import.
    std::function<QString()> askImportFile;
    std::function<QString(bool tavrik)> askCADFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // What the CAD area asks of the module.
    void contourOptionsChanged() override;
    bool pickExpCAD(const std::vector<std::string>& labels, std::vector<std::string>& chosen) override;
    bool offerNormalisedToBoard() override;
    void normalisedToBoard(const std::vector<TCTRline>& segments) override;
    // What the drafting board asks of the window (its host's port).
    TContourSeqs contourDescriptions() override;
    void boardToTables(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                       const std::vector<int>& subCTRs) override;
    void contourToOptions(int k, std::string_view text) override;
    void detailTypeToOptions(bool rotation) override;
    int mainSurfaceOption() override;
    void clearWorkFiles() override;
    void closeMainWindow() override;
    void boardWarning(std::string_view text) override;
    std::string zagSurfacesText() override;
    void setZagSurfacesText(std::string_view text) override;
    void planUseZag(int itemIndex) override;
    void markProjectEdited() override;
    /// Binds (or hands back) the drafting board panel's controls to the options they stand for.
    void bindZororaOptions(bool on);
    /// A value of the CAD choice into the user's settings ("CAD-system", "OpenSCAD"); a window
    /// given no settings keeps none.
    void storeCadSetting(const std::string& name, const std::string& value);
    TCadModuleParts m_parts;
    bool m_shownOnce = false;
    std::string m_openedProject;
    QPointer<TZorora> m_zorora;
    /// The option pages the drafting board panel's controls are bound to and its drawing goes to.
    QPointer<TOptionPages> m_zororaOptions;
    /// The option pages that load and save the board's drawing (released when the module goes).
    QLabel* m_recentPreview = nullptr;
    TZororaPreview m_preview;
};

/// The CAD module of a main window (made by installCadCommands): for the window and tests; the
/// modules use the parts they were given.
TCadModule* cadModule(TTVLMainForm& form);

}  // namespace tvl
