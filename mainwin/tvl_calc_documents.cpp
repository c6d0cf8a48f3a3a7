// mainwin/tvl_calc_documents.cpp: the results windows and documents of the main window.
#include "mainwin/tvl_calc_documents.h"

#include "board/tvl_ktm_form.h"
#include "cadlink/tvl_nvx.h"
#include "exchange/tvl_calc_run.h"
#include "exchange/tvl_config.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_filesystem.h"
#include "exchange/tvl_core_input.h"
#include "gridsvc/componentscommfunc_widgets.h"
#include "gridsvc/tnvx_helpchm.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_mainform_shell.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "reports/tnvx_imagelistmanage_form.h"
#include "reports/tnvx_office_utils.h"
#include "reports/tnvx_rezultspagesetting_form.h"
#include "reports/tvl_docio.h"
#include "reports/tvl_errout_cfg.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProxyStyle>
#include <QSaveFile>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace tvl {

namespace {

/// The application's style with the program-wide icon size: tool bars and buttons made after a
/// change of the size (the results viewer, the notes, the repository, any dialog) start at it.
class TIconSizeStyle : public QProxyStyle {
public:
    explicit TIconSizeStyle(QStyle* base) : QProxyStyle(base) {}
    int iconSize = 0;  ///< 0: the base style's sizes
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (iconSize > 0 && (metric == PM_ToolBarIconSize || metric == PM_ButtonIconSize)) return iconSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

/// Gives the application's style the icon size (0: back to the base style's), installing the
/// proxy style once.
void setProgramIconSize(int size)
{
    auto* style = dynamic_cast<TIconSizeStyle*>(QApplication::style());
    if (!style) {
        if (size <= 0) return;
        // The proxy owns its base: a fresh instance of the style in use, not the application's own.
        style = new TIconSizeStyle(QStyleFactory::create(QApplication::style()->name()));
        QApplication::setStyle(style);
    }
    style->iconSize = size;
}

/// An option the user changed outside the parameter pages: the project counts as modified.
void optionChanged(TTVLMainForm& form, TOptionPages* pages)
{
    form.controller().setGRIDEDITFLAG_ON();
    if (pages && pages->modified) pages->modified();
}
}  // namespace

int TMessageServiceBox::show(const QString& caption, const QString& msg, int flags)
{
    // The button set in the low bits: 3 yes/no/cancel and 4 yes/no are questions.
    if ((flags & 0x0F) == 0x04 || (flags & 0x0F) == 0x03) return m_messages.ShowTIRVELO_ConfirmationYesNo(caption, msg);
    m_messages.TNVX_ErrorMessage(caption, msg);
    return 1;
}

void TWindowReportsUi::openDocument(const QString& fileName)
{
    if (opener) {
        opener(fileName);
        return;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(fileName))) return;
    // No launcher of the desktop (no xdg-open): the office suite on PATH opens the document.
    const QString office = OfficeProgramOnPath();
    if (!office.isEmpty() && QProcess::startDetached(office, {fileName})) return;
    m_say.ShowTIRVELO_Warning(kTvlShortCaption,
                              QStringLiteral("Документ не открыт: в системе не найдена программа для его "
                                             "просмотра.\r") +
                                  fileName);
}

