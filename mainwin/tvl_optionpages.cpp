// mainwin/tvl_optionpages.cpp: the parameter pages: their handlers and what the window uses of them.
#include "mainwin/tvl_optionpages.h"

#include "chains/tvl_bien_det_zag.h"
#include "mainwin/tvl_mainwin.h"
#include "mainwin/tvl_optionpages_binder.h"
#include "reports/notes_img_rtf_form.h"
#include "servicebase/tvl_utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QWheelEvent>

namespace tvl {

// Wires the controls of two option pages, a runout dialog and a separate check box to handlers,
// and passes their changes to the options table through the binder. The builders fill m_w first,
// since the binder, the handlers and the event filter all work on those pointers. A user's click
// runs a handler that adjusts dependent controls and ends, in most cases, in setModified, which
// stays silent while the binder is loading. When options are placed into the controls, the binder
// calls followDependents, which runs the same handlers to bring the enabled and visible states
// into line.
TOptionPages::TOptionPages(TMainWinController& ctl, QWidget* page5, QWidget* page6, QWidget* cbZminParent,
                           TOptionPagesHooks hooks)
    : QObject(page5),
      modified(std::move(hooks.modified)),
      sketchCommandsEnabled(std::move(hooks.sketchCommandsEnabled)),
      runoutColumns(std::move(hooks.runoutColumns)),
      notesWheel(std::move(hooks.notesWheel)),
      m_ctl(ctl),
      m_SET_DETAIL_3D_TYPE(hooks.SET_DETAIL_3D_TYPE)
{
    m_w.cbZmin = buildZminBox(cbZminParent);
    buildTvlOptionsPage(page5, m_w);
    buildNvxOptionsPage(page6, m_w);
    // The dialog has to exist before the binder is made, because the binder takes it by reference.
    m_bien = buildRunoutDialog(page5);
    // The starting texts of column 1 are kept so that a bad entry can be put back; the builder
    // must have given every row an item there.
    for (int r = 0; r < m_w.vleOperationsLayout->rowCount(); ++r)
        m_layoutBefore.push_back(m_w.vleOperationsLayout->item(r, 1)->text().toStdString());
    // The binder loads (the controls' changes are no user's) until the defaults are shown.
    m_binder = std::make_unique<TOptionBinder>(
        ctl, m_w, *m_bien,
        TOptionBinderHooks{std::move(hooks.SET_DETAIL_3D_TYPE), std::move(hooks.draftingBoard),
                           std::move(hooks.repaintBoard), [this] { followDependents(); },
                           [this] {
                               // The member is read at each call, so a hook assigned later is used
                               // too. This path does not go through setModified, so it neither
                               // sets the grid edit flag nor checks for loading.
                               if (modified) modified();
                           }},
        this);
    // A control's handler runs before the options take its value; a change marks the project
    // modified before the table hears of it.
    connectHandlers();
    watchForEdits(page5);
    watchForEdits(page6);
    // The box sits on a widget of its own outside the scan of the two pages, so it is watched here
    // and added to the name map separately.
    connect(m_w.cbZmin, &QCheckBox::toggled, this, [this] { setModified(); });
    for (QWidget* root : {page5, page6}) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) m_named[w->objectName()] = w;
    }
    m_named[m_w.cbZmin->objectName()] = m_w.cbZmin;
    // The controls bind to the options model: a change in either reaches the other at once.
    m_binder->connectModel({page5, page6, static_cast<QWidget*>(m_bien)});
    // Wheel events of a text edit arrive at its viewport, so the filter goes there and not on the
    // memo itself.
    m_w.mNotes->viewport()->installEventFilter(this);
    m_binder->showDefaults();
}

// Defined here because the header only forward-declares TOptionBinder, and the unique_ptr needs
// the complete type to delete it.
TOptionPages::~TOptionPages() = default;

TUIControl& TOptionPages::ui(QWidget* w, TUIlist kind) { return m_binder->ui(w, kind); }

