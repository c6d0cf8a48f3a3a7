// board/tvl_ktm_form.cpp: the board window: its parts put together, the board it holds, the view
// commands and the keys.
#include "board/tvl_ktm_form.h"
#include "drafting/tvl_screen_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "board/tvl_ktm_config.h"
#include "board/tvl_ktm_form_commands.h"
#include "board/tvl_ktm_form_edit.h"
#include "board/tvl_ktm_form_parts.h"
#include "board/tvl_ktm_form_tables.h"
#include "board/tvl_ktm_operlist.h"
#include "model/tvl_model_surfaces.h"
#include "board/tvl_surfedit.h"
#include "servicebase/tvl_utils.h"
#include "services/tvl_commands.h"

namespace tvl {

namespace {
// Runs the board window: it builds the controls, holds one board made from the kept model and
// dimensions, and turns toolbar, key and mouse input into calls on that board. The board calls
// back through BoardHost, and the break-band dialog works through GapBandHost. RebuildBoard
// replaces the board, so band views and label pointers into the old one are dropped before it
// goes. FormShowResize fits the sketches at the first show of a board; later scaling goes through
// SafetyScaleAllSurfsAndDims. Commands that need a board return early while there is none.
const char* const kCaption = "Плато концепта технологии механообработки";
}  // namespace

// --- the break-band host ------------------------------------------------------------------------

class Ttvl_KTMplatoForm::GapBandHost : public TGapBandHost {
public:
    explicit GapBandHost(Ttvl_KTMplatoForm& f) : m_f(f) {}
    // Reads the window's settings and not the board's, so the dialog has values even when no board
    // is built.
    void getGapBandSettings(TGapBandKind k, float& shift, float& size) override
    {
        const TKTMSettings& s = m_f.m_boardSettings;
        shift = k == _GapBand_Horizontal_ ? s.gapbandHorizontalYshift : s.gapbandVerticalXshift;
        size = k == _GapBand_Horizontal_ ? s.gapbandHorizontalHeight : s.gapbandVerticalWidth;
    }
    void setGapBandSettings(TGapBandKind k, float shift, float size) override
    {
        // The values go to the window's settings, from which the next board is built, and to the
        // board standing now, if there is one.
        for (TKTMSettings* s : {&m_f.m_boardSettings, m_f.m_TvlKTM ? &m_f.m_TvlKTM->settings : nullptr}) {
            if (!s) continue;
            (k == _GapBand_Horizontal_ ? s->gapbandHorizontalYshift : s->gapbandVerticalXshift) = shift;
            (k == _GapBand_Horizontal_ ? s->gapbandHorizontalHeight : s->gapbandVerticalWidth) = size;
        }
    }
    TGapBandView* gapBand(TGapBandKind k) override { return m_f.gapBandViews[k].get(); }
    TGapBandView* createGapBand(TGapBandKind k) override
    {
        if (!m_f.m_TvlKTM) return nullptr;
        // The view refers to the board's band object, so it goes before the board makes a new one.
        m_f.gapBandViews[k].reset();
        const bool made =
            k == _GapBand_Horizontal_ ? m_f.m_TvlKTM->CreateHorizontalGapBand() : m_f.m_TvlKTM->CreateVerticalGapBand();
        TGapBand* model = k == _GapBand_Horizontal_ ? m_f.m_TvlKTM->FrameGapBandHorizontal.get()
                                                    : m_f.m_TvlKTM->FrameGapBandVertical.get();
        // A band the board could not make leaves no view behind, and the caller gets null.
        if (!made || !model) return nullptr;
        m_f.gapBandViews[k] = std::make_unique<TGapBandView>(m_f.m_scrollBox, *model);
        return m_f.gapBandViews[k].get();
    }
    void freeGapBand(TGapBandKind k) override
    {
        // The view first, then the band it refers to.
        m_f.gapBandViews[k].reset();
        if (!m_f.m_TvlKTM) return;
        (k == _GapBand_Horizontal_ ? m_f.m_TvlKTM->FrameGapBandHorizontal : m_f.m_TvlKTM->FrameGapBandVertical).reset();
    }
    TRectFloat surfsAndDimsFrame() override { return m_f.m_TvlKTM ? m_f.m_TvlKTM->dc.SurfsAndDimsFrame : TRectFloat{}; }
    TPointF modelPointOfCanvas(int x, int y) override
    {
        TOperFrame* o = m_f.activeOper();
        // Without a sketch there is no scale to convert with, and the answer is the zero point.
        if (!o) return {};
        return m_f.m_TvlKTM->dc._GetRealModelPointFromTvlDC(TPoint{x, y}, o->OperFrameScale);
    }
    void rebuildAndShow() override
    {
        m_f.RebuildBoard();
        // The rebuilt board opens on the first operation, not modal.
        if (m_f.m_TvlKTM) m_f.m_TvlKTM->ShowKTMplatoForm(0, false);
    }

private:
    Ttvl_KTMplatoForm& m_f;
};

// --- what the board asks of the window ----------------------------------------------------------

class Ttvl_KTMplatoForm::BoardHost : public TKTMHost {
public:
    explicit BoardHost(Ttvl_KTMplatoForm& f) : m_f(f) {}
    void StopTimerAndClose() override { m_f.StopTimerAndClose(); }
    void Scale_KTM_via_MouseWheel(float factor) override { m_f.Scale_KTM_via_MouseWheel(factor); }
    void ScrollBoxResized() override { m_f.TVLScrollBoxResize(); }
    // Only asks Qt for a repaint, so several calls in a row can end in one paint.
    void Invalidate() override { m_f.m_scrollBox->update(); }
    void EditMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        m_f.m_editor->EditMouseDown(Sender, Button, Shift, X, Y);
    }
    void EditOneSurf(TSurfTvlDC& surf) override { m_f.m_editor->EditOneSurfResult(surf); }
    void EditOneDim(TDimTvlDC& dim) override { m_f.m_editor->EditOneDim(dim); }
    void SetVisibleDimsPanel() override { m_f.SetVisibleDimsPanelResult(); }
    void SelectOperAndBlink(int operIndex, TTvlLabel* label) override { m_f.SelectOperAndBlink(operIndex, label); }
    /// The source row of a dimension: the main window shows it in its table (TKtmTables).
    void ShowSourceTableGrid(int table, int rowKey) override { m_f.m_ports.programTables.showSourceRow(table, rowKey); }
    /// A Ctrl press off the labels: the start of a new surface line (RibbonPlatoMouseDownAlien).
    void MakeNewSurfMouseDown(TMouseButton button, TShiftState shift) override
    {
        // The press belongs to no label, hence the null sender and the zero position.
        m_f.m_editor->RibbonPlatoMouseDownAlien(nullptr, button, shift, 0, 0);
    }
    void ShowForm(const std::vector<std::string>& names, int selected, bool modal) override
    {
        m_f.ShowForm(names, selected, modal);
    }

private:
    Ttvl_KTMplatoForm& m_f;
};

