// mainwin/tvl_mainform.h: the main window (`TTVLMainForm`): menus, tool bar, the eight pages with
// the four table grids over the project's grid tables, the results view, the message area; the
// about box and the splash window. The logic lives in TMainWinController.
#pragma once

#include "mainwin/tvl_commands.h"
#include "mainwin/tvl_mainwin.h"

#include <QDialog>
#include <QMainWindow>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;

namespace tvl {

class TGridItemModel;
struct TGridCommState;
class GridQuestionPort;

/// The splash window shown while the program starts.
class Tfrm_Zastavka : public QWidget {
    Q_OBJECT
public:
    /// `versionText` follows the title; `tavrikImport` shows the CAD picture.
    Tfrm_Zastavka(const QString& versionText, bool tavrikImport, QWidget* parent = nullptr);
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
    QPlainTextEdit* MVersion;
    /// The debug page: the core's path, the work folder and the information run's messages.
    QPlainTextEdit* MDebug;
    QLabel* LWinMode;
    QLabel* imgVersion;
    QWidget* hiddenPanel;
    QTabWidget* PCAboutTIRVELO;
    /// The maker's web address (a setting; the button is disabled while it is empty).
    void setMakerAddress(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_makerUrl;
    class QPushButton* m_makerButton;
};

/// The main window.
class TTVLMainForm : public QMainWindow {
    Q_OBJECT
public:
    /// `systemDir` is the program folder with "/"; `prm` the recent-projects file (may be null).
    TTVLMainForm(TMessageService& messages, const std::string& systemDir, TIniFile* prm, QWidget* parent = nullptr);
    ~TTVLMainForm() override;

    TMainWinController& controller() { return *m_ctl; }
    QTableView* gridView(int index) const { return m_views[std::size_t(index)]; }
    TGridItemModel* gridModel(int index) const { return m_models[std::size_t(index)]; }
    QTabWidget* pageControl() const { return TVLPageControl; }
    QPlainTextEdit* messageArea() const { return MTVLmessage; }
    const std::array<QAction*, kPrevCount>& recentActions() const { return m_recent; }

    /// First show: the project named on the command line (false: refused, the program ends).
    bool FormShow(const QString& fileNameFromParams);
    void ShowGridTable(int iTable);
    void ClearTVLMessage();
    /// The about command: the core's information run into the about box, shown modally.
    void AboutExecute();
    /// Replaces the file dialogs (tests).
    std::function<QString(const QString& dir, bool oldFormat)> openDialog;
    std::function<QString(const QString& dir, const QString& root)> saveDialog;
    /// Ends the program with the code (default: the application's event loop ends with it).
    std::function<void(int)> exitProgram;
    /// The maker's web address for the about box.
    QString makerAddress;

    QAction *actNew, *actOpen, *actSave, *actSaveAs, *actExit, *actAbout;

    /// The window's command table: every menu entry and tool button.
    TCommandTable& commands() { return *m_commands; }
    /// The container widget of a page (0..7); grid pages hold their view, the others a layout
    /// that the page's module fills.
    QWidget* page(int index) const { return m_pages[std::size_t(index)]; }
    QTextEdit* resultsView() const { return RMRezults; }
    /// The unit state of the grid routines, shared by the four grid views.
    TGridCommState& gridState() { return *m_gridState; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildPages();
    void bindPorts();
    void saveGridWidths(TIniFile& ini);
    void restoreGridWidths(const TIniFile& ini);

    std::unique_ptr<TMainWinController> m_ctl;
    std::unique_ptr<TGridCommState> m_gridState;
    std::unique_ptr<GridQuestionPort> m_gridAsk;
    TCommandTable* m_commands = nullptr;
    std::array<QWidget*, kMainPageCount> m_pages{};
    QToolBar* TVLToolBar;
    QTabWidget* TVLPageControl;
    QPlainTextEdit* MTVLmessage;
    QTextEdit* RMRezults;
    QMenu* m_recentMenu;
    std::array<QAction*, kPrevCount> m_recent{};
    std::array<QTableView*, kMainGridCount> m_views{};
    std::array<TGridItemModel*, kMainGridCount> m_models{};
    bool m_exiting = false;
};

// The window's command modules. Each adds its commands to the table and fills its pages; they run
// once, at the end of the window's construction, in this order.
/// Calculation, results, reports, documents, graphs and chains; results page and board page.
void installCalcCommands(TTVLMainForm& form);
/// Grid editing, option pages and option controls, tool bars of the tables.
void installEditCommands(TTVLMainForm& form);
/// CAD link, drafting board, outline board, relink and activation.
void installCadCommands(TTVLMainForm& form);
/// The board window of the technological model: the board tab and the outline commands open it.
void installBoardWindow(TTVLMainForm& form);
/// The board window once it was made (null before).
QWidget* boardWindowOf(TTVLMainForm& form);

}  // namespace tvl
