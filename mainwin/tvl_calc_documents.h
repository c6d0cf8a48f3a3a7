// mainwin/tvl_calc_documents.h: what the main window opens on the results of a run: the results
// document and its viewer, the page layout, the comparison of results, the repository of table
// variants, the project notes with a picture, the icon size, the warning levels, the design
// dimension chain and the dimension graphs.
#pragma once

#include "chains/tvl_graphviz.h"
#include "mainwin/tvl_calc_chain.h"
#include "mainwin/tvl_calc_window.h"
#include "chains/tvl_graphviz_form.h"
#include "chains/tvl_grids_graphviz.h"
#include "reports/notes_img_rtf.h"
#include "reports/notes_img_rtf_form.h"
#include "reports/tnvx_imagelistmanage.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_results_view.h"
#include "reports/tnvx_rezultsdiff.h"
#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tnvx_rezultspagesetting.h"
#include "reports/tnvx_tablevariants.h"
#include "reports/tnvx_tablevariants_form.h"
#include "services/tnvx_os_utils.h"
#include "services/tvl_filesystem.h"
#include "servicebase/tvl_inifile.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tvl {

class TTVLMainForm;
class TMessageService;
class Ttvl_KTMplatoForm;
class TOptionPages;

/// The program's plain message box over the message service (the window's message port).
class TMessageServiceBox : public PlatformMessageBox {
public:
    explicit TMessageServiceBox(TMessageService& m) : m_messages(m) {}
    int show(const QString& caption, const QString& msg, int flags) override;

private:
    TMessageService& m_messages;
};

/// The reports' port over the message service; written documents open through `openDocument`
/// (the system's program by default).
class TWindowReportsUi : public reports::ServicesReportsUi {
public:
    TWindowReportsUi(TMessageService& m, TOsUtils& os) : ServicesReportsUi(m, os), m_say(m) {}
    std::function<void(const QString&)> opener;
    /// Through the opener when one is set; else the desktop's launcher, else the office suite on
    /// PATH; a document nothing could open is said so.
    void openDocument(const QString& fileName) override;

private:
    TMessageService& m_say;
};

/// What the results documents use of the rest of the window, given when they are made.
struct TCalcDocumentsParts {
    /// The option pages of the edit module: the page layout of the results document, the notes
    /// the notes window shows and edits, and the ticks of the warning levels live there (none:
    /// the layout is the viewer's own and a changed one is not kept, the notes window works on
    /// the stored notes, the warning levels are shown from the options and not changed).
    TOptionPages* options = nullptr;
    /// The calculation area (made just before): a classic calculation's document goes through the
    /// board unless its board-page box or the model configuration says otherwise (none: the
    /// document of a classic calculation is text only).
    TCalcWindow* calc = nullptr;
};

class TCalcDocuments : public QObject {
    Q_OBJECT
public:
    TCalcDocuments(TTVLMainForm& form, const TCalcDocumentsParts& parts);
    ~TCalcDocuments() override;

    // --- results document, layout, print ----------------------------------------------------------
    /// `OpenRezAsRTFExecute`: the results of the last run as a document (text only, or through the
    /// board); the document's file name, or empty when none was made.
    QString OpenRezAsRTFExecute();
    /// The office kind of the user's settings for the board's document: 0 the system's office
    /// suite, 1 the program's own viewer.
    int officeKind() const;
    /// The office kind a results document is shown with: the settings' kind, except that the
    /// system's office suite without a program for DOCX documents gives the program's own viewer
    /// (and the message area says so).
    int documentOfficeKind();
    /// The desktop's program for DOCX documents, empty when there is none (the settings dialog's
    /// search by default).
    std::function<QString()> docxProgram;
    /// The board window's document commands write through this window's viewer (the board
    /// window's module links its window so when it is installed).
    void linkBoardDocuments(Ttvl_KTMplatoForm& board);
    /// The board window (made after the documents; while there is none no document goes through it).
    TBoardWindowPort& board;
    void PrintPagecfgExecute();
    reports::Tfrm_Results_view* resultsViewer() const { return m_viewer; }