// --- window -------------------------------------------------------------------------------------

Ttvl_KTMplatoForm::Ttvl_KTMplatoForm(TKtmMessages& msgs, TKtmTables t, TKtmProgramTables& pt, TKtmStagePlan& sp,
                                     TKtmWindowLinks l, TKtmMainWindow& mw, TKtmCadNames& n, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ports{msgs, std::move(t), pt, sp, mw, n}, m_links(std::move(l))
{
    setWindowTitle(QString::fromUtf8(kCaption));
    resize(1200, 800);
    // The controls come first: the timer takes the scroll box, and the commands take the toolbars
    // made there and the one of the operation list.
    createControls();
    m_timer = new TKTMPlatoTimer(this, *m_scrollBox);
    m_editor = std::make_unique<TKtmBoardEditor>(*this);
    m_export = std::make_unique<TKtmBoardExport>(*this);
    m_commands =
        std::make_unique<TKtmCommands>(*this, TKtmToolBars{tbarKTMright, tbarSurfAndDims, m_opers->tbOpersTools()});
    m_gapBandHost = std::make_unique<GapBandHost>(*this);
    m_boardHost = std::make_unique<BoardHost>(*this);
    configForm = new Ttvl_KTMconfig(m_boardSettings.colors, mw, msgs, this);
    // Takes the band host by reference, so the host has to be made before the dialog.
    m_gapBandSettingForm = new TGapBandSetting(*m_gapBandHost, this);
    // FormCreate
    const QFontMetrics fm(m_scrollBox->pnlDimsInfo()->font());
    // The dimension panel is measured in its own font: the height of one text line, and the width
    // of a "W" with one pixel of space.
    m_boardSettings.dimsPanelHeight = fm.height();
    m_boardSettings.dimsPanelWidth = fm.horizontalAdvance(QStringLiteral("W")) + 1;
    // The plain title is kept, because FormShowResize appends the kind of coordinates to it.
    // Appending to the shown title would make it longer with each board.
    _Caption = windowTitle();
    m_boardPorts.messages = &msgs;
    m_boardPorts.host = m_boardHost.get();
    // Labels are measured in the font they are painted in, so their boxes are what the engineer
    // sees: a label's frame and its click area hold its whole text.
    m_boardPorts.metrics = std::make_shared<TQtTextMetrics>();
    // A surface the surfaces table hides for an operation is not drawn on that operation's sketch.
    if (TModelSurfaces* surfaces = m_ports.tables.surfaces)
        m_boardPorts.boardVisibility = [surfaces](std::int32_t surf, std::int32_t oper) {
            // The table is asked at each call, so a change there is seen by the next board. It is
            // held by pointer and has to outlive the board.
            return surfaces->Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(surf, oper);
        };
}

Ttvl_KTMplatoForm::~Ttvl_KTMplatoForm()
{
    // The band views refer to objects the board owns, so they are released before it.
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    m_TvlKTM.reset();
}

void Ttvl_KTMplatoForm::createControls()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_opers = new TKtmOperList(*this);
    top->addWidget(m_opers);

    auto* right = new QVBoxLayout;
    pnlManage = new QWidget(this);
    auto* ml = new QHBoxLayout(pnlManage);
    ml->setContentsMargins(0, 0, 0, 0);
    tbarKTMright = new QToolBar(pnlManage);
    pnlSurfAndDims = new QWidget(pnlManage);
    auto* sl = new QHBoxLayout(pnlSurfAndDims);
    sl->setContentsMargins(0, 0, 0, 0);
    tbarSurfAndDims = new QToolBar(pnlSurfAndDims);
    sl->addWidget(tbarSurfAndDims);
    // The stretch of 1 gives spare width to the right toolbar, while the surface and dimension
    // tools keep their own size.
    ml->addWidget(tbarKTMright, 1);
    ml->addWidget(pnlSurfAndDims);
    right->addWidget(pnlManage);
    m_scrollBox = new TKtmScrollBox(*this);
    right->addWidget(m_scrollBox, 1);
    top->addLayout(right, 1);
    // m_export does not exist yet at this point; it is read at the click, when the constructor has
    // long made it.
    connect(m_opers->btExportToETAPS_TABLE(), &QPushButton::clicked, this,
            [this] { m_export->btExport_From_PLATO_To_Table_Click(); });
}

