// mainwin/tvl_mainform.cpp: the main window, the about box and the splash window.
#include "mainwin/tvl_mainform.h"

#include "cadlink/tvl_cadinterface.h"
#include "exchange/tvl_config_form.h"
#include "exchange/tvl_prop.h"
#include "drafting/tvl_kulmanpreview.h"
#include "drafting/tvl_zorora_widget.h"
#include "gridsvc/tnvx_helpchm.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_griddelegate.h"
#include "mainwin/tvl_gridcommands.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_mainform_shell.h"
#include "exchange/tvl_options.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "servicebase/tvl_errout.h"
#include "gridsvc/tvl_stringgrid_view.h"
#include "services/tvl_program_wait.h"
#include "services/tnvx_os_utils.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_extapp.h"
#include "services/tvl_sendsupportemail.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <limits>

namespace tvl {

// --- splash ---------------------------------------------------------------------------------------
Tfrm_Zastavka::Tfrm_Zastavka(const QString& versionText, bool tavrikImport, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The fixed width is the picture's 364 pixels plus the 2-pixel margin on each side, 364 + 2 +
    // 2 = 368, so the picture, the margins and this size must be changed together.
    setFixedSize(368, 332);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    m_title = new QLabel(kTvlCaption + " " + versionText, this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Calibri"));
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: #3399FF;"));
    m_title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lay->addWidget(m_title);
    auto* picture = new QLabel(this);
    picture->setFixedSize(364, 228);
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("A'TIRVELO-Q"));
    lay->addWidget(picture);
    // The mark is a child of the picture label and in no layout, so it lies over the picture at a
    // fixed place, 4 pixels from its corner, and takes no room when hidden.
    m_tavrik = new QLabel(QStringLiteral("TAVRIK"), picture);
    m_tavrik->move(4, 4);
    m_tavrik->setVisible(tavrikImport);
    lay->addStretch();
}

// The title is put together exactly as in the constructor; keep the two alike, or the title
// changes its form when the splash is shown.
void Tfrm_Zastavka::FormShow(const QString& versionText) { m_title->setText(kTvlCaption + " " + versionText); }
void Tfrm_Zastavka::setTavrikPictureVisible(bool on) { m_tavrik->setVisible(on); }

QString Tfrm_Zastavka::titleText() const { return m_title->text(); }
// isHidden gives back the last setVisible choice even before the splash is on the screen, while
// isVisible would stay false for a child until its window is shown.
bool Tfrm_Zastavka::tavrikPictureVisible() const { return !m_tavrik->isHidden(); }

// Paints the version text in bold blue, centred, on a new pixmap and makes that the label's
// picture. The splash or about box must have sized the label first, as the pixmap takes its size
// from the label. A pointSize of zero or less keeps the size of the label's own font.
void DrawTirveloPublicVersionOnImageZASTAVKAorABOUT(QLabel* picture, const QString& publicVersion, int pointSize)
{
    // A label with no width or height yet would give a null pixmap that cannot be painted on, so
    // 200 by 24 pixels stand in.
    QPixmap pm(picture->size().isEmpty() ? QSize(200, 24) : picture->size());
    // A new pixmap has undefined content; filling it with the window colour also makes the text
    // look as if written straight on the form.
    pm.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&pm);
    QFont f = picture->font();
    f.setBold(true);
    if (pointSize > 0) f.setPointSize(pointSize);
    p.setFont(f);
    p.setPen(QColor(0, 0, 255));
    p.drawText(pm.rect(), Qt::AlignHCenter | Qt::AlignVCenter, publicVersion);
    // Painting is ended before the label takes the pixmap, because a pixmap should not be shared
    // while a painter is still active on it.
    p.end();
    picture->setPixmap(pm);
}

