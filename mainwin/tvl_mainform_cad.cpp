// mainwin/tvl_mainform_cad.cpp: CAD link, drafting board, outline board, relink and activation:
// the main window's commands and windows of this area.
#include "mainwin/tvl_mainform_cad.h"

#include "cadlink/tvl_cad_utils.h"
#include "cadlink/tvl_cadinterface.h"
#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "exchange/tvl_core_input.h"
#include "gridsvc/componentscommfunc_widgets.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "servicebase/tvl_dialogs.h"
#include "services/tvl_environment_registry.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_utils.h"
#include "services/tvl_settings_store.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QCursor>
#include <QDir>
#include <QStatusBar>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <tuple>

namespace tvl {

namespace {
const QString kMenuCad = QStringLiteral("CAD");
const QString kMenuConfig = QStringLiteral("Конфигурация");
const QString kMenuView = QStringLiteral("Визуализация");
const QString kMenuFile = QStringLiteral("Файл");
const QString kToolBar = QStringLiteral("TVLToolBar");
/// Size of the recent-project picture.
constexpr int kRecentPreviewWidth = 240, kRecentPreviewHeight = 160;
}  // namespace

// --- the module ---------------------------------------------------------------------------------
TCadModule::TCadModule(TTVLMainForm& f, const TCadModuleParts& parts, TCadBoardPort& board)
    : QObject(&f),
      form(f),
      area(f.controller(), *this, board),
      openSCAD(f.controller().options(), f.controller().names(), f.controller().calc().Last_TVL_CALC_MODE,
               area.cadSelect.OpenSCADlnk_exeName, f.controller().messages()),
      zororaHost(f.controller().messages(), *this),
      zororaModel(zororaHost),
      zororaBoard(zororaModel),
      zororaBuilder(zororaModel),
      zororaSet(zororaModel),
      zororaCommands(zororaModel, zororaSet),
      m_parts(parts),
      m_zororaOptions(parts.options)
{
    setObjectName(QStringLiteral("TCadModule"));
    TMainWinController& ctl = f.controller();
    // The other programs lie in the program folder.
    area.programDir = !ctl.names().systemDir().empty() ? ctl.names().systemDir()
                      : !ctl.model().TVLxSystemDir().empty()
                          ? ctl.model().TVLxSystemDir()
                          : QCoreApplication::applicationDirPath().toStdString() + "/";
    // The CAD choice is kept in the user's settings the program body hands the window (values
    // "CAD-system" and "OpenSCAD"); a window without them keeps none. The window reads the choice
    // again when it is shown, once it holds the settings.
    cad::TCadSelectPorts sp;
    sp.getSetting = [this](const std::string& name) {
        TEnvironmentRegistry* env = form.shellSettings().environment;
        if (!env) return std::string();
        const auto v = env->store().readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, q(name));
        return v ? v->text.toStdString() : std::string();
    };
    sp.setSetting = [this](const std::string& name, const std::string& value) { storeCadSetting(name, value); };
    sp.warn = [&ctl](const std::string& c, const std::string& t) { ctl.messages().ShowTIRVELO_Warning(q(c), q(t)); };
    area.cadSelect = cad::TCadSelect(area.programDir, sp);
    area.cadSelect.InitTIRVELO_CAD_OpenSCAD_ENV_REG();