TCommandTable& Ttvl_KTMplatoForm::commands() { return m_commands->table(); }

const TKtmActions& Ttvl_KTMplatoForm::actions() const { return m_commands->actions(); }

void Ttvl_KTMplatoForm::updateCommands()
{
    // The window's parts are made one after the other; a rebuild before the table is no change.
    if (m_commands) m_commands->update();
}

bool Ttvl_KTMplatoForm::cursorWarpAllowed()
{
    // Only a window system that lets programs move the pointer; offscreen and Wayland do not.
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("xcb") || p == QLatin1String("windows") || p == QLatin1String("cocoa");
}

// --- the board
// ------------------------------------------------------------------------------------

bool Ttvl_KTMplatoForm::BuildBoard(const TSurfAndCTRdef& def, const TarrDimensionSet& dims, TKTM_EDIT_MODE mode)
{
    // The model and the dimensions are kept because RebuildBoard also runs later, after the
    // settings dialog or a break-band change, when nobody hands them in.
    m_modelDef = def;
    m_modelDims = dims;
    m_boardSettings.mode = mode;
    RebuildBoard();
    return m_TvlKTM != nullptr;
}

// Replaces the board by a new one from the kept model. What is needed from the old board is read
// first, everything that points into it is dropped next, and the views are made last from the
// bands of the new one. If the build gives no board, the commands are still updated and the window
// stays empty.
void Ttvl_KTMplatoForm::RebuildBoard()
{
    // Every board is drawn with the colours, sizes and switches of the project open now.
    m_boardSettings.colors = m_ports.mainWindow.boardColors();
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    // A board that is still standing passes its own mode on to its successor, over the stored one.
    if (m_TvlKTM) m_boardSettings.mode = m_TvlKTM->KTM_ETAPS_mode;
    // A drawing area not laid out yet can have no size; the floor of 100 keeps the build from
    // working with a zero width or height.
    m_boardSettings.clientWidth = std::max(100, m_scrollBox->width());
    m_boardSettings.clientHeight = std::max(100, m_scrollBox->height());
    // The timer and the editor hold pointers to labels of the old board, so they let go before it
    // is replaced.
    ForgetLabels();
    // The board is built anew from the model: what was edited on the old one is gone with it.
    m_editedSketches.clear();
    m_boardPorts.operationAlias = [this](const std::string& oper) { return m_ports.names.operationAlias(oper); };
    MakeTirveloKTMplatoWithScrollBoxAndRichMemo(m_TvlKTM, m_modelDef, m_modelDims, m_boardSettings, m_boardPorts);
    updateCommands();
    if (!m_TvlKTM) return;
    for (TGapBandKind k : {_GapBand_Horizontal_, _GapBand_VertiCal_}) {
        TGapBand* m =
            k == _GapBand_Horizontal_ ? m_TvlKTM->FrameGapBandHorizontal.get() : m_TvlKTM->FrameGapBandVertical.get();
        // A view is made only for a band the new board has.
        if (m) gapBandViews[k] = std::make_unique<TGapBandView>(m_scrollBox, *m);
    }
    m_scrollBox->update();
}