// The handlers hang mostly on clicked, which a programmatic setChecked does not emit. Code that
// changes a box itself therefore has to call the matching handler, or the dependent controls keep
// their old state.
void TOptionPages::connectHandlers()
{
    // CGPRINItemClick: ticking "Предупреждения системы" asks for the warning levels left out of
    // printing; the other items only change their mark.
    connect(m_w.printItems[kPrintItemWarnings], &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked) emit warningLevelsWanted();
    });
    for (QAbstractButton* b : m_w.isoOctButtons)
        connect(b, &QAbstractButton::clicked, this, [this] { RGISO_OCTClick(); });
    connect(m_w.CBBIEN, &QCheckBox::clicked, this, [this] { CBBIENClick(); });
    connect(m_w.bt_ZAG_BIEN, &QPushButton::clicked, this, [this] { bt_ZAG_BIENClick(); });
    connect(m_w.bbSelectCalcMode, &QPushButton::clicked, this, &TOptionPages::selectCalcModeWanted);
    connect(m_w.cb_DETAIL_3D_TYPE, &QCheckBox::clicked, this, [this] { cb_DETAIL_3D_TYPEClick(); });
    connect(m_w.cbZmin, &QCheckBox::clicked, this, [this] { cbZminClick(); });
    connect(m_w.CBOptim, &QCheckBox::clicked, this, [this] { CBOptimClick(); });

    for (int k = 0; k < kContours; ++k) {
        // Row 0 has no count field to check, so only rows from 1 up are connected.
        if (k > 0)
            connect(m_w.ECount_Seq[std::size_t(k)], &QLineEdit::editingFinished, this,
                    [this, k] { ECount_SeqEditingDone(k); });
        connect(m_w.CBContour_Seq[std::size_t(k)], &QCheckBox::clicked, this, [this, k] { CBContour_SeqClick(k); });
    }
    m_w.EsurfList->installEventFilter(this);
    connect(m_w.CBDim_Make, &QCheckBox::clicked, this, [this] { CBDim_MakeClick(); });
    // These boxes have no dependents of their own; row 0's handler refreshes that row and marks
    // the project modified.
    for (QCheckBox* b : {m_w.CBDim_Mode, m_w.CBDim_Ext, m_w.CBDim_Ovr})
        connect(b, &QCheckBox::clicked, this, [this] { CBContour_SeqClick(0); });
    connect(m_w.CBContour_Make, &QCheckBox::clicked, this, [this] { CBContour_MakeClick(); });
    m_w.CBContour_Make->installEventFilter(this);
    connect(m_w.CBContourAsList, &QCheckBox::clicked, this, [this] { CBContourAsListClick(); });

    for (QAbstractButton* b : m_w.planStartButtons)
        connect(b, &QAbstractButton::clicked, this, [this] { RGPLAN_USETTRZAGClick(); });
    connect(m_w.bbOpeationsLayout, &QPushButton::clicked, this, [this] { bbOpeationsLayoutClick(); });
    connect(m_w.bTransDetToZag, &QPushButton::clicked, this, &TOptionPages::transDetToZagWanted);
    connect(m_w.bbETtemplate, &QPushButton::clicked, this, &TOptionPages::stageTemplateWanted);
    connect(m_w.EzagSURFACES, &QLineEdit::editingFinished, this, &TOptionPages::zagSurfacesEditingDone);
    m_w.EzagSURFACES->installEventFilter(this);
    // itemChanged also fires for texts set by code, so those are checked and remembered like typed
    // ones. Only column 1 holds editable numbers.
    connect(m_w.vleOperationsLayout, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() == 1) vleOperationsLayoutValidateEntry(it->row());
    });

    connect(m_w.fseZororaPrint, &QDoubleSpinBox::editingFinished, this, [this] { fseZororaPrintEditingDone(); });
}