// --- about box ------------------------------------------------------------------------------------
namespace {
/// A fixed-pitch font the system has: DejaVu Sans Mono (installed with the program's packages),
/// else the desktop's fixed font.
QFont aboutFixedFont()
{
    const QString family = QStringLiteral("DejaVu Sans Mono");
    // The family is looked up first because QFont accepts a missing name silently and substitutes
    // another font, possibly a proportional one, which would break the columns.
    if (QFontDatabase::families().contains(family)) {
        QFont f(family);
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
        return f;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}
}  // namespace

Tfrm_abouttirvelo::Tfrm_abouttirvelo(const QString& publicVersion, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("О проекте ") + kTvlCaption);
    auto* lay = new QVBoxLayout(this);
    m_PCAboutTIRVELO = new QTabWidget(this);
    auto* page = new QWidget;
    m_PCAboutTIRVELO->addTab(page, QStringLiteral("Версия"));
    lay->addWidget(m_PCAboutTIRVELO);
    auto* pl = new QVBoxLayout(page);
    // This text stands only until AboutExecute writes the program's version over it; the label's
    // font also sets the size of the version drawn in the picture above.
    m_LWinMode = new QLabel(QStringLiteral("Hello, A'TIRVELO 13"), page);
    m_imgVersion = new QLabel(page);
    m_imgVersion->setFixedSize(260, 28);
    pl->addWidget(m_imgVersion);
    pl->addWidget(m_LWinMode);
    m_MVersion = new QPlainTextEdit(page);
    m_MVersion->setReadOnly(true);
    // Text can be selected and copied by mouse and keyboard but not edited; the zero cursor width
    // below hides the caret that keyboard selection would otherwise show.
    m_MVersion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_MVersion->setCursorWidth(0);
    // The core's information text is a fixed-column frame: it lines up only in a fixed-pitch font
    // that the system has.
    m_MVersion->setFont(aboutFixedFont());
    m_MVersion->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Key presses in this box are watched by eventFilter, which shows or hides m_hiddenPanel by
    // the letter typed.
    m_MVersion->installEventFilter(this);
    pl->addWidget(m_MVersion);
    m_hiddenPanel = new QLabel(QStringLiteral("A'TIRVELO-Q"), page);
    m_hiddenPanel->hide();
    pl->addWidget(m_hiddenPanel);
    // The logo panel: the product's logo and the maker's logo, which opens the maker's site.
    auto* logos = new QHBoxLayout;
    m_ITVLNVXLOGO = new QLabel(page);
    m_ITVLNVXLOGO->setObjectName(QStringLiteral("ITVLNVXLOGO"));
    m_imgVelkord_Pero = new QLabel(page);
    m_imgVelkord_Pero->setObjectName(QStringLiteral("imgVelkord_Pero"));
    m_imgVelkord_Pero->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the mouse release is caught in eventFilter and passed to
    // the same method the button calls.
    m_imgVelkord_Pero->installEventFilter(this);
    logos->addWidget(m_ITVLNVXLOGO);
    logos->addStretch(1);
    logos->addWidget(m_imgVelkord_Pero);
    // The logo row is built last but inserted at position 0, so it stands above the version
    // picture.
    pl->insertLayout(0, logos);
    m_makerButton = new QPushButton(page);
    m_makerButton->setObjectName(QStringLiteral("makerButton"));
    // The button stays disabled until setMakerAddress gives it an address that is not empty.
    m_makerButton->setEnabled(false);
    connect(m_makerButton, &QPushButton::clicked, this, [this] { imgVelkord_PeroClick(); });
    pl->addWidget(m_makerButton);
    // Opening an address goes through this replaceable function, with the desktop's browser as the
    // default; imgVelkord_PeroClick does nothing when the function is empty.
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* debugPage = new QWidget;
    auto* dl = new QVBoxLayout(debugPage);
    m_MDebug = new QPlainTextEdit(debugPage);
    m_MDebug->setObjectName(QStringLiteral("MDebug"));
    m_MDebug->setReadOnly(true);
    m_MDebug->setFont(aboutFixedFont());
    m_MDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    dl->addWidget(m_MDebug);
    m_PCAboutTIRVELO->addTab(debugPage, QStringLiteral("Отладка-Debug"));
    // Drawn only now because the label must already have its fixed 260 by 28 size, and the text
    // size comes from the font of m_LWinMode.
    DrawTirveloPublicVersionOnImageZASTAVKAorABOUT(m_imgVersion, publicVersion, m_LWinMode->font().pointSize());
    resize(520, 420);
}

// Keeps the address for the click and shows it on the button and in both tooltips. An empty
// address disables the button, and a click on the logo then does nothing either.
void Tfrm_abouttirvelo::setMakerAddress(const QString& url)
{
    m_makerUrl = url;
    m_makerButton->setText(url);
    m_makerButton->setEnabled(!url.isEmpty());
    m_makerButton->setToolTip(url);
    m_imgVelkord_Pero->setToolTip(url);
}

void Tfrm_abouttirvelo::setPictures(const QString& iconFolder)
{
    // The file name is joined directly to the folder, so iconFolder must end with a slash. QIcon
    // renders each SVG at the size asked for, which keeps it sharp.
    const auto picture = [&iconFolder](const char* name, QSize size) {
        return QIcon(iconFolder + QString::fromLatin1(name)).pixmap(size);
    };
    m_ITVLNVXLOGO->setPixmap(picture("tirvelo-q-logo.svg", QSize(64, 64)));
    m_imgVelkord_Pero->setPixmap(picture("velkord-logo.svg", QSize(160, 48)));
    if (auto* hidden = qobject_cast<QLabel*>(m_hiddenPanel))
        hidden->setPixmap(picture("tirvelo-q-logo.svg", QSize(128, 128)));
}

void Tfrm_abouttirvelo::imgVelkord_PeroClick()
{
    if (!m_makerUrl.isEmpty() && m_openUrl) m_openUrl(QUrl(m_makerUrl));
}