    // A surface whose heat-treated or coated twin the drawing table holds is drawn as such.
    zororaSet.ISITXTO_COAT = [&ctl](int surf) {
        TTKR_TTR aTKR;
        DownLoadGRIDtoTABLE(ctl.gridCells(indTableTKR), aTKR, -1);
        TDrawingLists lists;
        SaveXTO_COATsurfsID(aTKR, lists);
        return isItXTO_COAT(lists, surf);
    };
    // The picture of a recent project while the mouse is on its menu entry.
    m_recentPreview = new QLabel(&f);
    m_recentPreview->setObjectName(QStringLiteral("PreviewLoadPreviosFiles"));
    m_recentPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_recentPreview->resize(kRecentPreviewWidth, kRecentPreviewHeight);
    m_recentPreview->hide();
    PreviewStatusBarTimer = new QTimer(this);
    PreviewStatusBarTimer->setObjectName(QStringLiteral("PreviewStatusBarTimer"));
    PreviewStatusBarTimer->setSingleShot(true);
    PreviewStatusBarTimer->setInterval(kPreviewShowMs);
    connect(PreviewStatusBarTimer, &QTimer::timeout, this, [this] { ClosePreviosPreview(); });
    if (QMenu* recent = m_parts.recentMenu) {
        connect(recent, &QMenu::hovered, this, [this](QAction* a) {
            const auto& items = form.recentActions();
            for (int i = 0; i < int(items.size()); ++i)
                if (items[std::size_t(i)] == a) {
                    DrawTVLxFilePreviewViaMenuLoadPrevios(i + 1, a->text());
                    return;
                }
            ClosePreviosPreview();
        });
        connect(recent, &QMenu::aboutToHide, this, [this] { ClosePreviosPreview(); });
    }

    // Opening a project runs the activation handler without an event: the CAD update file left
    // next to it is offered. The caption names the open project, so its change marks an opening.
    connect(&f, &QWidget::windowTitleChanged, this, [this] {
        const std::string file = form.controller().names().file();
        if (file.empty() || file == m_openedProject) return;
        m_openedProject = file;
        QTimer::singleShot(0, this, [this] { area.ApplicationPropertiesActivate(false); });
    });

    // A CAD link found faulty at start-up is said once, when the window is first shown.
    f.installEventFilter(this);

    // The CAD side may rewrite the project while the user works there.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            area.ApplicationPropertiesActivate(true);
        else if (s == Qt::ApplicationInactive)
            area.ApplicationPropertiesDeactivate();
    });
}

// --- what the CAD area asks of the module ---------------------------------------------------------
// The contour rows the board or an import wrote show on the options page.
void TCadModule::contourOptionsChanged()
{
    if (m_parts.options) m_parts.options->showContourOptions();
}

bool TCadModule::pickExpCAD(const std::vector<std::string>&, std::vector<std::string>& chosen)
{
    const std::string file = form.controller().names().rootName() + ".expCAD";
    cad::Tload_expCAD_file dlg(&form);
    dlg.Set_TargetGrid_and_expCAD_fileName(
        &form.controller().gridCells(indTableTTR), file,
        [this](const std::string& t) { form.controller().messages().TNVX_ErrorMessage(q(t)); });
    if (dlg.exec() != QDialog::Accepted) return false;
    chosen = dlg.Get_Select_Load_expCAD_operations();
    return true;
}

// The normalised part drawing may be taken to the drafting board.
bool TCadModule::offerNormalisedToBoard()
{
    TMainWinController& ctl = form.controller();
    if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption, QStringLiteral("Перенести нормализованный облик чертежа Детали в Чертилку?")) != mr::Yes)
        return false;
    zororaCommands.pupClearAllClick();
    drawingChanged();
    if (!zororaCommands.ClearAllZorora) return false;
    // The board is linked to the normaliser (the next calculation regenerates it) and stretched to
    // its field; its panel's boxes show the two options.
    TZororaConfig closedPanel;
    (m_zorora ? m_zorora->config() : closedPanel).setZororaHardLINKfor_OVEK_RaduVeriz(ctl.options());
    ctl.optionsPort().setOption("ZORORASTRETCH", "1");
    return true;
}

void TCadModule::normalisedToBoard(const std::vector<TCTRline>& segments)
{
    // Only a board cleared for it takes the set: its pairs would be overwritten otherwise.
    if (!zororaSet.needLoadCTRlineToZororaSet) return;
    for (const TCTRline& s : segments)
        zororaSet.AddCTRlineToZororaSet(s.sID, s.stype, s.sAttr, s.sContour_ID, s.x1, s.y1, s.x2, s.y2);
    if (zororaSet.Prepare_NormalizeCTRviaMinZORORAcell())
        zororaSet.RebuildCTRlineToZororaSet(true, form.controller().optionsPort().option("ZORORASTRETCH") == "1");
    zororaSet.SetPreventLoadCTRlineToZororaSet();
    zororaModel.HoldsNormalisedOutline = true;
    if (m_zorora) m_zorora->RefreshSemantic();
    drawingChanged();
}