// Line edits report through textEdited, which setText does not emit. The toggled, valueChanged and
// text-changed signals of the other controls also fire when code sets them, and it is the loading
// check in setModified that keeps a project load from counting as an edit.
void TOptionPages::watchForEdits(QWidget* root)
{
    // Any change a user makes on the pages marks the project modified.
    for (auto* b : root->findChildren<QAbstractButton*>())
        // The switches after a calculation belong to the session, not to the project.
        if (b->isCheckable() && !(m_w.gbAfterCalc && m_w.gbAfterCalc->isAncestorOf(b)))
            connect(b, &QAbstractButton::toggled, this, [this] { setModified(); });
    for (auto* e : root->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { setModified(); });
    for (auto* s : root->findChildren<QSpinBox*>())
        connect(s, &QSpinBox::valueChanged, this, [this] { setModified(); });
    for (auto* s : root->findChildren<QDoubleSpinBox*>())
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { setModified(); });
    for (auto* c : root->findChildren<QComboBox*>())
        connect(c, &QComboBox::currentTextChanged, this, [this] { setModified(); });
    for (auto* t : root->findChildren<QTextEdit*>())
        connect(t, &QTextEdit::textChanged, this, [this] { setModified(); });
}

void TOptionPages::setModified()
{
    // Without this return, placing options into the controls would mark the project as modified.
    if (m_binder->loading()) return;
    m_ctl.setGRIDEDITFLAG_ON();
    if (modified) modified();
}

// --- the options ------------------------------------------------------------------------------------
void TOptionPages::UpLoad_All_Options() { m_binder->uploadAll(); }

// Runs in three steps: the controls' values, then the board's drawing, then the KTM configuration,
// which the options object gathers itself.
void TOptionPages::DownLoad_All_Options()
{
    m_binder->controlsChanged();
    m_binder->drawingToOptions();
    m_ctl.options().DownLoad_KTM_CONFIG();
}

void TOptionPages::drawingChanged() { m_binder->drawingToOptions(); }

void TOptionPages::showContourOptions()
{
    // The order matters: the boxes are first set from the table, the enabled states are then
    // derived from those boxes, and only then are the controls read back into the table.
    m_binder->showContourGroup();
    FollowContourOptions();
    m_binder->controlsChanged();
}

void TOptionPages::followDependents()
{
    // The fallback texts are taken afresh from the cells, otherwise a rejected entry would bring
    // back a number from the previously shown options. A row without an item is kept as an empty
    // text, so that indexes still match rows.
    m_layoutBefore.clear();
    for (int r = 0; r < m_w.vleOperationsLayout->rowCount(); ++r)
        m_layoutBefore.push_back(
            m_w.vleOperationsLayout->item(r, 1) ? m_w.vleOperationsLayout->item(r, 1)->text().toStdString() : "");
    RGISO_OCTClick();
    CBOptimClick();
    CBBIENClick();
    RGPLAN_USETTRZAGClick();
    CBContour_MakeClick();
}

bool TOptionPages::bind(const std::string& name, TUIControl* control) { return m_binder->bind(name, control); }

bool TOptionPages::bindWidget(const std::string& name, QWidget* widget, TUIlist kind)
{
    return m_binder->bindWidget(name, widget, kind);
}

void TOptionPages::unbindWidget(const std::string& name, QWidget* widget) { m_binder->unbindWidget(name, widget); }

std::string TOptionPages::pageLayout() const { return m_ctl.options().value(iPAGEANDPICTURESLAYOUT); }

void TOptionPages::setPageLayout(const std::string& layout)
{
    DownLoad_PageAndPicturesLayOutSettings(m_ctl.options(), layout);
}

void TOptionPages::setCalcModeSelection(bool errorOff, const std::string& opers, const std::string& info)
{
    // The two texts go straight into the table, while the error switch lives in a control held by
    // the binder and reaches the table through controlsChanged.
    m_ctl.options().setValue(iCALCMODEOPERS, opers);
    m_ctl.options().setValue(iCALCMODEINFO, info);
    m_binder->held("cbErrorOff").setChecked(errorOff);
    m_binder->controlsChanged();
}