TCalcDocuments::TCalcDocuments(TTVLMainForm& form, const TCalcDocumentsParts& parts)
    : QObject(&form),
      board(form.boardWindowPort()),
      m_form(form),
      m_parts(parts),
      m_box(std::make_unique<TMessageServiceBox>(form.controller().messages())),
      m_os(std::make_unique<TOsUtils>(*m_box)),
      m_ui(std::make_unique<TWindowReportsUi>(form.controller().messages(), *m_os)),
      m_variants(m_diff, *m_ui)
{
    setObjectName(QStringLiteral("TCalcDocuments"));
    // This run's scratch folder is marked in use first; then the folders of runs killed before
    // (with their copies of the notes picture) go.
    m_tmpInUse = std::make_unique<TScratchFolderInUse>(m_tmp.path());
    (void)RemoveDeadRunsScratchFolders(m_tmp.path());
    m_notes = std::make_unique<reports::TNotesImgRtf>(m_tmp.path(), *m_ui);
    // The repository's compartments take the project grids' backgrounds as they are at binding.
    const std::pair<reports::TRepositGrid*, int> bound[] = {
        {&m_repoTKR, indTableTKR}, {&m_repoTTR, indTableTTR}, {&m_repoPLN, indTablePLN}};
    for (const auto& [repo, table] : bound)
        if (QTableView* v = form.gridView(table)) repo->background = v->palette().color(QPalette::Base);
    m_variants.InitRepositTablesAndRezult(&m_repoTKR, &m_repoTTR, &m_repoPLN, &m_mainRezult);

    const std::string sys = form.controller().names().systemDir();
    TGraphVizPorts gp;
    gp.readSetting = [](const QString&) { return QString(); };
    gp.writeSetting = [](const QString&, const QString& v) { return v; };
    gp.startDetached = [](const QString& program, const QStringList& args) {
        return StartDetachedProgram(program, args);
    };
    gp.findWindowTitle = [](const QString&) { return QString(); };
    gp.warning = [this](const QString& c, const QString& t) {
        m_form.controller().messages().ShowTIRVELO_Warning(c, t);
    };
    gp.errorBox = [this](const QString& c, const QString& t) {
        m_form.controller().messages().TNVX_ErrorMessage(c, t);
    };
    m_graph = std::make_unique<TGraphVizLauncher>(q(sys), gp, *m_box);
    m_graph->InitGraphVizApp();
    m_graph->ports().askGraph = [this](const QStringList& titles) -> std::optional<std::pair<int, QString>> {
        if (!m_graphForm) m_graphForm = new Tfrm_GraphViz(*m_graph, &m_form);
        return m_graphForm->ask(titles);
    };

    m_chain = std::make_unique<TChainRunner>(*m_box, &form);
    docxProgram = [] {
        // The search's answer when it found nothing, as the settings dialog shows it.
        static const QString kNoProgram = QStringLiteral("программа для документов DOCX не найдена");
        const QString name = SystemOfficeText();
        return name == kNoProgram ? QString() : name;
    };
}

TCalcDocuments::~TCalcDocuments()
{
    // The size belongs to this window's run: the application's later windows start at the default.
    if (m_iconSizeApplied) setProgramIconSize(0);
}

TCalcDocuments* calcDocumentsOf(TTVLMainForm& form) { return form.modules().docs; }

QTextDocument* TCalcDocuments::wholeResults()
{
    if (TCalcWindow* calc = m_parts.calc) calc->resultsPage().finishFill();
    return m_form.resultsView()->document();
}

void TCalcDocuments::currentTextToRezult(reports::TRezultText& t)
{
    QTextDocument* doc = wholeResults();
    t.lines = doc->toPlainText().split(QLatin1Char('\n'));
    t.rtf = reports::WriteDocumentToRtf(*doc);
}

// --- results document -----------------------------------------------------------------------------
QString TCalcDocuments::OpenRezAsRTFExecute()
{
    TMainWinController& c = m_form.controller();
    const int mode = c.calc().Last_TVL_CALC_MODE;
    // A classic calculation goes through the board, as the sketch modes do, unless the board is
    // not built after it (its box on the board page, or the table coordinates forbidden).
    TCalcWindow* calc = m_parts.calc;
    const bool classicText =
        mode == NVX_TIRVELO_CLASSIC && (!calc || c.options().calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC) ||
                                        calc->grids().IsUseProjectXYcoordLOCK());
    const bool textOnly = classicText || mode == NVX_MAKE_PLAN_PLN || mode == NVX_LOAD_PLAN_AND_TIRVELO_TTP;
    const bool throughBoard = (mode == NVX_TIRVELO_CLASSIC && !classicText) || mode == NVX_MAKE_DETAIL_CONTOUR ||
                              mode == NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR ||
                              mode == NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO;
    if (throughBoard) return makeDocumentThroughBoard();
    if (!textOnly) return {};
    if (wholeResults()->isEmpty()) {
        c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Результаты расчета отсутствуют."));
        return {};
    }
    const QString rtf = q(c.names().rootName()) + QStringLiteral(".RTF");
    {
        QSaveFile f(rtf);
        if (!f.open(QIODevice::WriteOnly) || f.write(reports::WriteDocumentToRtf(*wholeResults())) < 0 || !f.commit()) {
            m_ui->fileRewriteError(rtf.toStdString());
            return {};
        }
    }
    layoutFromOptions();
    if (m_viewer) m_viewer->deleteLater();
    m_viewer = new reports::Tfrm_Results_view(m_layout, *m_ui, &m_form);
    m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The office kind of the settings: the program's own viewer shows the document, the system's
    // office suite opens it.
    const bool ownViewer = documentOfficeKind() == int(reports::TofficeKind::TIRVELOINTERNALkind);
    m_viewer->saveFolder = q(c.names().folder());
    const QString docx = m_viewer->InitMode_Names_and_Prepare_RVplato(ownViewer, rtf, QStringList{QString()},
                                                                      m_layout.GetPageAndPicturesLayOutStr());
    if (docx.isEmpty()) return {};
    m_viewer->FormShow();
    if (ownViewer) return docx;
    // The office program shows the document: the main window makes way for it. With the
    // program's own viewer it stays, as lowering it would take its viewer down with it.
    m_ui->openDocument(docx);
    m_form.lower();
    return docx;
}