// Null stands for the active sketch; without one, nothing is marked. The set holds pointers into
// the board, which is why RebuildBoard and DestroyBoard empty it.
void Ttvl_KTMplatoForm::markEdited(const TOperFrame* sketch)
{
    if (!sketch) sketch = activeOper();
    if (sketch) m_editedSketches.insert(sketch);
}

// Has to run while the labels still exist, as the blinking one gets its colour back here.
void Ttvl_KTMplatoForm::ForgetLabels()
{
    if (m_timer) m_timer->forgetField();
    if (m_editor) m_editor->forgetLabels();
}

// Keeps the order of RebuildBoard: label pointers, band views and edit marks go before the board
// they point into.
void Ttvl_KTMplatoForm::DestroyBoard()
{
    ForgetLabels();
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    m_editedSketches.clear();
    DestroyTirveloKTMplato(m_TvlKTM);
    updateCommands();
}

// --- what the board asks ---------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::StopTimerAndClose()
{
    // The board's labels still exist here: the blinking one gets its colour back.
    ForgetLabels();
    // The mode is switched off as well as the timer, so a later start does not carry on the old
    // blinking.
    m_timer->mode = TKTMPlatoTimer::_timer_off_;
    m_timer->stop();
    close();
}

void Ttvl_KTMplatoForm::SelectOperAndBlink(int operIndex, TTvlLabel* label)
{
    m_opers->setItemIndex(operIndex);
    m_timer->SetDimIDBlinkMode(true, label, 10);
}

// Selects the operation while the window is hidden, so the sketch is ready when showEvent fits it.
void Ttvl_KTMplatoForm::ShowForm(const std::vector<std::string>& names, int selected, bool modal)
{
    // Qt applies a new modality only to a window that is hidden and shown again.
    hide();
    m_opers->setItems(names);
    // An index past the end falls back to the first operation: 5 with three names selects 0. A
    // negative index is passed on as it is.
    m_opers->setItemIndex(selected < int(names.size()) ? selected : 0);
    rgOpersClick();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
}

// --- selecting a sketch
// -----------------------------------------------------------------------------

void Ttvl_KTMplatoForm::rgOpersClick()
{
    if (!m_TvlKTM) return;
    // Painting is held back until the sketch is selected, placed and scaled, so the steps between
    // are not seen. The early return stands above this line, since painting would otherwise stay
    // off.
    setUpdatesEnabled(false);
    const int i = m_opers->itemIndex();
    // With no row selected in the list, the board keeps its active operation.
    if (i >= 0) m_TvlKTM->SelectActiveOperIndex(i);
    m_TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_scrollBox->width(), m_scrollBox->height());
    m_editor->endSelectMode();
    setActionEnableDisableVia_rgOpers();
    // A sketch F9 drew larger comes back centred as F9 left it; the others as the drawing stands.
    m_TvlKTM->PlaceFitView();
    // A factor of 1.0 keeps the scale and only lays the sketch out again.
    if (TOperFrame* o = activeOper()) o->SafetyScaleAllSurfsAndDims(1.0f, true);
    setUpdatesEnabled(true);
    m_scrollBox->update();
}

void Ttvl_KTMplatoForm::setActionEnableDisableVia_rgOpers()
{
    // True for an operation other than the first. New surfaces can be drawn only on operation 0,
    // so the command is hidden for the rest.
    const bool d = m_TvlKTM && m_TvlKTM->ActiveOperIndex != 0;
    updateCommands();
    actions().actMakeNewSurf->setVisible(!d);
    // The surface dialog of a stage board: the identity is fixed, grade and allowance are shown.
    const bool stages = m_TvlKTM && m_TvlKTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    // The names are asked only for a stage board; that test comes first and also makes sure there
    // is a board to take the index from.
    m_editor->setSurfaceDialogFor(stages, d, stages && m_ports.names.isETTlineIsMOonly(m_TvlKTM->ActiveOperIndex));
}

// --- scales
// ---------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::ScaleClick(int tag) { Scale_KTM_via_MouseWheel(tag > 0 ? 1.2f : 0.8f); }

void Ttvl_KTMplatoForm::Scale_KTM_via_MouseWheel(float factor)
{
    TOperFrame* o = activeOper();
    if (!o) return;
    // The wait panel is hidden again after a failure too, because the error box does not leave the
    // method.
    m_scrollBox->pnlWaitForModify()->show();
    if (!o->SafetyScaleAllSurfsAndDims(factor, true))
        m_ports.messages.errorBox("Dariz AZO", "Ошибка масштабирования. Операция не выполнена.");
    m_scrollBox->pnlWaitForModify()->hide();
    m_scrollBox->update();
}