void TOptionPages::clearCalcModeSelection()
{
    // Both the held control and the table value are reset, so the two agree without a
    // controlsChanged call. The operations and info texts stay as they are.
    m_binder->held("cbErrorOff").setChecked(false);
    m_ctl.options().setValue(iERROROFF, "0");
}

void TOptionPages::setContourSeq0Text(const QString& text) { m_w.EContour_Seq[0]->setText(text); }
void TOptionPages::setSurfListText(const QString& text) { m_w.EsurfList->setText(text); }

QString TOptionPages::selectSurfList()
{
    m_w.EsurfList->selectAll();
    return m_w.EsurfList->text();
}

bool TOptionPages::takeZagSurfacesEdited()
{
    // QLineEdit sets this flag on typing and clears it on setText, so a list filled in by code
    // does not count as a user's edit. Clearing it here makes a second call return false until the
    // user types again.
    const bool edited = m_w.EzagSURFACES->isModified();
    m_w.EzagSURFACES->setModified(false);
    return edited;
}

int TOptionPages::zminBoxWidth() const { return m_w.cbZmin->sizeHint().width(); }

void TOptionPages::showNotesIn(reports::Tfrm_Notes_IMG_RTF& notesForm) { notesForm.Set_RTF_Notes(m_w.mNotes); }

// --- handlers ---------------------------------------------------------------------------------------
void TOptionPages::RGISO_OCTClick()
{
    // Index 0 shows the ISO pair; any other index, including no selection, shows the OCT pair.
    const bool iso = ui(m_w.RGISO_OCT, _TRADIOGROUP).itemIndex() == 0;
    m_w.CBISO->setVisible(iso);
    m_w.CBISO_ZAG->setVisible(iso);
    m_w.CBOCT->setVisible(!iso);
    m_w.CBOCT_ZAG->setVisible(!iso);
    setModified();
}

void TOptionPages::CBBIENClick()
{
    if (runoutColumns) runoutColumns(m_w.CBBIEN->isChecked());
    m_w.bt_ZAG_BIEN->setEnabled(m_w.CBBIEN->isChecked());
    setModified();
}

void TOptionPages::bt_ZAG_BIENClick()
{
    // The part type is shown in the dialog beforehand and taken back afterwards whatever the
    // dialog returned, as its result is not looked at.
    m_binder->showDetailType();
    if (execRunoutDialog)
        execRunoutDialog(*m_bien);
    else
        m_bien->exec();
    m_binder->takeDetailType();
}

void TOptionPages::cb_DETAIL_3D_TYPEClick()
{
    m_ctl.options().setValue(iDETAIL_3D_TYPE, RetOne_or_Zerro(m_w.cb_DETAIL_3D_TYPE->isChecked()));
    // This is the copy made in the constructor; the hook's original was moved into the binder,
    // which calls it when options are loaded.
    if (m_SET_DETAIL_3D_TYPE) m_SET_DETAIL_3D_TYPE(m_w.cb_DETAIL_3D_TYPE->isChecked());
    setModified();
}

void TOptionPages::cbZminClick()
{
    m_ctl.options().setValue(iUSEGRIDZMINVALUE, RetOne_or_Zerro(m_w.cbZmin->isChecked()));
    setModified();
}

void TOptionPages::CBOptimClick()
{
    m_w.CGOptim->setEnabled(m_w.CBOptim->isChecked());
    setModified();
}

void TOptionPages::choosePlanStart(int itemIndex)
{
    TUIControl& starts = ui(m_w.RGPLAN_USETTRZAG, _TRADIOGROUP);
    // With three items, for example, 0 to 2 are accepted, while -1 and 3 leave the selection
    // alone.
    if (itemIndex < 0 || itemIndex >= starts.itemCount()) return;
    starts.setItemIndex(itemIndex);
    RGPLAN_USETTRZAGClick();
}