void TCadModule::drawingChanged()
{
    // The option pages may be gone first when the main window is destroyed: then nothing is kept.
    if (m_zororaOptions) m_zororaOptions->drawingChanged();
}

// --- what the drafting board asks of the window -------------------------------------------------
TContourSeqs TCadModule::contourDescriptions()
{
    // The option holds the row's text, "*" in front while its check box is off, and the
    // sub-contours' count and angle after "@".
    TMainWinController& ctl = form.controller();
    TContourSeqs s;
    for (std::size_t k = 0; k < s.text.size(); ++k) {
        std::string v = ctl.optionsPort().option("CONTOUR_SEQ" + std::to_string(k));
        if (const auto at = v.find('@'); at != std::string::npos) v.resize(at);
        s.checked[k] = !v.empty() && v[0] != '*';
        s.text[k] = !v.empty() && v[0] == '*' ? v.substr(1) : v;
    }
    s.useForBoard = ctl.optionsPort().option("CONTOUR_MAKE") == "1";
    return s;
}

void TCadModule::boardToTables(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                               const std::vector<int>& subCTRs)
{
    area.setRootsAndSurfListToSURFandTKR(zororaModel, clearTable, surfsOnly, mainCTR, subCTRs);
    form.pageControl()->setCurrentIndex(surfsOnly ? indPageSURF : indPageTKR);
    // Each table transfer of the board keeps the board's text in the options for the next save.
    drawingChanged();
}

void TCadModule::contourToOptions(int k, std::string_view text)
{
    area.setContourToParameters_Norlith_VX(k, std::string(text));
}

void TCadModule::detailTypeToOptions(bool rotation)
{
    form.controller().optionsPort().setOption("DETAIL_3D_TYPE", rotation ? "1" : "0");
}

int TCadModule::mainSurfaceOption()
{
    return StrToIntDefTVL(form.controller().optionsPort().option("MAIN_DETAIL_AXE_OR_FLAT_SURF"), -11111);
}

void TCadModule::clearWorkFiles()
{
    // The board's model replaced the one the last run's files came from.
    TMainWinController& ctl = form.controller();
    ctl.calc().projectDir = ctl.names().folder();
    ctl.calc().ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
}

void TCadModule::closeMainWindow() { form.close(); }

void TCadModule::boardWarning(std::string_view t)
{
    if (m_zorora) m_zorora->UpdateZororaWaringAndHint(QString::fromUtf8(t.data(), int(t.size())));
}

// The board reads and writes the blank-surface list, the option zagSURFACES, that the option page
// shows (a window without option pages has none).
std::string TCadModule::zagSurfacesText()
{
    return m_parts.options ? form.controller().options().value(izagSURFACES) : std::string();
}

void TCadModule::setZagSurfacesText(std::string_view text)
{
    if (!m_parts.options) return;
    form.controller().options().setValue(izagSURFACES, std::string(text));
    form.controller().setGRIDEDITFLAG_ON();
}

void TCadModule::planUseZag(int itemIndex)
{
    // A surface put into the blank on the board makes the blank's surfaces the possible starts.
    if (m_parts.options) m_parts.options->choosePlanStart(itemIndex);
}

// A drawing on the board is an edit of the project: closing asks to save it.
void TCadModule::markProjectEdited() { form.controller().setGRIDEDITFLAG_ON(); }

bool TCadModule::eventFilter(QObject* o, QEvent* e)
{
    if (o == &form && e->type() == QEvent::Show && !m_shownOnce) {
        m_shownOnce = true;
        if (area.cadSelect.CAD_NOT_VALID_VERSION != cad::TvlSysError)
            form.controller().messages().ShowTIRVELO_Warning(kTvlCaption, q(area.cadSelect.CAD_NOT_VALID_VERSION));
    }
    return QObject::eventFilter(o, e);
}