// Gives the active sketch's scale to all the sketches. It walks through them by selecting one
// after the other, with FreezeState set during the walk, and then selects the operation that was
// active before.
void Ttvl_KTMplatoForm::actSetCurrentScaleToAllExecute()
{
    TOperFrame* a = activeOper();
    if (!a) return;
    const float s = a->OperFrameScale;
    const int was = m_TvlKTM->ActiveOperIndex;
    m_scrollBox->pnlWaitForModify()->show();
    m_TvlKTM->FreezeState = true;
    for (int i = 0; i < m_TvlKTM->OperCount(); ++i) {
        m_TvlKTM->SelectActiveOperIndex(i);
        TOperFrame& o = *m_TvlKTM->OperFramesList[std::size_t(i)];
        // SafetyScaleAllSurfsAndDims takes a factor and not a scale, hence the division: for a
        // target of 2, a sketch at 0.5 is scaled by 4, and the active one by 1.
        if (!o.SafetyScaleAllSurfsAndDims(s / o.OperFrameScale, false))
            m_ports.messages.errorBox("Dariz AZO", "Ошибка масштабирования. Операция не выполнена.");
    }
    m_TvlKTM->FreezeState = false;
    m_scrollBox->pnlWaitForModify()->hide();
    m_TvlKTM->SelectActiveOperIndex(was);
    m_scrollBox->update();
}

void Ttvl_KTMplatoForm::actKTMScaleToFrameClickExecute(bool larger)
{
    if (!m_TvlKTM) return;
    // The fit starts from an unmoved drawing, so the sums kept by MoveDrawingOnKTMplato start
    // again from zero.
    _VERTICAL_MOVE_DRAWING_ON_KTM_ = _HORIZONTAL_MOVE_DRAWING_ON_KTM_ = 0;
    // The fit is taken in the drawing area as it is now (a resize may still be on its way).
    m_TvlKTM->ScrollClientFrame = {m_scrollBox->width(), m_scrollBox->height()};
    // The height of the dimension panel is given to the fit only while the panel is shown; hidden,
    // it takes nothing.
    m_TvlKTM->SetF9ScalePlatoFrame(m_scrollBox->pnlDimsInfo()->isVisible() ? m_scrollBox->pnlDimsInfo()->height() : 0);
    if (larger) fitSmallSketchLarger();
    m_scrollBox->update();
}

void Ttvl_KTMplatoForm::fitSmallSketchLarger()
{
    if (!m_TvlKTM) return;
    // The drawing's frame ends where the list of the dimensions begins.
    QWidget* list = m_scrollBox->pnlDimsInfo();
    m_TvlKTM->FitSmallSketchLarger(m_scrollBox->width(), list->isVisible() ? list->y() : m_scrollBox->height());
    m_scrollBox->update();
}

// Moves add up, and the total is handed over with its sign turned: two moves of 5 set an offset of
// -10. The layout that follows also brings all sketches to the active one's scale.
void Ttvl_KTMplatoForm::MoveDrawingOnKTMplato(int dx, int dy)
{
    if (!m_TvlKTM) return;
    _VERTICAL_MOVE_DRAWING_ON_KTM_ += dy;
    _HORIZONTAL_MOVE_DRAWING_ON_KTM_ += dx;
    m_TvlKTM->SetDrawingOffset(float(-_HORIZONTAL_MOVE_DRAWING_ON_KTM_), float(-_VERTICAL_MOVE_DRAWING_ON_KTM_));
    actSetCurrentScaleToAllExecute();
}

// --- identifiers, panel, quality sign
// ----------------------------------------------------------------

void Ttvl_KTMplatoForm::actShowHideSurfIDExecute()
{
    if (!m_TvlKTM) return;
    m_TvlKTM->AllOperFramesIDsVisible = !m_TvlKTM->AllOperFramesIDsVisible;
    // The board's flag is turned first, then its new value goes to each sketch and chooses the
    // button image.
    for (auto& o : m_TvlKTM->OperFramesList) o->VisibleID_ON_OFF(m_TvlKTM->AllOperFramesIDsVisible);
    actions().actShowHideSurfID->setProperty("image", m_TvlKTM->AllOperFramesIDsVisible ? 47 : 48);
    m_scrollBox->update();
}