int TCalcDocuments::officeKind() const
{
    // Without the user's settings the program's own viewer; a setting that names no office kind
    // (none stored yet) is the system's office suite, as the settings dialog reads it.
    TEnvironmentRegistry* env = m_form.shellSettings().environment;
    if (!env) return int(reports::TofficeKind::TIRVELOINTERNALkind);
    return env->GetTIRELORegistryValueUTF8(registerOFFICESETTINGS) == OfficeKindNames[TIRVELOINTERNALkind]
               ? int(reports::TofficeKind::TIRVELOINTERNALkind)
               : int(reports::TofficeKind::SYSTEMOFFICEkind);
}

int TCalcDocuments::documentOfficeKind()
{
    const int kind = officeKind();
    if (kind != int(reports::TofficeKind::SYSTEMOFFICEkind) || (docxProgram && !docxProgram().isEmpty())) return kind;
    // Handing the document to no program would show nothing at all.
    m_form.messageArea()->appendPlainText(
        QStringLiteral("Программа для документов DOCX не найдена: документ показан в окне результатов программы."));
    return int(reports::TofficeKind::TIRVELOINTERNALkind);
}

void TCalcDocuments::linkBoardDocuments(Ttvl_KTMplatoForm& board)
{
    TKtmWindowLinks& l = board.links();
    // The results of the run as the board's document text.
    l.resultsRtf = [this] {
        const QByteArray rtf = reports::WriteDocumentToRtf(*wholeResults());
        return std::string(rtf.constData(), std::size_t(rtf.size()));
    };
    l.officeKind = [this] { return documentOfficeKind(); };
    l.makeResultsDocument = [this](bool viewMode, const std::string& rtf, const std::string& rtfFile,
                                   const std::vector<std::string>& pictures) -> std::string {
        QSaveFile f(q(rtfFile));
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf.data(), qint64(rtf.size())) < 0 || !f.commit()) {
            m_ui->fileRewriteError(rtfFile);
            return {};
        }
        QStringList pngs;
        for (const std::string& p : pictures) pngs << q(p);
        layoutFromOptions();
        if (m_viewer) m_viewer->deleteLater();
        m_viewer = new reports::Tfrm_Results_view(m_layout, *m_ui, &m_form);
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        m_viewer->saveFolder = q(m_form.controller().names().folder());
        m_boardDocx = m_viewer->InitMode_Names_and_Prepare_RVplato(viewMode, q(rtfFile), pngs,
                                                                   m_layout.GetPageAndPicturesLayOutStr());
        return m_boardDocx.toStdString();
    };
    l.openDocument = [this](const std::string& file) { m_ui->openDocument(q(file)); };
    l.showResultsViewer = [this] {
        if (m_viewer) m_viewer->FormShow();
    };
}

QString TCalcDocuments::makeDocumentThroughBoard()
{
    TMainWinController& c = m_form.controller();
    // The board of the last run is built first when the window holds none.
    if (!board.holdsBoard()) {
        if (!board.boardFilesExist()) {
            c.messages().ShowTIRVELO_Warning(kTvlCaption,
                                             QStringLiteral("Выходные файлы описания контура и/или размеров "
                                                            "отсутствуют.\rВыполните расчет с генерацией Чертежа или "
                                                            "Эскизов."));
            return {};
        }
        board.showBoard();  // says itself why it could not build the board
        if (!board.holdsBoard()) return {};
    }
    board.linkBoardDocuments();
    m_boardDocx.clear();
    board.makeBoardDocument();
    if (m_boardDocx.isEmpty()) return {};
    // The board window comes up to picture its sketches; the document the user asked for goes on
    // top of it (the program's own viewer; the office program opens its own window).
    if (m_viewer && m_viewer->isVisible()) m_viewer->FormShow();
    return m_boardDocx;
}