    // --- comparison, repository, notes, icons, warnings -------------------------------------------
    /// After every run: the comparison takes the current results, the lines of the results page
    /// (which may still be filling in).
    void RefreshAndCompareRezults(const QStringList& pageLines);
    void act_CompareRezultsExecute();
    void sbTableVariiantsClick();
    void act_Notes_RTF_IMGExecute();
    /// The icon-size form (opened by the settings dialog); a new size goes to the window's tool bars.
    void iconSizeExecute();
    /// The program-wide icon size on the tool bars and buttons of every open window, and of every
    /// window made later (through the application's style).
    void applyIconSize();
    /// The warning-level form (opened by the print option "Предупреждения системы").
    void warningLevelsExecute();
    /// `sbCSVExportClick`: the table of the page shown into the project's workbook; its name or empty.
    QString sbCSVExportClick();
    reports::Tfrm_RezultsDiff* compareWindow();
    reports::TRezultsDiffModel& compareModel() { return m_diff; }
    reports::Tfrm_TableVariants* variantsWindow() const { return m_variantsForm; }
    reports::Tfrm_Notes_IMG_RTF* notesWindow() const { return m_notesForm; }
    reports::TIconSizeManager& iconSizes() { return m_icons; }
    reports::TTableVariants& variants() { return m_variants; }
    reports::TNotesImgRtf& notes() { return *m_notes; }
    /// A project file was read: its repository of table variants, its saved results and the
    /// picture of its notes are loaded (the notes window comes up when there is a picture).
    void projectRead(const std::string& fileName);
    /// A project file is being written: the repository, the saved results and the notes' picture
    /// go into it with the rest.
    void projectSaving(TIniFile& ini);

    // --- chains and graphs ----------------------------------------------------------------------
    /// `Grid_GraphVizExecute` on the drawing (1) or technology (2) page; other pages nothing.
    void Grid_GraphVizExecute();
    /// `LoadGraphVizExecute`: the core's graph files of the last run.
    void LoadGraphVizExecute();
    TGraphVizLauncher& graphViz() { return *m_graph; }
    Tfrm_GraphViz* graphVizDialog() { return m_graphForm; }
    /// The chain's steps that the calculation command asks of the window.
    void Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName);
    int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text);
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName);
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE();
    QString getLAST_ERR_LIST();
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text);
    QDialog* chainKindDialog() { return m_chain->kindDialog(); }

    TWindowReportsUi& ui() { return *m_ui; }
    /// This run's scratch folder in the temporary folder (the notes picture's copies are there).
    QString scratchFolder() const { return m_tmp.path(); }
    TMessageServiceBox& box() { return *m_box; }

private:
    bool m_iconSizeApplied = false;  ///< the application style carries this window's icon size
    TTVLMainForm& m_form;
    TCalcDocumentsParts m_parts;
    /// Marks m_tmp as this run's while it lives (a killed run's folder goes at the next start).
    /// Declared before the folder, so the folder is removed while the mark still holds: released
    /// first, another run starting meanwhile would take the folder for a dead run's and remove it
    /// at the same time, and each removal, finding entries gone under it, would leave the folder.
    std::unique_ptr<TScratchFolderInUse> m_tmpInUse;
    QTemporaryDir m_tmp;
    std::unique_ptr<TMessageServiceBox> m_box;
    std::unique_ptr<TOsUtils> m_os;
    std::unique_ptr<TWindowReportsUi> m_ui;
    reports::TRezultsPageSetting m_layout;
    reports::TRezultsDiffModel m_diff;
    reports::TTableVariants m_variants;
    reports::TRepositGrid m_repoTKR, m_repoTTR, m_repoPLN;
    reports::TRezultText m_mainRezult;
    std::unique_ptr<reports::TNotesImgRtf> m_notes;
    reports::TIconSizeManager m_icons;
    QPointer<reports::Tfrm_Results_view> m_viewer;
    QPointer<reports::Tfrm_RezultsDiff> m_diffForm;
    QPointer<reports::Tfrm_TableVariants> m_variantsForm;
    QPointer<reports::Tfrm_Notes_IMG_RTF> m_notesForm;
    std::unique_ptr<TGraphVizLauncher> m_graph;
    QPointer<Tfrm_GraphViz> m_graphForm;
    std::unique_ptr<TChainRunner> m_chain;

    void currentTextToRezult(reports::TRezultText& t);
    /// The results page's document with the whole report (one still filling in is finished).
    QTextDocument* wholeResults();
    /// The results page layout of the project's options (the parameter pages hold it).
    void layoutFromOptions();
    /// The project's notes as the options keep them, with their line breaks.
    QString storedNotes() const;
    /// The document with the sketches: the board window of the last run (built first when
    /// missing) pictures its sketches and the viewer assembles them with the results.
    QString makeDocumentThroughBoard();
    QString m_boardDocx;  ///< the document the board's command made last
    void gridsToRepository();
    void repositoryToGrids();
};

/// The results documents of a window (made by installCalcCommands): for the window and tests;
/// the modules use the parts they were given.
TCalcDocuments* calcDocumentsOf(TTVLMainForm& form);

}  // namespace tvl