void Ttvl_KTMplatoForm::actShowHideREDSurfIDExecute()
{
    if (!m_TvlKTM) return;
    m_TvlKTM->AllOperFramesRED_SURFS_IDsVisible = !m_TvlKTM->AllOperFramesRED_SURFS_IDsVisible;
    // The argument is the general flag and not the red one turned above, so this command does not
    // change whether identifiers as a whole are asked for.
    for (auto& o : m_TvlKTM->OperFramesList) o->VisibleID_ON_OFF(m_TvlKTM->AllOperFramesIDsVisible);
    actions().actShowHideREDSurfID->setProperty("image", m_TvlKTM->AllOperFramesRED_SURFS_IDsVisible ? 91 : 92);
    m_scrollBox->update();
}

void Ttvl_KTMplatoForm::TVLScrollBoxResize()
{
    if (!m_TvlKTM) return;
    const auto& f = m_TvlKTM->dimsNOM_BO_HO_Frame;
    // The board keeps the panel's place as four edges, while QRect takes a width and a height:
    // edges 10 and 210 make 200.
    m_scrollBox->fillDimsPanel(QRect(f.left, f.top, f.right - f.left, f.bottom - f.top), activeOper());
}

bool Ttvl_KTMplatoForm::SetVisibleDimsPanelResult()
{
    // The panel needs at least one column and one row; a count of 0 in either hides it and its
    // switch.
    const bool v = m_TvlKTM && m_TvlKTM->ColsRowsNOM_BO_HO.X != 0 && m_TvlKTM->ColsRowsNOM_BO_HO.Y != 0;
    m_scrollBox->pnlDimsInfo()->setVisible(v);
    if (actions().sbOnOffDimsPanel) actions().sbOnOffDimsPanel->setVisible(v);
    return v;
}

void Ttvl_KTMplatoForm::SetVisibleDimsControlsViaIsDimsExist()
{
    const bool v = SetVisibleDimsPanelResult();
    // On a new board no label is coloured yet, so the button returns to image 60, which
    // actQualitySignExecute reads as "not shown".
    if (m_TvlKTM && m_TvlKTM->Status == TKTMStatus::_ktmNew_) sbQualitySignImage = 60;
    actions().actQualitySign->setVisible(v);
    actions().actSetMETRIX->setVisible(v);
}

void Ttvl_KTMplatoForm::SetVisibleToolsViaETAPS_MODE()
{
    const bool e = m_TvlKTM && m_TvlKTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    // On a stage board the surface and dimension tools are switched off, while the operation list
    // changes to its stage form.
    m_opers->setStageBoard(e);
    pnlSurfAndDims->setEnabled(!e);
}

void Ttvl_KTMplatoForm::actOnOffDimsPanelExecute()
{
    m_scrollBox->pnlDimsInfo()->setVisible(!m_scrollBox->pnlDimsInfo()->isVisible());
    // The image is chosen after the panel has been switched, so it shows the new state.
    actions().actOnOffDimsPanel->setProperty("image", m_scrollBox->pnlDimsInfo()->isVisible() ? 53 : 54);
    m_scrollBox->update();
}

// Image 60 means the marks are off and 61 that they are on, so the button image is also the state.
// A press turns it and has each dimension colour its label or restore it.
void Ttvl_KTMplatoForm::actQualitySignExecute()
{
    TOperFrame* o = activeOper();
    if (!o) return;
    const bool yellow = sbQualitySignImage == 60;
    sbQualitySignImage = yellow ? 61 : 60;
    int sum = 0;
    for (auto& d : o->TvlDimsDC) sum += d->IndicateGarantyLevelViaColor(yellow);
    // The sum equals the count when no dimension falls short of level 99. No label was coloured
    // then, so a message says so and the button goes back to 60.
    if (yellow && sum == int(o->TvlDimsDC.size())) {
        m_ports.messages.popUp("Dariz AZO",
                               "Все параметры чертежных размеров обеспечны\rданным проектом технологии "
                               "механообработки.",
                               kPopUpPeriod);
        sbQualitySignImage = 60;
    }
    m_scrollBox->update();
}