void TOptionPages::ShowCurrentETPname()
{
    const std::string name = m_ctl.optionsPort().option("ETPTABLENAME");
    m_w.lbCurrentETPname->setText(name.empty() ? QStringLiteral("DEFAULT") : QString::fromStdString(name));
}

void TOptionPages::RGPLAN_USETTRZAGClick()
{
    // Item 1 is the only start with a typed surface list: it opens the field and greys the
    // transfer button, and every other item does the reverse.
    m_w.EzagSURFACES->setEnabled(ui(m_w.RGPLAN_USETTRZAG, _TRADIOGROUP).itemIndex() == 1);
    m_w.bTransDetToZag->setEnabled(!m_w.EzagSURFACES->isEnabled());
    setModified();
}

void TOptionPages::CBContour_MakeClick()
{
    FollowContourOptions();
    CBDim_MakeClick();
    m_w.HintPanelForContour->setVisible(false);
    setModified();
}

void TOptionPages::CBContourAsListClick()
{
    // The contours are either given as surface lists or made: the list box takes the tick of the
    // box that makes them and greys it; unticking the list box hands the tick back.
    m_w.CBContour_Make->setChecked(!m_w.CBContourAsList->isChecked());
    FollowContourOptions();
    setModified();
}

void TOptionPages::FollowContourOptions()
{
    const bool asList = m_w.CBContourAsList->isChecked();
    m_w.CBContour_Make->setEnabled(!asList);
    // A greyed box says why, and what frees it.
    m_w.CBContour_Make->setToolTip(
        asList ? QStringLiteral("Недоступно, пока отмечен флажок \"Перечень поверхностей вместо "
                                "контура\".\nСнимите его, чтобы формировать контуры и эскизы.")
               : QString());
    // The list box wins if both ticks are set. With the list ticked, made is false and rows is
    // true: the rows stay usable while the sketch commands are switched off. With neither ticked,
    // both are false.
    const bool made = m_w.CBContour_Make->isChecked() && !asList;
    // The rows describe the contours to make, or the surface lists that stand for them.
    const bool rows = made || asList;
    // The row boxes must be switched before the loop below, which reads their isEnabled to decide
    // on each row's fields.
    for (QCheckBox* b : m_w.CBContour_Seq) b->setEnabled(rows);
    m_w.CBContour_Draw_OBSOLETE->setEnabled(false);
    m_w.CBDim_Draw_OBSOLETE->setEnabled(false);
    if (sketchCommandsEnabled) sketchCommandsEnabled(made);
    for (int k = 0; k < kContours; ++k) {
        const bool on =
            m_w.CBContour_Seq[std::size_t(k)]->isChecked() && m_w.CBContour_Seq[std::size_t(k)]->isEnabled();
        m_w.EContour_Seq[std::size_t(k)]->setEnabled(on);
        if (k > 0) {
            m_w.ECount_Seq[std::size_t(k)]->setEnabled(on);
            m_w.EAngle_Seq[std::size_t(k)]->setEnabled(on);
        }
    }
}

void TOptionPages::CBContour_SeqClick(int k)
{
    // Applies to one row the rule that FollowContourOptions applies to all: the fields are open
    // only when the row's box is both ticked and enabled.
    QCheckBox* b = m_w.CBContour_Seq[std::size_t(k)];
    const bool on = b->isChecked() && b->isEnabled();
    m_w.EContour_Seq[std::size_t(k)]->setEnabled(on);
    if (k > 0) {
        m_w.ECount_Seq[std::size_t(k)]->setEnabled(on);
        m_w.EAngle_Seq[std::size_t(k)]->setEnabled(on);
    }
    setModified();
}

