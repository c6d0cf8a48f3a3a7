// cadlink/tvl_cadinterface_form.cpp: the CAD export window and the batch picker.
#include "cadlink/tvl_cadinterface_form.h"

#include "servicebase/tvl_qstr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace tvl::cad {

namespace {
// The position in this table is the mode number: irbContourAndDims (0) through irbCADAPI (6). The
// constructor uses the same index as button id, so the order of the captions must follow the irb
// constants.
const char* const kModeCaptions[kExportModeCount] = {
    "КОНТУР и РАЗМЕРЫ",       "Только КОНТУР",      "Только РАЗМЕРЫ",  "Только параметры РАЗМЕРОВ",
    "Загрузить без экспорта", "Загрузить 3D-облик", "Использовать API"};
}  // namespace

// Builds the controls and wires them, but shows no project data yet. The operation list comes from
// LoadOperationList, the option values from showEvent, and the state that depends on the selected
// entry from _setExportControlsEnables.
Tfrm_CADinterface::Tfrm_CADinterface(TCADinterface& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("Передача модели в CAD-систему"));
    // This layout and its boxes have no parent here; adding it to the dialog's main layout below
    // makes the boxes children of the dialog, which then deletes them.
    auto* top = new QHBoxLayout;
    auto* opsBox = new QGroupBox(QStringLiteral("Состав Проекта: Чертеж, Заготовка и операционные эскизы"));
    RGOperations = new QListWidget;
    (new QVBoxLayout(opsBox))->addWidget(RGOperations);
    auto* modeBox = new QGroupBox(QStringLiteral("Режим экспорта модели"));
    auto* modeLay = new QVBoxLayout(modeBox);
    RGExportMode = new QButtonGroup(this);
    for (int i = 0; i < kExportModeCount; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kModeCaptions[i]));
        // The id is the mode number, so idClicked can store its argument straight into exportMode,
        // and button(i) finds the button of mode i.
        RGExportMode->addButton(rb, i);
        modeLay->addWidget(rb);
    }
    top->addWidget(opsBox);
    top->addWidget(modeBox);

    lbDWGname = new QLabel;
    lbDWGfileInfo = new QLabel;
    CbUseProjectDWT = new QCheckBox(QStringLiteral("Использовать файл шаблона CAD"));
    lbDWTfile = new QLabel;
    lbDWGname->setObjectName(QStringLiteral("lbDWGname"));
    lbDWTfile->setObjectName(QStringLiteral("lbDWTfile"));
    lbDWGname->setToolTip(QStringLiteral("Двойной щелчок - удалить CAD-файл проекта"));
    lbDWTfile->setToolTip(QStringLiteral("Двойной щелчок - загрузить шаблон проекта в CAD-систему"));
    // QLabel has no click signals, so the dialog watches both labels through eventFilter.
    lbDWGname->installEventFilter(this);
    lbDWTfile->installEventFilter(this);
    sbDWTselect = new QPushButton(QStringLiteral("..."));
    sbDWTselect->setObjectName(QStringLiteral("sbDWTselect"));
    sbDWTselect->setToolTip(QStringLiteral("Открыть существующий DWT-файл шаблона"));
    spDWTcopyToOper = new QPushButton(QStringLiteral("Шаблон -> CAD-файл"));
    spDWTcopyToOper->setObjectName(QStringLiteral("spDWTcopyToOper"));
    SE_maxDWGbak = new QSpinBox;
    // The range also limits what showEvent puts in: a stored option of 150 appears as 99, and the
    // next export writes 99 back.
    SE_maxDWGbak->setRange(0, 99);
    SE_maxDWGbak->setToolTip(QStringLiteral("Количество резервных копий CAD-файлов проекта"));
    BExportToCAD = new QPushButton(QStringLiteral("Загрузить в CAD"));
    auto* BClearModel = new QPushButton(QStringLiteral("Сброс модели"));
    bb3DopenSCADload = new QPushButton(QStringLiteral("Вызов OpenSCAD"));
    auto* BCancel = new QPushButton(QStringLiteral("Отмена"));

    auto* info = new QVBoxLayout;
    info->addWidget(lbDWGname);
    info->addWidget(lbDWGfileInfo);
    info->addWidget(CbUseProjectDWT);
    info->addWidget(lbDWTfile);
    info->addWidget(sbDWTselect);
    info->addWidget(spDWTcopyToOper);
    info->addWidget(SE_maxDWGbak);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BExportToCAD, BClearModel, bb3DopenSCADload, BCancel}) buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(info);
    main->addLayout(buttons);

    // Clearing the list reports row -1, which is no entry and must not become the selected index.
    connect(RGOperations, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) _setExportControlsEnables(row);
    });
    // idClicked comes from a user's click and not from setChecked, so the refresh can tick the
    // button of the current mode without coming back here.
    connect(RGExportMode, &QButtonGroup::idClicked, this, [this](int id) {
        m_logic.exportMode = id;
        _setExportControlsEnables(m_logic.selected);
    });
    // toggled also fires when showEvent changes the tick from code, so opening the window with the
    // option at "1" runs this refresh as well. By then isChecked() already gives the new state.
    connect(CbUseProjectDWT, &QCheckBox::toggled, this, [this](bool on) {
        _setExportControlsEnables(m_logic.selected);
        m_logic.setOptionValue("USEPROJECTDWT", on ? "1" : "0");
    });
    // The number of backups must be stored before the load starts, because the spin box has no
    // handler of its own and is read nowhere else. Leaving through the cancel button therefore
    // drops a changed number. The empty name asks for the selected entry in the selected mode.
    connect(BExportToCAD, &QPushButton::clicked, this, [this] {
        Change_maxBak();
        m_logic.LoadCADfileToCADsystem("");
    });
    connect(BClearModel, &QPushButton::clicked, this, [this] {
        if (clearModel) clearModel();
    });
    connect(bb3DopenSCADload, &QPushButton::clicked, this, [this] {
        if (openSCAD) openSCAD();
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbDWTselect, &QPushButton::clicked, this, &Tfrm_CADinterface::sbDWTselectClick);
    connect(spDWTcopyToOper, &QPushButton::clicked, this, &Tfrm_CADinterface::spDWTcopyToOperClick);
    // The picker is a replaceable function, so the file question can be answered without this
    // dialog. It must return an empty string on cancel, which sbDWTselectClick passes on as a
    // blank name.
    chooseTemplateFile = [this](const QString& filter) {
        QFileDialog d(this, QStringLiteral("Открыть существующий DWT-файл шаблона"),
                      q(m_logic.nvx.project.TVLxProjectDir), filter);
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
}

// Deleting the drawing reacts to a double click or a right press on its name, loading the template
// to a double click alone. Returning true ends the handling of the event; anything else goes on to
// QDialog.
bool Tfrm_CADinterface::eventFilter(QObject* o, QEvent* e)
{
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    // The type test must stay first: the cast to QMouseEvent is valid only once the event is known
    // to be a mouse press.
    const bool right =
        e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
    if (o == lbDWGname && (dbl || right)) {
        lbDWGnameDblClick();
        return true;
    }
    if (o == lbDWTfile && dbl) {
        lbDWTfileDblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Rebuilds the list after a drawing was deleted or overwritten and stays on the same row where
// possible.
void Tfrm_CADinterface::reloadKeepingSelection()
{
    const int row = RGOperations->currentRow();
    // With signals on, clearing and refilling could run the row handler on a half-built list and
    // change m_logic.selected.
    RGOperations->blockSignals(true);
    RGOperations->clear();
    for (const TOperDWGFile& e : m_logic.nvx.nvxOperationArr) RGOperations->addItem(q(e.OperNumAlias));
    RGOperations->blockSignals(false);
    // Row 4 in a list that now has 3 entries becomes 2, and -1 (nothing selected) becomes 0. The
    // inner max keeps the upper bound from falling to -1 for an empty list, since std::clamp
    // requires low <= high.
    const int keep = std::clamp(row, 0, std::max(0, RGOperations->count() - 1));
    if (RGOperations->count() > 0) {
        RGOperations->setCurrentRow(keep);
        // Called directly because setCurrentRow signals only a change of row, while the file name,
        // date and size must be refreshed even when the row stays the same.
        _setExportControlsEnables(keep);
    }
}

void Tfrm_CADinterface::lbDWGnameDblClick()
{
    if (m_logic.DeleteProjectDrawing(m_logic.selected)) reloadKeepingSelection();
}

void Tfrm_CADinterface::lbDWTfileDblClick() { m_logic.LoadProjectTemplate(); }

void Tfrm_CADinterface::sbDWTselectClick()
{
    const std::string ext = m_logic.nvx.cad.current().CADdwtExt;
    const QString file = chooseTemplateFile ? chooseTemplateFile(q(ext)) : QString();
    // A cancelled choice arrives here as a blank name, which changes nothing, so the label and the
    // copy button keep their state.
    if (!m_logic.SetProjectTemplate(file.toStdString())) return;
    lbDWTfile->setText(file);
    // _setExportControlsEnables does not run on this path, so the copy button is enabled here now
    // that a template is set.
    spDWTcopyToOper->setEnabled(true);
}

void Tfrm_CADinterface::spDWTcopyToOperClick()
{
    if (m_logic.CopyProjectTemplateToDrawing(m_logic.selected)) reloadKeepingSelection();
}

// Unlike reloadKeepingSelection, this leaves signals on: selecting row 0 runs the row handler,
// which sets m_logic.selected and fills the labels.
void Tfrm_CADinterface::LoadOperationList()
{
    RGOperations->clear();
    for (const TOperDWGFile& e : m_logic.nvx.nvxOperationArr) RGOperations->addItem(q(e.OperNumAlias));
    if (RGOperations->count() > 0) RGOperations->setCurrentRow(0);
}

void Tfrm_CADinterface::UpdateImage_on_Panel_Import_ExportToCAD()
{
    BExportToCAD->setText(QStringLiteral("Загрузка в ") + q(m_logic.nvx.cad.current().CADbrandName));
}

// The common refresh behind a change of row, mode or template tick, and after a reload. It stores
// the row as the selected entry first, so later button actions work on the entry being shown.
void Tfrm_CADinterface::_setExportControlsEnables(int rbIndex)
{
    m_logic.selected = rbIndex;
    const TExportEnables e = m_logic.EnablesFor(rbIndex);
    for (int i = 0; i < kExportModeCount; ++i) RGExportMode->button(i)->setEnabled(e.mode[i]);
    // button() returns null for an id outside the group, so an exportMode without a button leaves
    // the ticks as they are.
    if (auto* b = RGExportMode->button(m_logic.exportMode)) b->setChecked(true);
    bb3DopenSCADload->setEnabled(e.openSCAD);
    CbUseProjectDWT->setEnabled(e.useProjectDWT);
    // File names are asked for by 1-based item while rows count from 0, so row 0 asks for item 1.
    const std::string dwg = m_logic.nvx.getCADfileName(rbIndex + 1);
    lbDWGname->setText(QStringLiteral(" ") + q(std::filesystem::path(dwg).filename().string()));
    // For the batch entry the drawing and template controls have no single drawing to act on.
    const bool batch = rbIndex >= 0 && std::size_t(rbIndex) < m_logic.nvx.nvxOperationArr.size() &&
                       m_logic.nvx.nvxOperationArr[std::size_t(rbIndex)].OperNativeNum == "-2000";
    const bool useTemplate = CbUseProjectDWT->isChecked();
    lbDWTfile->setEnabled(!batch && useTemplate);
    sbDWTselect->setEnabled(!batch && useTemplate);
    spDWTcopyToOper->setVisible(!batch);
    // Copying depends on a template being named, not on the "use template" tick, so it stays
    // possible with the box unticked.
    spDWTcopyToOper->setEnabled(!batch && !m_logic.optionValue("PROJECTDWTFILE").empty());
    lbDWGfileInfo->setText(q(GetFileDateTimeSizeStr(dwg)) + QStringLiteral(" "));
}

// Writes the number to both the running settings and the project option, so the current export and
// the next opening of the window agree.
void Tfrm_CADinterface::Change_maxBak()
{
    m_logic.nvx.maxDWGBACKUP = SE_maxDWGbak->value();
    m_logic.setOptionValue("MAXDWGBACKUP", std::to_string(SE_maxDWGbak->value()));
}

void Tfrm_CADinterface::showEvent(QShowEvent* e)
{
    m_logic.WarnRootName();
    UpdateImage_on_Panel_Import_ExportToCAD();
    SE_maxDWGbak->setValue(m_logic.MaxDwgBackupOption());
    // Any value but "1", including a missing option, means unticked. If the box already has that
    // state, toggled does not fire and the option is not rewritten.
    CbUseProjectDWT->setChecked(m_logic.optionValue("USEPROJECTDWT") == "1");
    lbDWTfile->setText(QString::fromStdString(m_logic.optionValue("PROJECTDWTFILE")));
    QDialog::showEvent(e);
}

// Asks which operations to export. The flags come back in the order of LIST_OPERS, one per entry:
// ticking the first and third of three gives 1, 0, 1. The boxes start unticked.
bool INIT_LIST_OPRES(QWidget* parent, const std::vector<std::string>& LIST_OPERS, std::vector<int>& LIST_OPRES_IND)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Список операций для экспорта в CAD"));
    auto* box = new QGroupBox(QStringLiteral("Список операций для экспорта"));
    auto* lay = new QVBoxLayout(box);
    std::vector<QCheckBox*> checks;
    for (const std::string& s : LIST_OPERS) {
        checks.push_back(new QCheckBox(q(s)));
        lay->addWidget(checks.back());
    }
    auto* bb = new QDialogButtonBox;
    bb->addButton(QStringLiteral("Экспортировать"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* main = new QVBoxLayout(&dlg);
    main->addWidget(box);
    main->addWidget(bb);
    // Cleared before the dialog runs, so a cancel returns false with an empty list instead of
    // flags from an earlier call.
    LIST_OPRES_IND.clear();
    if (dlg.exec() != QDialog::Accepted) return false;
    for (QCheckBox* c : checks) LIST_OPRES_IND.push_back(c->isChecked() ? 1 : 0);
    return true;
}

// --- the drawings that go with a project saved under a new name -------------------------------------------
Tfrm_CopyProjectCADfiles::Tfrm_CopyProjectCADfiles(const TProjectCADfilesChoice& choice, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_CopyProjectCADfiles"));
    setWindowTitle(QStringLiteral("Перенос CAD-файлов проекта"));
    lbFrom = new QLabel(QStringLiteral("Из: ") + q(choice.fromDir));
    lbTo = new QLabel(QStringLiteral("В: ") + q(choice.toDir));
    cgCADfiles = new QGroupBox(QStringLiteral("CAD-файлы, ассоциированные с проектом"));
    auto* grid = new QGridLayout(cgCADfiles);
    // Starts at 1 so that the division below has no zero divisor when there are no items or their
    // names are empty.
    int longestItem = 1;
    // Measured on the converted QString and not on the std::string, so that names and captions are
    // compared in the same unit.
    for (const std::string& s : choice.items) longestItem = std::max(longestItem, int(q(s).size()));
    const int longestCaption = int(std::max(lbFrom->text().size(), lbTo->text().size()));
    // Fits as many columns as the longer folder caption has room for, but at least two: a caption
    // of 60 characters with names up to 14 gives 4 columns, with names up to 40 the quotient 1 is
    // raised to 2.
    m_columns = std::max(2, longestCaption / longestItem);
    for (std::size_t i = 0; i < choice.items.size(); ++i) {
        auto* box = new QCheckBox(q(choice.items[i]));
        // An entry without a matching tick counts as ticked, so a short or empty ticked list is
        // accepted.
        box->setChecked(i < choice.ticked.size() ? bool(choice.ticked[i]) : true);
        items.push_back(box);
        // Fills row by row: with 4 columns, item 5 lands in row 1, column 1.
        grid->addWidget(box, int(i) / m_columns, int(i) % m_columns);
    }
    bbYes = new QPushButton(QStringLiteral("&Да"));
    bbNo = new QPushButton(QStringLiteral("&Нет"));
    bbCancel = new QPushButton(QStringLiteral("Отмена"));
    // The buttons end the dialog with the mr codes, so exec() returns the user's answer directly.
    connect(bbYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(bbNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbYes);
    buttons->addWidget(bbNo);
    buttons->addWidget(bbCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lbFrom);
    main->addWidget(lbTo);
    main->addWidget(cgCADfiles);
    main->addLayout(buttons);
    bbYes->setDefault(true);
}

// Runs the window and writes the ticks back into choice, whatever the answer was; the caller must
// go by the returned code before using them.
int ShowCopyProjectCADfiles(QWidget* parent, TProjectCADfilesChoice& choice)
{
    Tfrm_CopyProjectCADfiles dlg(choice, parent);
    const int r = dlg.exec();
    choice.ticked.clear();
    // The boxes belong to dlg, which lives until this function returns, so they can still be read
    // after exec().
    for (QCheckBox* b : dlg.items) choice.ticked.push_back(b->isChecked());
    // Closing with Esc or the title bar yields QDialog's own reject code; anything other than Yes
    // or No is turned into mrCancel, so the caller sees just the three known results.
    return r == mrYes || r == mrNo ? r : mrCancel;
}

}  // namespace tvl::cad