// Filters two widgets only: the maker's logo, where a mouse release counts as a click, and the
// version text, where typed letters switch the hidden panel. Everything else goes on to QDialog.
bool Tfrm_abouttirvelo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_imgVelkord_Pero && event->type() == QEvent::MouseButtonRelease) {
        imgVelkord_PeroClick();
        return true;
    }
    if (watched == m_MVersion && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Upper case makes small and capital letters count alike. Keys that give no printable
        // text, such as the arrows, skip the branch below and still move through the text.
        const QString t = k->text().toUpper();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            const QChar c = t.at(0);
            // U+0410 and U+0424 are the Cyrillic capitals А and Ф. On the usual Russian layout
            // they lie on the F and A keys, so the same two keys show the panel in either layout;
            // any other printable letter hides it again.
            m_hiddenPanel->setVisible(c == QLatin1Char('A') || c == QLatin1Char('F') || c == QChar(0x0410) ||
                                      c == QChar(0x0424));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- main window ----------------------------------------------------------------------------------
TTVLMainForm::TTVLMainForm(TMessageService& messages, const std::string& systemDir, TIniFile* prm, TShellSettings shell,
                           QWidget* parent)
    : QMainWindow(parent),
      m_shell(std::move(shell)),
      m_boardLinks(std::make_unique<TBoardWindowLinks>(*this)),
      m_cadLinks(std::make_unique<TCadModuleLinks>(*this)),
      m_optionLinks(std::make_unique<TOptionControlsLinks>(*this)),
      m_fileDialogs(std::make_unique<TProjectFileDialogs>(this)),
      m_ctl(std::make_unique<TMainWinController>(messages, systemDir, prm, windowPorts()))
{
    setObjectName(QStringLiteral("TVLMainForm"));
    setWindowTitle(kTvlCaption);
    // The programs started with the wait option keep the windows painting while they run.
    InstallProgramWait();
    // Order matters here: buildActions makes the command table and buildPages the views, and the
    // install calls after them receive the finished form. m_modules is filled step by step, so a
    // later installer can use what an earlier one put there.
    buildActions();
    buildPages();
    m_modules.edit = installEditCommands(*this);
    installCalcCommands(*this, m_modules);
    m_modules.cad = installCadCommands(*this, m_modules);
    m_modules.board = installBoardWindow(*this, m_modules);
    m_shellCommands = new TShellCommands(*this);
    // The print items ask for the warning levels left out of printing: the documents show them.
    if (TEditModule* e = m_modules.edit; e && e->pages) {
        // The documents module is looked up when the signal arrives, not when it is connected, so
        // a null pointer simply means that nothing happens.
        connect(e->pages, &TOptionPages::warningLevelsWanted, this, [this] {
            if (TCalcDocuments* docs = m_modules.docs) docs->warningLevelsExecute();
        });
    }

    // Comes after the install calls because it looks for entries already in the samples submenu
    // and places its own before them.
    buildSampleCommands();
    // Runs once all commands are in the table, the samples included, so that the first enabled
    // state covers them too.
    m_commands->updateEnabled();
    resize(1100, 720);
}

// Members such as m_ctl are destroyed after this body but before Qt deletes the remaining child
// widgets. Whatever reads the controller must therefore be deleted here by hand, or it would touch
// freed grids.
TTVLMainForm::~TTVLMainForm()
{
    // The modules (edit, calculation, CAD ...), their helpers and the form itself filter events of
    // the form and of widgets below it, and read those widgets when filtering: no filter is left
    // on any widget while the widgets go.
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    // The QObject search returns child widgets as well, and the loop skips those. Only helpers
    // that are not widgets, plus the form itself, are taken off as filters; removing a filter that
    // was never installed is harmless in Qt.
    QList<QObject*> filters = findChildren<QObject*>();
    filters.append(this);
    for (QObject* filter : filters) {
        if (filter->isWidgetType() && filter != this) continue;
        removeEventFilter(filter);
        for (QWidget* w : widgets) w->removeEventFilter(filter);
    }
    // The views and their item models observe the controller's grids: they go first.
    delete takeCentralWidget();
    // A send still running is waited for (the shell commands' own end waits for it).
    delete m_shellCommands;
    m_shellCommands = nullptr;
}

void TTVLMainForm::buildActions()
{
    m_commands = new TCommandTable(this);
    // The icon folder is joined directly to systemDir, which therefore has to end with a
    // separator.
    m_commands->setIconFolder(QString::fromStdString(m_ctl->calc().systemDir) + QStringLiteral("EXT/ICONS/"));
    // A command the user triggers waits for the pause after the last action (the grid editing's).
    m_commands->actionGuard = [this](const QString& n) { return !m_modules.edit || m_modules.edit->guard(n); };
    TCommandTable& t = *m_commands;
    const QString file = QStringLiteral("Файл");
    const QString help = QStringLiteral("Справка");
    const QString bar = QStringLiteral("TVLToolBar");
    m_actNew = t.add({QStringLiteral("NewTVLx"),
                      QStringLiteral("Создать"),
                      [this] { m_ctl->CreateNewTVLxOrTVLtProject(); },
                      {},
                      file,
                      bar,
                      QKeySequence::New});
    m_actOpen = t.add({QStringLiteral("OpenTVLx"),
                       QStringLiteral("Открыть..."),
                       [this] { m_ctl->OpenTVLxOrTVLtProject({}, false); },
                       {},
                       file,
                       bar,
                       QKeySequence::Open});
    m_actSave = t.add({QStringLiteral("SaveTVLx"),
                       QStringLiteral("Сохранить"),
                       [this] { m_ctl->SaveTVLxOrTVLtProject(false); },
                       {},
                       file,
                       bar,
                       QKeySequence::Save});
    m_actSaveAs = t.add({QStringLiteral("SaveAsTVLx"),
                         QStringLiteral("Сохранить как"),
                         [this] { m_ctl->SaveAsTVLxOrTVLtProject(); },
                         {},
                         file});
    m_recentMenu = t.menu(file + QStringLiteral("/Последние проекты"));
    // The entries are made once, hidden and without text; recentChanged later fills in file names
    // and shows them. The tooltip holds the entry's number from 1, and the click handler checks
    // that number before it opens anything.
    for (int i = 0; i < kPrevCount; ++i) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("M_LoadP") + QString::number(i + 1));
        a->setToolTip(QString::number(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            // The file name is read from the entry's text at the moment of the click, so the text
            // must stay the plain path that recentChanged wrote.
            if (GetMenuLoadPreviosViaHint(a->toolTip()) > 0)
                m_ctl->OpenTVLxOrTVLtProject(a->text().toStdString(), false);
        });
        m_recentMenu->addAction(a);
        m_recent[std::size_t(i)] = a;
    }
    t.addSeparator(file);
    // Leaving goes through close() and so through closeEvent, which lets the user cancel.
    m_actExit = t.add({QStringLiteral("ExitTIRVELO"), QStringLiteral("Выход"), [this] { close(); }, {}, file});
    m_actAbout = t.add({QStringLiteral("ShowAboutTIRVELO"),
                        QStringLiteral("О системе «A'TIRVELO-Норлит ВХ»"),
                        [this] { AboutExecute(); },
                        {},
                        help});
    TVLToolBar = t.toolBar(bar);
}