void TOptionPages::CBDim_MakeClick()
{
    const bool d = m_w.CBDim_Make->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_w.CBDim_Mode, m_w.CBDim_Ext, m_w.CBDim_Ovr, m_w.SEDim_Txt,
                                                      m_w.SEDim_Lay, m_w.SECanvasDecValue})
        w->setEnabled(d);
    // The labels copy the state of their spin boxes, so they are set after the loop.
    m_w.LDim_Txt->setEnabled(m_w.SEDim_Txt->isEnabled());
    m_w.LDim_Lay->setEnabled(m_w.SEDim_Lay->isEnabled());
    m_w.LCanvasDecValue->setEnabled(m_w.SECanvasDecValue->isEnabled());
    setModified();
}

void TOptionPages::ECount_SeqEditingDone(int k)
{
    QLineEdit* e = m_w.ECount_Seq[std::size_t(k)];
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    // Empty or non-numeric text and the value 65535 become 1; \"12\" stays, and so does a negative
    // number. setText emits no textEdited, hence the explicit setModified.
    if (!ok || v == 65535) e->setText(QStringLiteral("1"));
    setModified();
}

void TOptionPages::bbOpeationsLayoutClick()
{
    m_w.vleOperationsLayout->setVisible(!m_w.vleOperationsLayout->isVisible());
}

void TOptionPages::fseZororaPrintEditingDone()
{
    // A spin box also reports editingFinished when it merely loses focus, so this can run with an
    // unchanged value and still mark the project modified.
    m_ctl.options().setValue(iZORORAPRNCOEF, FloatToStrTVL(m_w.fseZororaPrint->value(), "0.00"));
    setModified();
}

void TOptionPages::vleOperationsLayoutValidateEntry(int row)
{
    QTableWidgetItem* it = m_w.vleOperationsLayout->item(row, 1);
    if (!it || row < 0) return;
    bool ok = false;
    const int v = it->text().trimmed().toInt(&ok);
    // Rows added since the last snapshot get an empty fallback text, which keeps the indexing
    // below within range.
    if (std::size_t(row) >= m_layoutBefore.size()) m_layoutBefore.resize(std::size_t(row) + 1);
    if (!ok || v < 0) {
        // Putting the old text back would emit itemChanged and enter this handler again; the
        // blocker prevents that. If the cell held \"20\" and \"-5\" is typed, \"20\" returns and
        // the project is not marked modified.
        const QSignalBlocker block(m_w.vleOperationsLayout);
        it->setText(QString::fromStdString(m_layoutBefore[std::size_t(row)]));
        return;
    }
    m_layoutBefore[std::size_t(row)] = it->text().trimmed().toStdString();
    setModified();
}

bool TOptionPages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.mNotes->viewport() && event->type() == QEvent::Wheel && notesWheel) {
        const auto* w = static_cast<QWheelEvent*>(event);
        // When the hook declines the wheel, or none is set, the event falls through and the memo
        // scrolls as usual.
        if (notesWheel(*m_w.mNotes, w->angleDelta().y(), w->modifiers())) {
            // The memo's font height is an option.
            m_binder->controlsChanged();
            return true;
        }
    }
    if (watched == m_w.EsurfList && event->type() == QEvent::MouseButtonDblClick) {
        emit surfListDoubleClicked();
        return true;
    }
    // Leaving the field with the mouse emits the signal even if nothing was typed;
    // takeZagSurfacesEdited tells whether the text was changed. The event itself is passed on.
    if (watched == m_w.EzagSURFACES && event->type() == QEvent::Leave) emit zagSurfacesEditingDone();
    if (watched == m_w.CBContour_Make && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_w.HintPanelForContour->setVisible(event->type() == QEvent::Enter);
    return QObject::eventFilter(watched, event);
}

void TOptionPages::placeZminBox(int x, int y, int column11Width)
{
    m_w.cbZmin->move(x + 3, y + 3);
    // A column 9 pixels wide hides the box, one of 10 shows it. raise keeps it above sibling
    // widgets that would otherwise cover it.
    m_w.cbZmin->setVisible(column11Width > 9);
    m_w.cbZmin->raise();
}

}  // namespace tvl