void TCadModule::bindZororaOptions(bool on)
{
    // The option pages may be gone first when the main window is destroyed: then nothing is held.
    if (!m_zorora || !m_zororaOptions) return;
    // The drafting board's configuration panel: its controls stand for these options.
    const TZorora::ProjectOptionControls& w = m_zorora->projectOptionControls();
    const std::tuple<const char*, QWidget*, TUIlist> controls[] = {
        {"CBautoLinkPlatoNVX", w.autoLinkPlatoNVX, _TCHECKBOX},
        {"CBStretchZORORA", w.stretch, _TCHECKBOX},
        {"CBTryFindGapBandHorizontalZORORA", w.tryFindGapBandHorizontal, _TCHECKBOX},
        {"FSEkulmanScale", w.kulmanScale, _TFLOATSPINEDIT}};
    for (const auto& [name, widget, kind] : controls) {
        if (on)
            m_zororaOptions->bindWidget(name, widget, kind);
        else
            m_zororaOptions->unbindWidget(name, widget);
    }
}

TCadModule::~TCadModule()
{
    bindZororaOptions(false);
    if (m_zorora) delete m_zorora.data();
}

bool TCadModule::DrawTVLxFilePreviewViaMenuLoadPrevios(int i, const QString& file)
{
    bool show = false;
    const QImage img =
        RenderZororaPreview(m_preview, file.toStdString(), kRecentPreviewWidth, kRecentPreviewHeight, &show);
    if (!show) {
        ClosePreviosPreview();
        return false;
    }
    m_recentPreview->setPixmap(QPixmap::fromImage(img));
    // Beside the menu, below the item under the mouse, inside the window.
    const QPoint at = form.mapFromGlobal(QCursor::pos());
    const int rowHeight = form.fontMetrics().height() + 5;
    const int x = std::clamp(at.x() + 5, 0, std::max(0, form.width() - kRecentPreviewWidth));
    const int y =
        std::clamp(at.y() + rowHeight * (kPrevCount - i + 1) + 8, 0, std::max(0, form.height() - kRecentPreviewHeight));
    m_recentPreview->move(x, y);
    m_recentPreview->show();
    m_recentPreview->raise();
    PreviewStatusBarTimer->start();
    return true;
}

void TCadModule::ClosePreviosPreview()
{
    m_recentPreview->clear();
    m_recentPreview->hide();
    PreviewStatusBarTimer->stop();
}

void TCadModule::act_ZororaClickExecute()
{
    // A board shown in its normal size closes; a closed or minimised one comes up normal, on top.
    if (m_zorora && m_zorora->isVisible() && !m_zorora->isMinimized()) {
        m_zorora->close();
        return;
    }
    if (!m_zorora) {
        m_zorora = new TZorora(zororaBoard, zororaBuilder, zororaCommands);
        m_zorora->setWindowTitle(QStringLiteral("Чертилка для зарисовки облика детали"));
        // Fits a 1366x768 screen with its frame.
        m_zorora->resize(1100, 640);
        // The board's hints show in the main window's status bar too.
        connect(m_zorora, &TZorora::hintShown, this, [this](const QString& t) { form.statusBar()->showMessage(t); });
        // What is drawn there is the project's: its options take it as it changes.
        connect(m_zorora, &TZorora::sketchChanged, this, &TCadModule::drawingChanged);
        // The panel's settings are the project's: loaded with it, saved with it.
        bindZororaOptions(true);
    }
    CloseOpenFormWindow(*m_zorora);
}

