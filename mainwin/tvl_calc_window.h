// mainwin/tvl_calc_window.h: the main window's calculation area: the calculation commands run from
// the window with a progress notice and a cancel button, the results page (report view, its two
// buttons, the search panel), the error marks on the grid cells and the board tab. The ports the
// runs report through are the adapters of mainwin/tvl_calc_adapters.h.
#pragma once

#include "exchange/tvl_calc_commands.h"
#include "exchange/tvl_core_results.h"
#include "exchange/tvl_cancel_hook.h"
#include "exchange/tvl_planet.h"
#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_calc_adapters.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QProgressDialog;
class QTextDocument;
class QPushButton;
class QTextEdit;
class QWidget;

namespace tvl {

class TResultsDocumentFill;
class TTVLMainForm;
class TMainWinController;
class TEditModule;
class TCalcDocuments;
class TOptionPages;

/// The results page: the report view with its metric and 3-D buttons and the search panel.
class TResultsPage : public QObject {
    Q_OBJECT
public:
    /// Alt+click on a word of the report: the word and the direction block it stands in go to
    /// `followWord`, which follows them to their place (none: the click does nothing).
    TResultsPage(TTVLMainForm& form, QObject* parent, std::function<void(const QString& word, int dir)> followWord);
    ~TResultsPage() override;

    /// Shows the lines of a run in the report view, in a document of their own (the view's
    /// previous document goes). The first lines are in at once; a long report is filled in
    /// slices between the window's events, and meanwhile the page says it is still filling.
    void showResults(const TResultsView& view);
    /// True while a report is being filled in.
    bool isFilling() const;
    /// The rest of a report being filled in, at once: the view holds the whole report after it.
    void finishFill();
    /// Drops what remains of a report being filled in (the view keeps what it shows).
    void stopFill();
    /// The notice of the page while a report is being filled in.
    QLabel* fillNotice() const { return m_fillNotice; }
    QWidget* pnlMemoSearch() const { return m_pnlMemoSearch; }
    QLineEdit* leMemoSearch() const { return m_leMemoSearch; }
    QPushButton* BtLoadDimMetrix() const { return m_BtLoadDimMetrix; }
    QPushButton* btnOpenSCAD() const { return m_btnOpenSCAD; }
    /// Searches the report for the search field's text: forward (from the last match on) or
    /// backward; the match is selected. False when there is none (the next search starts afresh).
    bool search(bool backward);
    /// Shows or hides the search panel (Ctrl+F); shown, it takes the focus.
    void toggleSearch();
    /// The position of the last match, counted from 1 (0: the next search starts afresh).
    int searchStart() const { return SearchStart; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// One slice of the fill, sized to take about `kSliceBudgetMs`.
    void fillSlice();
    void fillEnded();
    void showFillProgress();

    TTVLMainForm& m_form;
    std::function<void(const QString& word, int dir)> m_followWord;
    /// The report being filled in, its document (the view's) and the timer of its slices.
    std::unique_ptr<TResultsDocumentFill> m_fill;
    QPointer<QTextDocument> m_fillDoc;
    QTimer m_fillTimer;
    QMetaObject::Connection m_fillWatch;
    int m_sliceLines = 0;
    bool m_inSlice = false;
    QLabel* m_fillNotice = nullptr;
    QElapsedTimer m_noticeClock;  ///< since the notice's count last moved
    QWidget* m_pnlMemoSearch = nullptr;
    QLineEdit* m_leMemoSearch = nullptr;
    QPushButton* m_BtLoadDimMetrix = nullptr;
    QPushButton* m_btnOpenSCAD = nullptr;
    /// The last search key pressed in the report: 0 none, 1 F3 (forward), 2 Shift+F3 (backward).
    /// Enter in the search field searches in that direction.
    int Last_SearchKey = 0;
    /// The text searched last and the position of its last match (0: start afresh).
    QString SearchStr;
    int SearchStart = 0;
};

/// What the calculation area uses of the rest of the window, given when it is made.
struct TCalcWindowParts {
    /// The edit module (made before): a grid page is shown through its path, which also makes the
    /// grid the current one, and the technology grid's undo and redo follow a run that named its
    /// rows (none: the page control shows the page, undo and redo are left as they are).
    TEditModule* edit = nullptr;
    /// The option pages (made with the edit module): they bind to the options model the
    /// commands read (none: the pages are not shown, the model stays as the program set it).
    TOptionPages* options = nullptr;
    /// The results documents, made right after this area by the same install: the comparison
    /// after a run and the steps of the design dimension chain go to them (none: the comparison
    /// is not refreshed and the chain's steps say they are not available).
    std::function<TCalcDocuments*()> documents;
};

/// The calculation area of the main window; one per window (child of the window). It makes the
/// adapters of the calculation's ports, the project's run over them and the commands, in that order.
class TCalcWindow : public QObject {
    Q_OBJECT
public:
    TCalcWindow(TTVLMainForm& form, const TCalcWindowParts& parts);
    ~TCalcWindow() override;