void TCalcDocuments::layoutFromOptions()
{
    if (TOptionPages* p = m_parts.options) m_layout.SetPageAndPicturesLayout(q(p->pageLayout()));
}

void TCalcDocuments::PrintPagecfgExecute()
{
    layoutFromOptions();
    reports::Tfrm_RezultsPageSetting f(m_layout, &m_form);
    if (!f.RefreshPageSettingFormData())
        m_form.controller().messages().ShowTIRVELO_Error(kTvlCaption,
                                                         QStringLiteral("Ошибка установки параметров печати"));
    f.exec();
    // Every click on the form has changed the layout: it goes into the project's options.
    TOptionPages* p = m_parts.options;
    if (!p) return;
    const std::string chosen = m_layout.GetPageAndPicturesLayOutStr().toStdString();
    if (chosen == p->pageLayout()) return;
    p->setPageLayout(chosen);
    optionChanged(m_form, p);
}

// --- comparison and repository -------------------------------------------------------------------
void TCalcDocuments::RefreshAndCompareRezults(const QStringList& pageLines)
{
    // The comparison needs the lines after every run; the rich text only a command that saves it.
    reports::TRezultText t;
    t.lines = pageLines;
    t.makeRtf = [this, lines = t.lines] {
        QTextDocument* doc = wholeResults();
        return doc->toPlainText().split(QLatin1Char('\n')) == lines ? reports::WriteDocumentToRtf(*doc) : QByteArray();
    };
    m_mainRezult = t;
    m_diff.RefreshAndCompareRezults(t);
    if (m_diffForm) m_diffForm->refresh();
}

reports::Tfrm_RezultsDiff* TCalcDocuments::compareWindow()
{
    if (!m_diffForm) {
        m_diffForm = new reports::Tfrm_RezultsDiff(
            m_diff, *m_ui, [this] { return q(m_form.controller().names().rootName()); },
            [this] { return m_tmp.path(); }, &m_form);
    }
    return m_diffForm;
}

void TCalcDocuments::act_CompareRezultsExecute()
{
    reports::Tfrm_RezultsDiff* f = compareWindow();
    f->refresh();
    f->show();
    f->raise();
}

void TCalcDocuments::gridsToRepository()
{
    TMainWinController& c = m_form.controller();
    m_repoTKR.grid = c.gridCells(indTableTKR);
    m_repoTTR.grid = c.gridCells(indTableTTR);
    m_repoPLN.grid = c.gridCells(indTablePLN);
    currentTextToRezult(m_mainRezult);
}

void TCalcDocuments::repositoryToGrids()
{
    TMainWinController& c = m_form.controller();
    bool changed = false;
    const std::pair<reports::TRepositGrid*, int> pairs[] = {
        {&m_repoTKR, indTableTKR}, {&m_repoTTR, indTableTTR}, {&m_repoPLN, indTablePLN}};
    for (const auto& [repo, table] : pairs) {
        TStringGridModel& g = c.gridCells(table);
        bool same = g.rowCount() == repo->grid.rowCount() && g.colCount() == repo->grid.colCount();
        for (int r = 0; same && r < g.rowCount(); ++r)
            for (int col = 0; same && col < g.colCount(); ++col) same = g.cell(col, r) == repo->grid.cell(col, r);
        if (same) continue;
        g = repo->grid;
        m_form.gridModel(table)->reload();
        changed = true;
    }
    if (changed) c.setGRIDEDITFLAG_ON();
}

void TCalcDocuments::sbTableVariiantsClick()
{
    // A window shown in its normal size closes; a closed or minimised one comes up normal, on top.
    const bool shown = m_variantsForm && m_variantsForm->isVisible() && !m_variantsForm->isMinimized();
    if (!shown) {
        gridsToRepository();
        if (!m_variantsForm) {
            m_variantsForm = new reports::Tfrm_TableVariants(m_variants, compareWindow(), *m_ui, &m_form);
            // F1 in the notes window opens its topic; help that is not installed is named by the
            // main window's own handler.
            m_variantsForm->notesHelp = [this](int context) {
                TShellCommands& shell = m_form.shellCommands();
                if (!shell.help().CallNonMainFormHelpCHMviaHelpContext(context, kKeyF1)) shell.HelpHandler(context);
            };
            connect(m_variantsForm, &QDialog::finished, this, [this] { repositoryToGrids(); });
        }
        m_variantsForm->refresh();
    }
    CloseOpenFormWindow(*m_variantsForm);
}