cad::TCADinterfacePorts TCadModule::cadInterfacePorts()
{
    TMainWinController& ctl = form.controller();
    cad::TCADinterfacePorts p;
    p.ask = [&ctl](const std::string& c, const std::string& t, bool withCancel) {
        return withCancel ? ctl.messages().ShowTIRVELO_Confirmation(q(c), q(t))
                          : ctl.messages().ShowTIRVELO_ConfirmationYesNo(q(c), q(t));
    };
    p.warn = [&ctl](const std::string& c, const std::string& t) { ctl.messages().ShowTIRVELO_Warning(q(c), q(t)); };
    p.popUp = [&ctl](const std::string& c, const std::string& t) {
        ctl.messages().ShowTIRVELO_PopUp(q(c), q(t), popUp_period);
    };
    p.getOption = [&ctl](const std::string& k) { return ctl.optionsPort().option(k); };
    p.setOption = [&ctl](const std::string& k, const std::string& v) { ctl.optionsPort().setOption(k, v); };
    p.saveOptionsFile = [this](const std::string& f) { return area.saveOptionsFile(f); };
    p.pickBatch = [this](const std::vector<std::string>& aliases, std::vector<int>& ticks) {
        return cad::INIT_LIST_OPRES(&form, aliases, ticks);
    };
    p.pickProjectCADfiles = [this](cad::TProjectCADfilesChoice& choice) {
        return cad::ShowCopyProjectCADfiles(&form, choice);
    };
    cad::UsePlatformProbes(p);
    return p;
}

void TCadModule::LoadTAVRIKmodelExecute()
{
    TMainWinController& ctl = form.controller();
    ctl.model().SetTirveloTo_Tavrik_TVLt_mode();
    if (ctl.OpenTVLxOrTVLtProject({}, false, {}, true)) ctl.SaveTVLxOrTVLtProject(false);
}

void TCadModule::MakeDWGExecute()
{
    TMainWinController& ctl = form.controller();
    if (ctl.calc().Last_TVL_CALC_MODE == NVX_MAKE_ABRIS_PLATO_DETAIL) {
        ctl.messages().ShowTIRVELO_Error(kTvlCaption,
                                         QStringLiteral("Режим  <Абрис> пока не позволяет загрузку CAD-файлов"));
        return;
    }
    cad::TCADinterface logic(area.nvx(), cadInterfacePorts());
    if (logic.PrepareCADexport_importForm(cad::ModelExportMODE) != 0) return;
    cad::Tfrm_CADinterface dlg(logic, &form);
    dlg.LoadOperationList();
    dlg.UpdateImage_on_Panel_Import_ExportToCAD();
    dlg.openSCAD = [this, &dlg] {
        const int row = dlg.RGOperations ? dlg.RGOperations->currentRow() : -1;
        const QListWidgetItem* item = row >= 0 ? dlg.RGOperations->item(row) : nullptr;
        openSCAD.viewOperation(row, item ? item->text().trimmed().toStdString() : std::string());
    };
    dlg.clearModel = [&ctl] {
        ctl.calc().projectDir = ctl.names().folder();
        ctl.calc().ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    };
    dlg.exec();
}

void TCadModule::act_ETtemplateExecute()
{
    TMainWinController& ctl = form.controller();
    std::string lib = ettLibraryFile;
    if (lib.empty()) {
        const QString shared = sharedDataFolder();
        QDir().mkpath(shared);
        lib = (shared + QStringLiteral("/TIRVELO.ETT")).toStdString();
    }
    cad::TETPLibrary library(lib);
    cad::TETTemplateEditorPorts p;
    p.getOption = [&ctl](const std::string& k) { return ctl.optionsPort().option(k); };
    p.setOption = [&ctl](const std::string& k, const std::string& v) {
        ctl.optionsPort().setOption(k, v);
        ctl.setGRIDEDITFLAG_ON();
    };
    p.warn = [&ctl](const std::string& t) {
        ctl.messages().ShowTIRVELO_Warning(QStringLiteral("A'TIRVELO (этапы обработки)"), q(t));
    };
    p.confirm = [&ctl](const std::string& t) {
        return ctl.messages().ShowTIRVELO_ConfirmationYesNo(QStringLiteral("A'TIRVELO (этапы обработки)"), q(t)) ==
               mr::Yes;
    };
    cad::TETTemplateEditor editor(library, ETTtable, p);
    cad::Tfrm_ETtemplate dlg(editor, &form);
    dlg.exec();
    ShowCurrentETPname();
}