// Builds the window's centre: a splitter with the page tabs above and the message box below. Grid
// pages come first, one view, model, header and delegate each, then the other pages. Tabs are
// added in page order because showPage and ShowGridTable use page numbers as tab indexes.
void TTVLMainForm::buildPages()
{
    auto* split = new QSplitter(Qt::Vertical, this);
    TVLPageControl = new QTabWidget(split);
    static const char* captions[kMainPageCount] = {"Поверхности",         "Чертеж",     "Технология",
                                                   "Этапы обработки",     "Результаты", "Параметры A'TIRVELO",
                                                   "Параметры Норлит ВХ", "Dariz AZO"};
    m_gridState = std::make_unique<TGridCommState>();
    m_gridAsk = std::make_unique<TMessageBoxQuestion>(this);
    for (int i = 0; i < kMainGridCount; ++i) {
        // The view's constructor needs a finished model, so the model is first owned by the form
        // and then handed to the view, with which it is deleted. It works on the controller's
        // grid, so the controller must outlive it.
        auto* model = new TStringGridItemModel(m_ctl->grid(i), &m_ctl->model().errors().CheckGRIDsCellsArr(), i, this);
        auto* view = new TStringGridView(*model, *m_gridState, *m_gridAsk);
        model->setParent(view);
        view->setObjectName(
            QString::fromLatin1(kGridNames[std::size_t(i)].data(), int(kGridNames[std::size_t(i)].size())));
        view->verticalHeader()->setVisible(false);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        auto* header = new TGridHeaderView(view);
        // The header is replaced before widths and hidden columns are set, because the table keeps
        // both in its header and a later exchange would lose them.
        view->setHorizontalHeader(header);
        // Item views do not own their delegate, so the view is also given as its parent and
        // deletes it at the end.
        auto* delegate = new TGridCellDelegate(m_ctl->gridCells(i), &m_ctl->model().errors().CheckGRIDsCellsArr(), i,
                                               *m_gridState, view);
        delegate->cadMode = [] { return TTvlModel::IsItTavrikMode(); };
        view->setItemDelegate(delegate);
        const auto& cols = gridColumns(i);
        for (int c = 0; c < int(cols.size()); ++c) {
            const int w = cols[std::size_t(c)].width;
            // A width of 2 or less in the column table means a hidden column: 2 hides it, 3 shows
            // it 3 pixels wide before the titles are fitted. restoreGridWidths uses the same
            // limit.
            if (w <= 2)
                view->setColumnHidden(c, true);
            else
                view->setColumnWidth(c, w);
        }
        if (i == 3)
            for (int c : kHiddenPlnColumns) view->setColumnHidden(c, true);
        // Comes after the hiding and the widths, since only visible sections are widened and a
        // preset width may be too narrow for the title.
        header->fitTitles();
        m_views[std::size_t(i)] = view;
        m_models[std::size_t(i)] = model;
        // A change of cell data in any of the grids sets the project's edit flag.
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_ctl->setGRIDEDITFLAG_ON(); });
        auto* pageWidget = new QWidget;
        auto* pl = new QVBoxLayout(pageWidget);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(view);
        m_pages[std::size_t(i)] = pageWidget;
        TVLPageControl->addTab(pageWidget, QString::fromUtf8(captions[i]));
    }
    // These pages start as bare widgets with an empty layout without margins. The results page
    // gets its text box just below; whatever else fills a page adds itself to that layout.
    for (int i = indPageREZ; i < kMainPageCount; ++i) {
        auto* pageWidget = new QWidget;
        auto* pl = new QVBoxLayout(pageWidget);
        pl->setContentsMargins(0, 0, 0, 0);
        m_pages[std::size_t(i)] = pageWidget;
        TVLPageControl->addTab(pageWidget, QString::fromUtf8(captions[i]));
    }
    RMRezults = new QTextEdit;
    RMRezults->setObjectName(QStringLiteral("RMRezults"));
    RMRezults->setReadOnly(true);
    m_pages[indPageREZ]->layout()->addWidget(RMRezults);
    MTVLmessage = new QPlainTextEdit(split);
    MTVLmessage->setReadOnly(true);
    MTVLmessage->setCursorWidth(0);
    MTVLmessage->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MTVLmessage->setEnabled(false);
    // The box starts greyed out and is enabled by the first change of its text, whoever writes it.
    connect(MTVLmessage, &QPlainTextEdit::textChanged, this, [this] { MTVLmessage->setEnabled(true); });
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    statusBar();
}