QString TCalcDocuments::storedNotes() const
{
    // The options keep the notes' line breaks as "#13".
    return q(m_form.controller().optionsPort().option("NOTES")).replace(QStringLiteral("#13"), QStringLiteral("\n"));
}

void TCalcDocuments::act_Notes_RTF_IMGExecute()
{
    if (!m_notesForm) m_notesForm = new reports::Tfrm_Notes_IMG_RTF(*m_notes, *m_ui, &m_form);
    // The notes of the options page: the window shows them and hands its edits back.
    if (TOptionPages* p = m_parts.options)
        p->showNotesIn(*m_notesForm);
    else
        m_notes->Set_RTF_Notes(storedNotes());
    m_notesForm->refresh();
    m_notesForm->show();
    m_notesForm->raise();
}

void TCalcDocuments::iconSizeExecute()
{
    reports::Tfrm_ImageListManage f(m_icons, &m_form);
    f.exec();
    applyIconSize();
}

void TCalcDocuments::applyIconSize()
{
    const int size = m_icons.Get_TIRVELO_System_IconsSize();
    const QSize icon(size, size);
    setProgramIconSize(size);
    m_iconSizeApplied = true;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* bar = qobject_cast<QToolBar*>(w))
            bar->setIconSize(icon);
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->icon().isNull())
            b->setIconSize(icon);
    }
}

QString TCalcDocuments::sbCSVExportClick()
{
    TMainWinController& c = m_form.controller();
    const int page = m_form.pageControl()->currentIndex();
    if (page < indPageSURF || page > indPagePLN) return {};
    const QString file = q(c.names().rootName()) + QStringLiteral(".xlsx");
    if (c.messages().ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption,
            QStringLiteral("Будет проведен экспорт выбранной таблицы в xls-файл.\rТаблица будет сохранена в "
                           "каталоге проекта под именем:\r") +
                file) != mr::Yes)
        return {};
    QTableView* view = m_form.gridView(page);
    std::vector<int> widths;
    for (int col = 0; col < view->model()->columnCount(); ++col)
        widths.push_back(view->isColumnHidden(col) ? 0 : view->columnWidth(col));
    const reports::TExportGrid grid = reports::ExportGridFromModel(c.gridCells(page), widths, 40);
    QString error;
    if (!reports::SaveStringGridToXLS(grid, file, m_form.pageControl()->tabText(page), std::nullopt, &error)) {
        c.messages().ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("Ошибка экспорта таблицы в файл:\r") + file + QStringLiteral("\r") + error);
        return {};
    }
    return file;
}

void TCalcDocuments::warningLevelsExecute()
{
    reports::Tfrm_Errout_Cfg f(&m_form);
    // The ticks are the option NOTPRINWARNLEVEL: the levels left out, joined by ",".
    TMainWinController& c = m_form.controller();
    const std::string before = c.options().value(iNOTPRINWARNLEVEL);
    f.setCheckedLevels(q(before));
    f.exec();
    // OK and Esc both keep the ticks as set.
    std::string levels;
    for (int level = 0; level < 4; ++level) {
        if (!f.item(level)->isChecked()) continue;
        if (!levels.empty()) levels += ",";
        levels += std::to_string(level);
    }
    if (levels == before) return;
    c.options().setValue(iNOTPRINWARNLEVEL, levels);
    optionChanged(m_form, m_parts.options);
}

// --- project file ---------------------------------------------------------------------------------
void TCalcDocuments::projectRead(const std::string& fileName)
{
    m_variants.LoadRepositTablesFromTVLxProjectFileIni(fileName);
    m_variants.LoadRepositRezultFromTVLxProjectFileIni(fileName);
    m_notes->Clear_RTF_IMG();
    m_notes->Set_RTF_Notes(storedNotes());
    if (m_notes->Set_PNG_IMG_X_string_from_INI(fileName, "NOTES", "PNG") && !m_notes->picture().isNull()) {
        act_Notes_RTF_IMGExecute();
        if (m_notesForm) m_notesForm->showBriefly(1500);
    }
}