    TCalcCommands& commands() { return *m_commands; }
    /// The project's run as this window makes it (the state is the controller's).
    TCalcRun& run() { return *m_run; }
    TResultsPage& resultsPage() { return *m_results; }
    TCancelHook& cancelHook() { return m_cancel; }
    /// Runs a calculation command with the progress notice and its cancel button; its status.
    int runCommand(const std::function<int()>& command);
    /// The notice shown while the core runs (null when none).
    QProgressDialog* progress() const { return m_progress; }
    /// True once a calculation read results (the comparison command is enabled).
    bool compareEnabled() const { return m_resultsPort->compareEnabled(); }
    /// The roots of the last model check.
    const std::vector<TRootSurface>& roots() const;
    /// The results documents (see TCalcWindowParts), none before they are made.
    TCalcDocuments* documents() const { return m_parts.documents ? m_parts.documents() : nullptr; }
    /// The board window. Without one the board is not available: the board tab says so and returns
    /// to the previous page.
    TBoardWindowPort& board() { return m_board; }

    /// The adapters of the calculation's ports.
    TCalcGridsAdapter& grids() { return *m_gridsPort; }
    TCalcResultsAdapter& results() { return *m_resultsPort; }
    TCalcDraftingAdapter& drafting() { return *m_draftingPort; }

    /// Follows an identifier of the report to its place: the current error's code to its cell, a
    /// runout ("b2") or a dimension ("L1" of the direction block `dir`) to its technology row; any
    /// other word gives a pop-up.
    void RMRezultsLinkDIMwithGrid(const QString& word, int dir);
    /// The page tab handler: the board tab opens the board window or explains why not, and the
    /// previous page stays.
    void pageChanged(int index);

protected:
    /// A double click on the message area shows the cell of the current error.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainWinController& ctl();
    void repaintMarks();

    TTVLMainForm& m_form;
    TCalcWindowParts m_parts;
    TBoardWindowPort& m_board;
    TResultsPage* m_results = nullptr;
    std::unique_ptr<TCalcGridsAdapter> m_gridsPort;
    std::unique_ptr<TCalcResultsAdapter> m_resultsPort;
    std::unique_ptr<TCalcBoardAdapter> m_boardPort;
    std::unique_ptr<TCalcDraftingAdapter> m_draftingPort;
    std::unique_ptr<TCalcChainAdapter> m_chainPort;
    std::unique_ptr<TCalcRun> m_run;
    std::unique_ptr<TCalcCommands> m_commands;
    TCancelHook m_cancel;
    QProgressDialog* m_progress = nullptr;
    bool m_running = false;
    int m_prevPage = 1;
    bool m_inPageChange = false;
};

/// The note of a project preview drawn on the main window's status bar now (empty: none).
QString PreviewStatusNoteText(TTVLMainForm& form);

/// Opens a copy of a shipped sample project under a new-project name; false when not opened.
bool LoadEtalonSample(TTVLMainForm& form, const QString& fnEtalonSample);

/// The calculation area of a window (created by installCalcCommands): for the window and tests;
/// the modules use the parts they were given.
TCalcWindow* calcWindowOf(TTVLMainForm& form);

}  // namespace tvl