// Dereferences m_fileDialogs, m_optionLinks and m_cadLinks, so these must be declared before m_ctl
// in the class: members are initialised in order of declaration, whatever the order in the
// constructor's list.
TMainWinPorts TTVLMainForm::windowPorts()
{
    // Called while the window is made: the ports run only once it stands.
    return TMainWinPorts{*m_fileDialogs, *this, *this, *m_optionLinks, *m_cadLinks};
}

void TTVLMainForm::setCaption(const QString& c)
{
    setWindowTitle(c);
    // Qt adds the application's display name to window titles on some platforms and falls back to
    // the application name if none was set. An explicitly empty one keeps the title exactly as
    // given.
    QApplication::setApplicationDisplayName(QString());
}

void TTVLMainForm::showPage(int page) { TVLPageControl->setCurrentIndex(page); }

// The edit module is told before and after the models reload, so that it can let go of its state
// for the old cells and take up the new ones.
void TTVLMainForm::gridsReloaded()
{
    if (m_modules.edit) m_modules.edit->gridsReloading();
    for (auto* m : m_models)
        if (m) m->reload();
    if (m_modules.edit) m_modules.edit->gridsReloaded();
}

void TTVLMainForm::clearMessages()
{
    ClearTVLMessage();
    RMRezults->clear();
}

// Names fill the entries from the top and the rest are emptied and hidden: with two names, entries
// 1 and 2 show and all later ones vanish. Names beyond kPrevCount are ignored.
void TTVLMainForm::recentChanged(const std::vector<std::string>& names)
{
    for (int i = 0; i < kPrevCount; ++i) {
        const QString n = i < int(names.size()) ? QString::fromStdString(names[std::size_t(i)]) : QString();
        m_recent[std::size_t(i)]->setText(n);
        m_recent[std::size_t(i)]->setVisible(!n.isEmpty());
    }
}

// append adds a paragraph and lets QTextEdit recognise HTML in it, while setResults replaces
// everything and shows markup as plain characters.
void TTVLMainForm::appendResults(const QString& text) { RMRezults->append(text); }
void TTVLMainForm::setResults(const QString& text) { RMRezults->setPlainText(text); }
void TTVLMainForm::loadProgress(int done, int total, const QString& what) { showLoadProgress(done, total, what); }

void TTVLMainForm::endProgram(int code)
{
    // Set first, so that a close event arriving during the exit is accepted without asking the
    // user again.
    m_exiting = true;
    if (m_exitProgram)
        m_exitProgram(code);
    else
        QCoreApplication::exit(code);
}

// The grids' widths, then the repository, the saved results and the notes' picture that travel
// with the project file, then the calculation modes chosen per operation.
void TTVLMainForm::saveWithProject(TIniFile& ini)
{
    saveGridWidths(ini);
    if (m_modules.docs) m_modules.docs->projectSaving(ini);
    if (m_modules.edit) m_modules.edit->saveCalcModes(ini);
}

// Grid widths come from the given ini, but the documents module receives the project's file name
// and reads its own part. The name must therefore already be that of the project being read.
void TTVLMainForm::readWithProject(const TIniFile& ini)
{
    restoreGridWidths(ini);
    m_boardLinks->projectChanged();
    if (m_modules.docs) m_modules.docs->projectRead(m_ctl->names().file());
}

void TOptionControlsLinks::optionsToControls()
{
    if (m_form.modules().edit) m_form.modules().edit->optionsToControls();
}

bool TOptionControlsLinks::checkBeforeSave()
{
    // Without the edit module there is nothing to check and saving goes on; otherwise the surface
    // number check decides.
    return !m_form.modules().edit || CheckSurfNumbersBeforeSave(m_form.controller());
}

void TOptionControlsLinks::modelConfig()
{
    // The model-configuration dialog does not open by itself after the model's errors are shown
    // (this window never opened it there); the engineer opens it from its command.
}

void TOptionControlsLinks::contourSeq0Field(const QString& text)
{
    if (m_form.modules().edit) m_form.modules().edit->contourSeq0Field(text);
}

void TOptionControlsLinks::surfListField(const QString& text)
{
    if (m_form.modules().edit) m_form.modules().edit->surfListField(text);
}

void TTVLMainForm::openPartModel()
{
    if (m_modules.cad) m_modules.cad->openSCAD.viewPart();
}