void TCalcDocuments::projectSaving(TIniFile& ini)
{
    // The repository writes its own file: written into a scratch file, its sections are taken over.
    const std::string scratch = (m_tmp.path() + QStringLiteral("/repository.ini")).toStdString();
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    {
        std::ofstream(scratch, std::ios::binary);
    }
    m_variants.SaveRepositTablesToTVLxProjectFileIni(scratch);
    m_variants.SaveRepositRezultToTVLxProjectFileIni(scratch);
    // A changed picture is taken from the notes window first (a cleared one is stored empty).
    const bool notesChanged = m_notes->Is_Notes_RTF_IMG_modify();
    if (notesChanged) m_notes->Return_RTF_Notes_and_IMG_X_string(nullptr);
    if (notesChanged || !m_notes->xString().isEmpty()) m_notes->Save_PNG_IMG_X_string_to_INI(scratch, "NOTES", "PNG");
    const TIniFile saved(scratch);
    for (const char* section : {"REPOSITTABLES"}) {
        ini.eraseSection(section);
        for (const auto& [key, value] : saved.readSectionValues(section)) ini.writeString(section, key, value);
    }
    const std::string png = saved.readString("NOTES", "PNG", "");
    if (notesChanged || !png.empty()) ini.writeString("NOTES", "PNG", png);
}

// --- graphs --------------------------------------------------------------------------------------
void TCalcDocuments::Grid_GraphVizExecute()
{
    TMainWinController& c = m_form.controller();
    const int page = m_form.pageControl()->currentIndex();
    if (page != indPageTKR && page != indPageTTR) return;
    (void)MakeOwnWorkFolder(c.workFiles().workDir());  // a link there is replaced, not written through
    const std::string dot = c.workFiles().workDir() + "TIRVELO.DOT";
    TGridsGraphViz writer(*m_box);
    const int n =
        page == indPageTKR
            ? writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(c.gridCells(indTableTKR), dot)
            : writer.GraphViz_Get_GTTR_ZAG_DimFrame_And_Make_DOTfile_For_GraphViz(c.gridCells(indTableTTR), dot);
    if (n >= 1) {
        m_graph->Run_LITE_TIRVELO_GraphViz(q(dot), QString());
        return;
    }
    if (n == 0)
        c.messages().ShowTIRVELO_PopUp(kTvlShortCaption,
                                       QStringLiteral("Таблица не содержит достаточно информации\rдля формирования "
                                                      "размерного графа."),
                                       popUp_period);
}

void TCalcDocuments::LoadGraphVizExecute()
{
    TMainWinController& c = m_form.controller();
    if (m_graph->PrepareGraphViz(c.workFiles().workDir() + kFileGV) == TGraphVizLauncher::Outcome::noGraphFiles)
        c.messages().ShowTIRVELO_PopUp(kTvlShortCaption,
                                       QStringLiteral("Файлы графов размерных связей отсутствуют.\rВыполните расчет."),
                                       popUp_period);
}

// --- design dimension chain -------------------------------------------------------------------------
void TCalcDocuments::Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName)
{
    TMainWinController& c = m_form.controller();
    DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), c.model().aSURF(), -1);
    DownLoadGRIDtoTABLE(c.gridCells(indTableTKR), c.model().aTKR(), -1);
    DownLoadGRIDtoTABLE(c.gridCells(indTableTTR), c.model().aTTR(), -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(c.model().aTTR());
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    // The copy is a project file of its own: made from the open project, then rewritten.
    if (!c.names().file().empty() && std::filesystem::exists(c.names().file()))
        std::filesystem::copy_file(c.names().file(), fileName, ec);
    else
        std::filesystem::copy_file(c.model().templateFile(), fileName, ec);
    c.model().SaveTVLtTables(fileName);
}

int TCalcDocuments::MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text)
{
    return m_chain->MakeDimsChainTIRVELO_TVLQ(fileName, text);
}

void TCalcDocuments::MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName)
{
    m_chain->MakeDimsChainTIRVELO_ERRORs_File(fileName);
}

QString TCalcDocuments::Get_TIRVELO_DIMSOLV_ERROUT_CODE() { return m_chain->Get_TIRVELO_DIMSOLV_ERROUT_CODE(); }
QString TCalcDocuments::getLAST_ERR_LIST() { return m_chain->getLAST_ERR_LIST(); }

void TCalcDocuments::MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text)
{
    m_chain->MakeDimsChainTIRVELO_REZULTs_File(fileName, text);
}

}  // namespace tvl