void TCadModule::LoadETTtablefromETPString()
{
    TMainWinController& ctl = form.controller();
    const std::string stored = ctl.optionsPort().option("ETPTABLE");
    std::string etp = stored;
    cad::LoadETTtablefromETPString(etp, ETTtable);
    // A project without a template of its own works with the built-in one and keeps its text.
    if (etp != stored) ctl.optionsPort().setOption("ETPTABLE", etp);
}

void TCadModule::ShowCurrentETPname()
{
    if (m_parts.options) m_parts.options->ShowCurrentETPname();
}

void TCadModule::UnLoadDWGExecute()
{
    TMainWinController& ctl = form.controller();
    cad::TCadSelect& cadSel = area.cadSelect;
    if (cadSel.currCADsystem == cad::TsetOfCAD::emptyCAD) {
        ctl.messages().ShowTIRVELO_Warning(
            QStringLiteral("CAD-система не задана. Используйте меню:\rКонфигурация->"
                           "Конфигурация CAD-системы"));
        return;
    }
    const bool tavrik = cadSel.currCADsystem == cad::TsetOfCAD::TavrikCAD;
    QString file;
    if (askCADFile) {
        file = askCADFile(tavrik);
    } else {
        QFileDialog d(&form, QStringLiteral("Открыть существующий CAD-файл"), q(ctl.names().folder()));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setNameFilters({QStringLiteral("AutoCAD/BricsCAD (*.dwg *.DWG)"), QStringLiteral("ТАВРИК (*.frw *.FRW)")});
        d.selectNameFilter(tavrik ? QStringLiteral("ТАВРИК (*.frw *.FRW)")
                                  : QStringLiteral("AutoCAD/BricsCAD (*.dwg *.DWG)"));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) file = d.selectedFiles().first();
    }
    if (file.isEmpty()) return;
    const std::string f = file.toStdString();
    if (!QFileInfo::exists(file)) {
        const std::string templ = cadSel.systemDir() + "NVX/" + cadSel.current().CADdwt;
        if (!cad::CopyFileReplace(templ, f)) {
            ctl.messages().ShowTIRVELO_Warning(QStringLiteral("Ошибка при копировании файла-шаблона CAD-системы в в "
                                                              "CAD-файла проекта.\rВозможно DWT-шаблон поврежден или "
                                                              "CAD-файл доступен \"только по чтению\":\r") +
                                               q(templ) + QStringLiteral(" -> ") + file);
            return;
        }
    }
    cad::TCADinterface logic(area.nvx(), cadInterfacePorts());
    logic.ImportModelFromCAD(f);
}

void TCadModule::storeCadSetting(const std::string& name, const std::string& value)
{
    TEnvironmentRegistry* env = form.shellSettings().environment;
    if (!env) return;
    if (!env->store().writeString(HKey::CurrentUser, register_TIRVELO_RootRecord, q(name), q(value)))
        form.controller().messages().ShowTIRVELO_Warning(kTvlCaption,
                                                         QStringLiteral("Настройка не сохранена: ") + q(name));
}

void TCadModule::ChangeCADcfgExecute()
{
    cad::Tfrm_cadselect dlg(area.cadSelect, &form);
    dlg.testStart = [this] { area.nvx().ExecCADsystem("", {}); };
    // The OpenSCAD program chosen here is the one of the next program runs too.
    dlg.storeOpenSCAD = [this](const std::string& path) { storeCadSetting("OpenSCAD", path); };
    // The facet number of the window is the project's option while the window is open.
    TOptionPages* pages = m_parts.options;
    if (pages) pages->bindWidget("seScaleOpenSCAD", dlg.seScaleOpenSCAD, _TSPINEDIT);
    dlg.exec();
    if (pages) pages->unbindWidget("seScaleOpenSCAD", dlg.seScaleOpenSCAD);
}