// Shows one step of the project reading in the status bar and, when it takes long, in a progress
// dialog. The dialog is made on first use and kept for later readings. A call with total of zero
// or less ends the notice, and a reading must finish with such a call.
void TTVLMainForm::showLoadProgress(int done, int total, const QString& what)
{
    if (total <= 0) {
        statusBar()->clearMessage();
        if (m_loadProgress) m_loadProgress->reset();
        // An invalid clock makes the next reading start its own waiting time instead of counting
        // from this one.
        m_loadClock.invalidate();
        return;
    }
    const QString text = QStringLiteral("Загрузка проекта: %1 (%2 из %3)").arg(what).arg(done).arg(total);
    statusBar()->showMessage(text);
    if (!m_loadProgress) {
        m_loadProgress = new QProgressDialog(this);
        m_loadProgress->setObjectName(QStringLiteral("LoadProgress"));
        m_loadProgress->setWindowTitle(kTvlCaption);
        // No cancel button: the reading has no way to stop halfway.
        m_loadProgress->setCancelButton(nullptr);
        m_loadProgress->setWindowModality(Qt::WindowModal);
        // Never shown by the dialog's own timer: it would come up, modal, over a question the
        // reading asks meanwhile (a table cut at its limit, a broken notes picture) and keep
        // that question from taking any click or key. It is shown below, from the reading's
        // own steps, once the reading has gone on for a while.
        m_loadProgress->setMinimumDuration(std::numeric_limits<int>::max());
        m_loadProgress->setAutoClose(true);
        // A new dialog is put into its reset state at once, so that it stays hidden until the code
        // below shows it.
        m_loadProgress->reset();
    }
    if (!m_loadClock.isValid()) m_loadClock.start();
    m_loadProgress->setRange(0, total);
    m_loadProgress->setLabelText(text);
    // After a reset the value is -1, so a new reading first steps to 0, the start of the range.
    if (m_loadProgress->value() < 0) m_loadProgress->setValue(0);
    // The value is kept below the maximum because a progress dialog resets and closes itself on
    // reaching it. With a total of 8, step 8 is shown as 7, and only the ending call takes the
    // notice away.
    m_loadProgress->setValue(std::min(done, total - 1));
    // A small project opens without the notice; none comes while a question is on the screen.
    if (!m_loadProgress->isVisible() && m_loadClock.elapsed() >= 700 && !QApplication::activeModalWidget())
        m_loadProgress->show();
}

void TTVLMainForm::saveGridWidths(TIniFile& ini)
{
    // The widths go with the project only while it is modified; the order of the stored grids is
    // drawing, technology, stages, surfaces.
    if (!m_ctl->projectModified()) return;
    for (int i : {1, 2, 3, 0}) {
        QTableView* v = m_views[std::size_t(i)];
        TGridColumns g{std::string(kGridNames[std::size_t(i)]), {}};
        // A hidden column is stored as width 0, which restoreGridWidths reads as hidden because it
        // is not above 2.
        for (int c = 0; c < v->model()->columnCount(); ++c)
            g.widths.push_back(v->isColumnHidden(c) ? 0 : v->columnWidth(c));
        SaveStringGridColWidthToIni(g, ini);
    }
}

// Applies the stored widths to the four grids, then hides the columns that must stay hidden and
// fits the titles last, since a stored width can be narrower than a title needs.
void TTVLMainForm::restoreGridWidths(const TIniFile& ini)
{
    for (int i : {1, 2, 3, 0}) {
        QTableView* v = m_views[std::size_t(i)];
        TGridColumns g{std::string(kGridNames[std::size_t(i)]), {}};
        // Each column starts with the mark for no stored width. Those the ini does not set keep
        // the mark and are skipped below, so they hold their present width and visibility.
        for (int c = 0; c < v->model()->columnCount(); ++c) g.widths.push_back(kNoStoredWidth);
        RestoreStringGridColWidthFromIni(g, ini);
        for (int c = 0; c < int(g.widths.size()); ++c) {
            const int w = g.widths[std::size_t(c)];
            if (w == kNoStoredWidth) continue;
            // Stored values can hide a column and also bring one back: 0 hides it, 120 shows it
            // 120 pixels wide.
            v->setColumnHidden(c, w <= 2);
            if (w > 2) v->setColumnWidth(c, w);
        }
    }
    // The old-style direction column of the technology grid is never shown.
    m_views[indTableTTR]->setColumnHidden(iTTR_DIR_HIDEGRID, true);
    for (QTableView* v : m_views)
        if (auto* h = qobject_cast<TGridHeaderView*>(v->horizontalHeader())) h->fitTitles();
}