// --- break bands
// --------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actGapBandExecute(TGapBandKind kind)
{
    if (!m_TvlKTM) return;
    // A break band works only with the project's own coordinates; with those of the surfaces table
    // the command stops at a notice.
    if (!m_boardSettings.useProjectXYcoordLock) {
        m_ports.messages.popUp("Dariz AZO",
                               "В режиме использования координат из таблицы \"Поверхности\"\rполоса разрыва "
                               "не применима",
                               kPopUpPeriod);
        return;
    }
    const bool h = kind == _GapBand_Horizontal_;
    if (ctrlMouseState) {
        // The Ctrl state noted by eventFilter is used up here, so the next plain click shows the
        // band and does not open the settings again.
        ctrlMouseState = false;
        if (gapBandViews[kind]) gapBandViews[kind]->SetVisibleON_OFF(false);
        m_gapBandSettingForm->setCurrentGapBandKind(kind);
        m_gapBandSettingForm->show();
        m_gapBandSettingForm->raise();
        return;
    }
    const TKTMSettings& s = m_boardSettings;
    // A size of 0 means that no band has been set.
    if ((h ? s.gapbandHorizontalHeight : s.gapbandVerticalWidth) == 0) {
        m_ports.messages.warning("Dariz AZO", "Полоса разрыва не задана.");
        return;
    }
    TOperFrame* o = activeOper();
    const float sc = o ? o->OperFrameScale : 1.0f;
    const TPoint a = m_TvlKTM->pVisualKTMFrame1, b = m_TvlKTM->pVisualKTMFrame2;
    if (h) {
        const int top = m_TvlKTM->dc._GetTvlDCpointFromRealModel({0, s.gapbandHorizontalYshift}, sc).Y;
        const int left = a.X - 34;
        // The strip starts 34 pixels left of the frame and ends just before its right edge: with
        // a.X = 100 and b.X = 500, left is 66 and the width 500 - 66 - 1 = 433.
        m_scrollBox->pnlGapBand()->setGeometry(left, top, b.X - left - 1, _pnlGapBandSize_);
    } else {
        const int left = m_TvlKTM->dc._GetTvlDCpointFromRealModel({s.gapbandVerticalXshift, 0}, sc).X;
        const int top = b.Y - 35;
        // Here a is the lower corner on the canvas and b the upper one: with a.Y = 400 and b.Y =
        // 100, top is 65 and the height 400 - 65 - 1 = 334.
        m_scrollBox->pnlGapBand()->setGeometry(left, top, _pnlGapBandSize_, a.Y - top - 1);
    }
    m_scrollBox->pnlGapBand()->show();
    // Blinking is on before the message is put up and off after the call returns, so the strip
    // marks the place the message speaks of.
    m_timer->SetGapBandBlinkMode(true);
    m_ports.messages.warning("Dariz AZO", h ? "Возвышение полосы разрыва: " + FloatToStrTVL(s.gapbandHorizontalYshift) +
                                                  "\rРазмер полосы разрыва: " + FloatToStrTVL(s.gapbandHorizontalHeight)
                                            : "Смещение полосы разрыва: " + FloatToStrTVL(s.gapbandVerticalXshift) +
                                                  "\rШирина полосы разрыва: " + FloatToStrTVL(s.gapbandVerticalWidth));
    // The strip is moved out of the drawing area rather than hidden.
    m_scrollBox->pnlGapBand()->move(-10000, m_scrollBox->pnlGapBand()->y());
    m_timer->SetGapBandBlinkMode(false);
}

// --- links
// ----------------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::act3DOpenSCADExecute()
{
    if (!m_links.view3D) return;
    const int i = m_opers->itemIndex();
    // With no valid row selected, the viewer gets an empty name beside the index.
    m_links.view3D->viewOperation(i, i >= 0 && i < m_opers->count() ? m_opers->item(i) : std::string());
}

void Ttvl_KTMplatoForm::actKTMconfigExecute()
{
    // The dialog starts from the project's colours (another project may be open since the build).
    m_boardSettings.colors = m_ports.mainWindow.boardColors();
    if (configForm->exec() != QDialog::Accepted) return;
    // The row is read before the rebuild, so the new board opens on the operation the user was
    // looking at. RebuildBoard takes the colours from the main window once more.
    const int i = m_opers->itemIndex();
    RebuildBoard();
    if (m_TvlKTM) m_TvlKTM->ShowKTMplatoForm(i, false);
}

void Ttvl_KTMplatoForm::actSetMETRIXExecute()
{
    m_ports.mainWindow.loadMetrixToTables(sbMetrixLoadToTablesTag);
    // A Ctrl press makes the tag negative for one run; setting it back to 2000 makes the next
    // plain click an ordinary one.
    sbMetrixLoadToTablesTag = 2000;
}

void Ttvl_KTMplatoForm::actKTMPrintRezExecute()
{
    m_ports.messages.errorBox("Windows_NT", "Ttvl_KTMplatoForm.actKTMPrintRezExecuteError");
}

void Ttvl_KTMplatoForm::actKTMMakeOfficeFileExecute(bool withoutSender)
{
    if (!m_TvlKTM) return;
    show();
    // The help field is hidden while the export runs and comes back after it. The links for the
    // results text and the viewer are optional: without the first, the export gets an empty text.
    m_scrollBox->stHelpField()->hide();
    m_export->ExportKTMplatoViaOfficeAutomation(m_links.resultsRtf ? m_links.resultsRtf() : std::string(),
                                                m_TvlKTM->TVL_RezultFileName);
    m_scrollBox->stHelpField()->show();
    if (withoutSender && m_links.showResultsViewer) m_links.showResultsViewer();
}