void TCadModule::act_Load3DTavrikExecute(const QString& presetFile)
{
    QString file = presetFile;
    if (!file.isEmpty()) {
        // Named on the command line: the dialog is not asked.
    } else if (askImportFile) {
        file = askImportFile();
    } else {
        QFileDialog d(&form, QStringLiteral("Открыть файл CTR, DIM или LTR"), q(form.controller().names().folder()));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setNameFilters({QStringLiteral("Топология детали (*.CTR *.ctr)"),
                          QStringLiteral("Размерный каркас (*.DIM *.dim)"),
                          QStringLiteral("Сборочная цепь (*.LTR *.ltr)")});
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) file = d.selectedFiles().first();
    }
    if (file.isEmpty()) return;
    area.act_Load3DTavrikExecute(file.toStdString());
}

TCadModule* cadModule(TTVLMainForm& form) { return form.modules().cad; }

// --- the CAD module for the controller: the drawing files ------------------------------------------
void TCadModuleLinks::tidyDrawingBackup()
{
    if (m_form.modules().cad) m_form.modules().cad->area.LastTryReorganiseDWGfilesBAK();
}

// The drawing backups wait while the CAD link's process probes see a CAD program at work.
bool TCadModuleLinks::cadRunning()
{
    TCadModule* cad = m_form.modules().cad;
    if (!cad) return true;
    cad::TCADinterfacePorts probes;
    cad::UsePlatformProbes(probes);
    return cad::TCADinterface(cad->area.nvx(), probes).CheckCADAlreadyExec("*", "") != 0;
}

int TCadModuleLinks::copyProjectCADfiles(const std::string& oldRoot, const std::string& newRoot)
{
    TCadModule* cad = m_form.modules().cad;
    if (!cad) return kAnswerNo;
    cad::TCADinterface logic(cad->area.nvx(), cad->cadInterfacePorts());
    return logic.CopyTVLxProjectCADfiles(oldRoot, newRoot);
}

// --- the CAD module for the calculation area --------------------------------------------------------
// The calculation area is made before the CAD module: its steps reach the module once it exists (a
// window always has one by the time a command runs).
int TCadModuleLinks::GeomModel_Scale(const std::string& fileName)
{
    TCadModule* cad = m_form.modules().cad;
    return cad ? cad->area.GeomModel_Scale(fileName) : -1;
}

void TCadModuleLinks::LoadETTtablefromETPString()
{
    if (TCadModule* cad = m_form.modules().cad) cad->LoadETTtablefromETPString();
}