// Finishes the start once the window exists: user settings, the recent files, the project from the
// command line, then the CAD import. Returns false when the project step fails and the window has
// been closed; the caller should then not go on.
bool TTVLMainForm::FormShow(const QString& fileNameFromParams, const QString& tavrikImportFromParams)
{
    // InitTvlFormsParameters: the folders may be changed only in the service mode.
    m_enableConfigChange = m_shell.isTVLexeModeAdmin;
    // The CAD choice from the user's settings, which the window holds from now on.
    if (TCadModule* cad = m_modules.cad) cad->area.cadSelect.InitTIRVELO_CAD_OpenSCAD_ENV_REG();
    m_ctl->SetPreviosProjectFileSubMenus();
    if (!m_ctl->OpenProjectFromCommandLine(fileNameFromParams.toStdString())) {
        // The flag comes before close(), so that closeEvent accepts at once and the user gets no
        // question about a project that was not opened.
        m_exiting = true;
        close();
        return false;
    }
    raise();
    activateWindow();
    // The CAD model named on the command line goes into the project once, as the import command
    // takes it from its dialog.
    if (!tavrikImportFromParams.isEmpty())
        if (TCadModule* cad = m_modules.cad) cad->act_Load3DTavrikExecute(tavrikImportFromParams);
    return true;
}

// --- sample projects ---------------------------------------------------------------------------------
const std::array<TTVLMainForm::TEtalonSample, 10> TTVLMainForm::kEtalonSamples{{
    {"LoadEtalonTVLx", "Загрузить эталонный пример", "TIRVELO.ETA", false},
    {"LoadEtalonCTVLx", "Загрузить пример Втулки с контуром", "TIRVELO.ETC", true},
    {"LoadEtalonFTVLx", "Загрузить пример Пластины", "TIRVELO.ETF", true},
    {"LoadEtalonPR1", "Отрезка и обработка прутка ", "TIRVELO.ETPR1", true},
    {"LoadEtalon3TVLx", "Загрузить пример с 3-мя контурами", "TIRVELO.ET3", false},
    {"LoadEtalonPTVLx", "Загрузить пример этапов обработки", "TIRVELO.ETP", false},
    {"LoadEtalonKTVLx", "Загрузить пример расчета сборочной цепи", "TIRVELO.ETK", false},
    {"LoadEtalonCONETVLx", "Загрузить пример конической втулки", "TIRVELO.ETCONE", true},
    {"LoadEtalonAddSurfTVLx", "Пример с дополнительными поверхностями", "TIRVELO.ETADDSURF", true},
    {"LoadEtalon3DTVLx", "3D-сборка из ТАВРИК", "TIRVELO.ET3D", true},
}};

bool TTVLMainForm::_LoadEtalonTVLx(const QString& fnEtalonSample, bool loadDWG)
{
    return openSample(fnEtalonSample, loadDWG ? TSampleDrawing::copy : TSampleDrawing::none);
}

bool TTVLMainForm::openSample(const QString& fnEtalonSample, TSampleDrawing drawing)
{
    const TCadModule* cad = m_modules.cad;
    // Without the CAD module there is no chosen drawing extension, and a placeholder is passed
    // instead.
    const std::string extCAD = cad ? cad->area.cadSelect.extCAD : std::string(".???");
    if (!m_ctl->LoadEtalonTVLx(fnEtalonSample.toStdString(), drawing, extCAD)) return false;
    // The notes window that the opening may have put up for a moment stays, on top, so that
    // the sample's notes can be read.
    if (TCalcDocuments* docs = m_modules.docs)
        if (auto* notes = docs->notesWindow(); notes && notes->isVisible()) {
            if (QTimer* t = notes->Timer_ShowPNG()) t->stop();
            notes->raise();
        }
    return true;
}

void TTVLMainForm::buildSampleCommands()
{
    TCommandTable& t = *m_commands;
    const QString menuPath = QStringLiteral("Файл/Примеры проектов");
    // The submenu is fetched before any sample is added, so that its first entry, if there is one,
    // belongs to the other projects.
    QMenu* menu = t.menu(menuPath);
    // Entries already in the submenu (the other shipped projects) follow the samples.
    QAction* firstOther = menu && !menu->actions().isEmpty() ? menu->actions().first() : nullptr;
    for (const TEtalonSample& s : kEtalonSamples) {
        const QString file =
            QString::fromStdString(m_ctl->names().systemDir()) + QStringLiteral("EXT/") + QString::fromLatin1(s.file);
        const bool dwg = s.loadDWG;
        // The path and the drawing choice are captured by value, because the command runs long
        // after this loop has ended.
        QAction* a = t.add({QString::fromLatin1(s.command),
                            QString::fromUtf8(s.caption),
                            [this, file, dwg] { _LoadEtalonTVLx(file, dwg); },
                            {},
                            menuPath});
        // New commands are appended at the end, so each is moved to just before the first older
        // entry, which keeps the table's order. With X and Y present, sample 1 gives 1, X, Y and
        // sample 2 gives 1, 2, X, Y; the separator then goes before X.
        if (a && menu && firstOther) {
            menu->removeAction(a);
            menu->insertAction(firstOther, a);
        }
    }
    if (menu && firstOther) menu->insertSeparator(firstOther);
}

void TTVLMainForm::ShowGridTable(int iTable)
{
    // Only the grid pages from 0 to indPagePLN are accepted; another number is reported as an
    // internal error and the page stays as it was.
    if (iTable < 0 || iTable > indPagePLN) {
        m_ctl->messages().ShowTIRVELO_Error(
            kTvlCaption,
            QStringLiteral("Internal Error of select grid!\rВнутренняя ошибка системы : ") + QString::number(iTable));
        return;
    }
    TVLPageControl->setCurrentIndex(iTable);
}