// --- show, close, keys
// --------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window takes its place on the screen before the sketch is fitted into it.
    FitWindowIntoScreen(*this);
    FormShowResize();
}

void Ttvl_KTMplatoForm::FormShowResize()
{
    if (!m_TvlKTM || !m_TvlKTM->ReSizeKTMOnShow) return;
    // Cleared before the work starts, so the fit is done once for each board and a later show
    // leaves the user's scale alone.
    m_TvlKTM->ReSizeKTMOnShow = false;
    // The window's own area (inside the frame) comes back where it was: the frame follows it.
    if (prevWidth != 0) {
        // closeEvent fills these values; a width of 0 means the window has not been closed yet and
        // keeps its first size.
        setGeometry(prevLeft, prevTop, prevWidth, prevHeight);
        FitWindowIntoScreen(*this);
    }
    // The window is laid out before the sketch is fitted into its drawing area.
    if (QLayout* l = layout()) l->activate();
    // The common fit first, given to every sketch; then the sketch shown is drawn larger where that
    // leaves it small (the others are when F9 is pressed on them).
    actKTMScaleToFrameClickExecute(false);
    actSetCurrentScaleToAllExecute();
    // Settles whether the dimension panel is shown, and has to come before the next call, which
    // ends the drawing frame at that panel's top edge.
    SetVisibleDimsControlsViaIsDimsExist();
    fitSmallSketchLarger();
    SetVisibleToolsViaETAPS_MODE();
    updateCommands();
    setWindowTitle(_Caption + (m_boardSettings.useProjectXYcoordLock
                                   ? QStringLiteral(" (использованы расчетные размерные координаты)")
                                   : QStringLiteral(" (использованы координаты из табл. \"Поверхности\")")));
}

void Ttvl_KTMplatoForm::closeEvent(QCloseEvent* e)
{
    // The area inside the frame, as setGeometry takes it back: the frame's top left corner (x(),
    // y()) given to setGeometry would move the window up by its title bar at every opening.
    prevLeft = geometry().x();
    prevTop = geometry().y();
    prevWidth = width();
    prevHeight = height();
    m_gapBandSettingForm->close();
    // Closing ends the drawing modes just as the Escape key does, so the next opening does not
    // start in the middle of a line.
    RibbonMouseESCapePress(Qt::Key_Escape);
    e->accept();
}

void Ttvl_KTMplatoForm::keyPressEvent(QKeyEvent* e)
{
    // One step is a twentieth of the drawing's largest Y: 240 gives 12. Without a board the old
    // step stays, and the move itself does nothing.
    if (m_TvlKTM) _dxy_ = RoundEven(m_TvlKTM->SurfsAndDimsMaxY / 20.0);
    // With Ctrl held only the arrows act here, so F9 fits the drawing only without it. Escape is
    // looked at in both cases.
    if (e->modifiers() & Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_Left: MoveDrawingOnKTMplato(_dxy_, 0); break;
        case Qt::Key_Up: MoveDrawingOnKTMplato(0, _dxy_); break;
        case Qt::Key_Right: MoveDrawingOnKTMplato(-_dxy_, 0); break;
        case Qt::Key_Down: MoveDrawingOnKTMplato(0, -_dxy_); break;
        default: break;
        }
    } else if (e->key() == Qt::Key_F9) {
        actKTMScaleToFrameClickExecute();
    }
    RibbonMouseESCapePress(e->key());
}

// Takes the key as an argument, so that closeEvent can call it without a key event.
void Ttvl_KTMplatoForm::RibbonMouseESCapePress(int key)
{
    if (key == Qt::Key_Escape) m_editor->endDrawingModes();
}

bool Ttvl_KTMplatoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl on the break-band buttons opens their settings; on the metric button it hands over all
    // sketches.
    if (event->type() == QEvent::MouseButtonPress) {
        // The state is read at the press because the command run by the click is not given the
        // modifiers. Each press on a band button writes it anew, so a plain press clears an old
        // Ctrl.
        const bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
        const TKtmActions& a = actions();
        if (watched == static_cast<QObject*>(a.sbGapBandHorizontal) ||
            watched == static_cast<QObject*>(a.sbGapBandVertical))
            ctrlMouseState = ctrl;
        // Taking the absolute value first keeps the tag negative after a second Ctrl press; a bare
        // minus would turn it back.
        if (watched == static_cast<QObject*>(a.sbMetrixLoadToTables) && ctrl)
            sbMetrixLoadToTablesTag = -std::abs(sbMetrixLoadToTablesTag);
    }
    // The press is only looked at, not consumed, so the button still gets it and runs its command.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tvl