// --- commands -----------------------------------------------------------------------------------
TCadModule* installCadCommands(TTVLMainForm& form, const TMainFormModules& modules)
{
    TCadModuleParts parts;
    parts.options = modules.edit ? modules.edit->pages : nullptr;
    parts.recentMenu = form.recentMenu();
    auto* m = new TCadModule(form, parts, form.cadBoardPort());
    TCommandTable& t = form.commands();
    TMainWinController& ctl = form.controller();
    auto hasProject = [&ctl] { return !ctl.names().file().empty(); };
    // A table's page through the edit module's path (the grid becomes the current one); the page
    // control alone without it.
    auto page = [&form, edit = modules.edit](int p) {
        if (!edit) {
            form.pageControl()->setCurrentIndex(p);
            return;
        }
        switch (p) {
        case indPageSURF: edit->ShowSURF(); break;
        case indPageTKR: edit->ShowTKR(); break;
        case indPageTTR: edit->ShowTTR(); break;
        case indPagePLN: edit->ShowPLN(); break;
        default: form.pageControl()->setCurrentIndex(p); break;
        }
    };

    t.add({QStringLiteral("LoadTAVRIKmodel"),
           QStringLiteral("Загрузить старую версию модели интеграции с ТАВРИК - TVLt"),
           [m] { m->LoadTAVRIKmodelExecute(); },
           {},
           kMenuFile});
    t.add({QStringLiteral("act_Load3DTavrik"), QStringLiteral("Импорт модели детали из 3D-Таврик"),
           [m] { m->act_Load3DTavrikExecute(); }, hasProject, kMenuFile});
    t.add({QStringLiteral("MakeDWG"), QStringLiteral("Создать эскиз в CAD (экспорт)"), [m] { m->MakeDWGExecute(); },
           hasProject, kMenuCad, kToolBar});
    t.add({QStringLiteral("UnLoadDWG"), QStringLiteral("Загрузить информацию из CAD (импорт)"),
           [m] { m->UnLoadDWGExecute(); }, hasProject, kMenuCad});
    t.add({QStringLiteral("M_RaduVeriz"), QStringLiteral("Нормализация облика чертежа детали"),
           [m] { m->area.M_RaduVerizClick(); }, hasProject, kMenuCad});
    t.add({QStringLiteral("act_ZororaClick"),
           QStringLiteral("Вызов \"Duvavora\""),
           [m] { m->act_ZororaClickExecute(); },
           {},
           kMenuCad,
           kToolBar});
    t.add({QStringLiteral("act_ETtemplate"), QStringLiteral("Шаблон этапов обработки"),
           [m] { m->act_ETtemplateExecute(); }, hasProject, kMenuConfig});
    // The option page's button opens the same editor; showing the page shows the template's name.
    if (parts.options) {
        QObject::connect(parts.options, &TOptionPages::stageTemplateWanted, m,
                         [&t] { t.trigger(QStringLiteral("act_ETtemplate")); });
        QObject::connect(form.pageControl(), &QTabWidget::currentChanged, m, [m](int index) {
            if (index == indPageNVXOptions) m->ShowCurrentETPname();
        });
    }
    t.add({QStringLiteral("ChangeCADcfg"),
           QStringLiteral("Конфигурация CAD-системы"),
           [m] { m->ChangeCADcfgExecute(); },
           {},
           kMenuConfig});
    t.add({QStringLiteral("ReLinkSurfAndDimModel"), QStringLiteral(" Обновить модель интеграции "),
           [m] { m->area.ReLinkSurfAndDimModelExecute(); }, hasProject, kMenuConfig, kToolBar});
    t.add({QStringLiteral("M_SURF_Abris"), QStringLiteral("Абрис облика детали"),
           [m, page] {
               page(indPageSURF);
               m->area.Make_DETAIL_ONLY_KTM_PLATO_From_SURF_table();
           },
           hasProject, kMenuView});
    t.add({QStringLiteral("M_TKR_Abris"), QStringLiteral("Абрис чертежа детали"),
           [m, page] {
               page(indPageTKR);
               m->area.Make_DETAIL_ONLY_KTM_PLATO_From_TKR_table();
           },
           hasProject, kMenuView});
    t.add({QStringLiteral("M_TTR_Abris"), QStringLiteral("Абрис технологии механообработки"),
           [m, page] {
               page(indPageTTR);
               m->area.Make_TECHNOLOGY_ONLY_KTM_PLATO_From_TTR_table();
           },
           hasProject, kMenuView});
    t.add({QStringLiteral("M_PLN_Abris"), QStringLiteral("Визуализация этапов обработки"),
           [m, page] {
               page(indPagePLN);
               m->area.Make_ETAPS_PLATO_From_PLN_table();
           },
           hasProject, kMenuView});
    t.add({QStringLiteral("Grid_Abris"),
           QStringLiteral("Абрис текущей таблицы"),
           [m, &form] {
               const int p = form.pageControl()->currentIndex();
               m->area.Grid_AbrisExecute(p <= indPagePLN ? p : -1);
           },
           [hasProject, &form] { return hasProject() && form.pageControl()->currentIndex() <= indPagePLN; },
           {},
           kToolBar,
           {},
           QStringLiteral("Визуализация текущей таблицы на dariz AZO в режиме Абрис")});
    QObject::connect(form.pageControl(), &QTabWidget::currentChanged, m, [&form] { form.commands().updateEnabled(); });
    return m;
}

}  // namespace tvl