void TTVLMainForm::ClearTVLMessage()
{
    MTVLmessage->clear();
    // The style sheet is cleared along with the text, so that a colour set for an earlier message
    // does not stay for the next one.
    MTVLmessage->setStyleSheet(QString());
}

Tfrm_abouttirvelo* TTVLMainForm::frm_abouttirvelo()
{
    // The box is made on the first call, owned by the form and reused, so AboutExecute has to set
    // its contents anew each time.
    if (!m_about) {
        m_about = new Tfrm_abouttirvelo(m_ctl->publicVersion(), this);
        m_about->setObjectName(QStringLiteral("frm_abouttirvelo"));
    }
    return m_about;
}

void TTVLMainForm::AboutExecute()
{
    Tfrm_abouttirvelo& about = *frm_abouttirvelo();
    DrawTirveloPublicVersionOnImageZASTAVKAorABOUT(about.imgVersion(), m_ctl->publicVersion(),
                                                   about.LWinMode()->font().pointSize());
    // The maker's web address: the user's setting, else the address shipped with the program.
    QString maker = m_shell.environment ? m_shell.environment->GetTIRELORegistryValueUTF8(kMakerWebAddressKey).trimmed()
                                        : QString();
    if (maker.isEmpty()) maker = kMakerWebAddressDefault;
    about.setMakerAddress(maker);
    about.setPictures(m_commands->iconFolder());
    // The reused box may still show the hidden panel or the debug page from its last opening, so
    // both are put back.
    about.hiddenPanel()->hide();
    about.PCAboutTIRVELO()->setCurrentIndex(0);
    about.LWinMode()->setText(QString::fromStdString(GetTIRVELOversion()));
    // The information run works in a scratch folder of its own in the temporary folder: nothing
    // is written beside the project, and the folder goes when the run has been read.
    const std::string projectDir = m_ctl->calc().projectDir;
    // When no temporary folder is named, Qt's own is taken with a slash added, since the folder
    // name is joined on directly; QTemporaryDir replaces the six X with random characters.
    const QString scratchBase = QString::fromStdString(GetTempOrTmpDir());
    QTemporaryDir scratch((scratchBase.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : scratchBase) +
                          QStringLiteral("tvl_about_XXXXXX"));
    QString debugWorkDir;
    if (scratch.isValid()) {
        // The controller's project folder is switched only for the information run and put back
        // below. The slash is added because the path of a QTemporaryDir has none at its end.
        m_ctl->calc().projectDir = scratch.path().toStdString() + "/";
        // Read while the scratch folder is set, so the debug page names the folder the run really
        // used.
        debugWorkDir = QString::fromStdString(m_ctl->calc().TVLxProjectDir());
        // The information run is the calculation area's: without it the box says it is not available.
        about.MVersion()->setPlainText(m_modules.calc ? m_modules.calc->run().RunInfo().join(QLatin1Char('\n'))
                                                      : QStringLiteral("Модуль расчета недоступен."));
        m_ctl->calc().projectDir = projectDir;
    } else {
        about.MVersion()->setPlainText(QStringLiteral("Временная папка недоступна: ") + scratchBase);
    }
    about.MVersion()->moveCursor(QTextCursor::Start);
    about.MDebug()->setPlainText(QStringLiteral("dimsolv-Q: ") + QString::fromStdString(m_ctl->calc().systemDir) +
                                 QLatin1String(kCoreProgram) + QStringLiteral("\nTVLs.tmp: ") + debugWorkDir +
                                 QStringLiteral("\n\n") + MTVLmessage->toPlainText());
    // exec returns when the box is closed, and the local scratch object removes its folder after
    // that, at the end of this method.
    about.exec();
}

// Changes the font size of the notes by one point per wheel event while Ctrl is held, and returns
// true when the event is used up. Without Ctrl or movement it returns false, and the caller can
// scroll as usual.
bool TTVLMainForm::mNotesMouseWheel(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || wheelDelta == 0) return false;
    QFont f = notes.font();
    // A font sized in pixels reports a point size of -1, so 10 is taken as the start: one step up
    // then gives 11.
    int size = f.pointSize() > 0 ? f.pointSize() : 10;
    if (wheelDelta < 0 && size > 4) --size;
    // Steps stop at 4 and 20 points. At 20 a further step up changes nothing but still counts as
    // handled, so the text does not suddenly scroll.
    if (wheelDelta > 0 && size < 20) ++size;
    f.setPointSize(size);
    notes.setFont(f);
    return true;
}

bool TTVLMainForm::eventFilter(QObject* watched, QEvent* event) { return QMainWindow::eventFilter(watched, event); }

void TTVLMainForm::closeEvent(QCloseEvent* event)
{
    // Set by endProgram or by a failed start in FormShow: the decision to leave has been taken, so
    // no question follows.
    if (m_exiting) {
        event->accept();
        return;
    }
    // Only the answer Cancel keeps the window open; every other result of the exit procedure lets
    // it close.
    if (m_ctl->ExitTIRVELOExecute() == kAnswerCancel) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tvl
