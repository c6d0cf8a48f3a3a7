// board/tvl_ktm_form.cpp: the board window: controls, view commands, keys, timer, the scroll box
// and the dimension panel.
#include "board/tvl_ktm_form.h"
#include "drafting/tvl_screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_config.h"
#include "board/tvl_ktm_makedims.h"
#include "model/tvl_model.h"
#include "board/tvl_surfedit.h"
#include "servicebase/tvl_utils.h"
#include "services/tvl_commands.h"

namespace tvl {

namespace {
const char* const kCaption = "Плато концепта технологии механообработки";
constexpr TWinColor kSkyBlue = 0xF0CAA6, kGrey = 0x808080, kRed = 0x0000FF, kYellow = 0x00FFFF, kMoneyGreen = 0xC0DCC0;

TShiftState shiftOf(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}
TMouseButton buttonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? TMouseButton::right
                                : (b == Qt::MiddleButton ? TMouseButton::middle : TMouseButton::left);
}
void setBackground(QWidget* w, TWinColor c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, WinColorToQColor(c));
    w->setPalette(p);
}
}  // namespace

// --- the break-band host ------------------------------------------------------------------------

class Ttvl_KTMplatoForm::GapBandHost : public TGapBandHost {
public:
    explicit GapBandHost(Ttvl_KTMplatoForm& f) : m_f(f) {}
    void getGapBandSettings(TGapBandKind k, float& shift, float& size) override
    {
        const TKTMSettings& s = m_f.boardSettings;
        shift = k == _GapBand_Horizontal_ ? s.gapbandHorizontalYshift : s.gapbandVerticalXshift;
        size = k == _GapBand_Horizontal_ ? s.gapbandHorizontalHeight : s.gapbandVerticalWidth;
    }
    void setGapBandSettings(TGapBandKind k, float shift, float size) override
    {
        for (TKTMSettings* s : {&m_f.boardSettings, m_f.TvlKTM ? &m_f.TvlKTM->settings : nullptr}) {
            if (!s) continue;
            (k == _GapBand_Horizontal_ ? s->gapbandHorizontalYshift : s->gapbandVerticalXshift) = shift;
            (k == _GapBand_Horizontal_ ? s->gapbandHorizontalHeight : s->gapbandVerticalWidth) = size;
        }
    }
    TGapBandView* gapBand(TGapBandKind k) override { return m_f.gapBandViews[k].get(); }
    TGapBandView* createGapBand(TGapBandKind k) override
    {
        if (!m_f.TvlKTM) return nullptr;
        m_f.gapBandViews[k].reset();
        const bool made =
            k == _GapBand_Horizontal_ ? m_f.TvlKTM->CreateHorizontalGapBand() : m_f.TvlKTM->CreateVerticalGapBand();
        TGapBand* model = k == _GapBand_Horizontal_ ? m_f.TvlKTM->FrameGapBandHorizontal.get()
                                                    : m_f.TvlKTM->FrameGapBandVertical.get();
        if (!made || !model) return nullptr;
        m_f.gapBandViews[k] = std::make_unique<TGapBandView>(m_f.TVLScrollBox, *model);
        return m_f.gapBandViews[k].get();
    }
    void freeGapBand(TGapBandKind k) override
    {
        m_f.gapBandViews[k].reset();
        if (!m_f.TvlKTM) return;
        (k == _GapBand_Horizontal_ ? m_f.TvlKTM->FrameGapBandHorizontal : m_f.TvlKTM->FrameGapBandVertical).reset();
    }
    TRectFloat surfsAndDimsFrame() override { return m_f.TvlKTM ? m_f.TvlKTM->dc.SurfsAndDimsFrame : TRectFloat{}; }
    TPointF modelPointOfCanvas(int x, int y) override
    {
        TOperFrame* o = m_f.activeOper();
        if (!o) return {};
        return m_f.TvlKTM->dc._GetRealModelPointFromTvlDC(TPoint{x, y}, o->OperFrameScale);
    }
    void rebuildAndShow() override
    {
        m_f.RebuildBoard();
        if (m_f.TvlKTM) m_f.TvlKTM->ShowKTMplatoForm(0, false);
    }

private:
    Ttvl_KTMplatoForm& m_f;
};

// --- timer
// ----------------------------------------------------------------------------------------

TKTMPlatoTimer::TKTMPlatoTimer(Ttvl_KTMplatoForm* form) : QTimer(form), m_form(form)
{
    setInterval(1000);
    connect(this, &QTimer::timeout, this, [this] { KTMTimerActivate(); });
    start();
}

void TKTMPlatoTimer::KTMTimerActivate()
{
    switch (mode) {
    case _timer_off_: stop(); break;
    case _timer_GapBandBlink_: {
        const QColor c = m_form->pnlGapBand->palette().color(QPalette::Window);
        setBackground(m_form->pnlGapBand, c == WinColorToQColor(kSkyBlue) ? kGrey : kSkyBlue);
        break;
    }
    case _timer_DimIDblink_:
        if (m_form->MaxnumBlinks < numBlinks) {
            SetDimIDBlinkMode(false, ED, 10);
            return;
        }
        if (ED) {
            ED->color = numBlinks % 2 ? kSkyBlue : kRed;
            m_form->TVLScrollBox->update();
        }
        break;
    }
    ++numBlinks;
}

void TKTMPlatoTimer::SetGapBandBlinkMode(bool b)
{
    mode = b ? _timer_GapBandBlink_ : _timer_off_;
    if (b)
        start();
    else
        stop();
}

void TKTMPlatoTimer::SetDimIDBlinkMode(bool b, TTvlLabel* field, int n)
{
    if (b) {
        stop();
        if (mode == _timer_DimIDblink_ && ED) SetDimIDBlinkMode(false, ED, 10);
        ED = field;
        mode = _timer_DimIDblink_;
        numBlinks = 0;
        m_form->MaxnumBlinks = n;
        if (field) currEDcolor = field->color;
    } else {
        mode = _timer_off_;
        if (ED) {
            ED->color = currEDcolor;
            ED = nullptr;
        }
        m_form->MaxnumBlinks = _MaxnumBlinks_;
        m_form->lblSurfIDerror->hide();
        m_form->TVLScrollBox->update();
    }
    if (b)
        start();
    else
        stop();
}

void TKTMPlatoTimer::SetSurfIDBlinkMode(bool b, TTvlLabel* field, const std::string& text, int n)
{
    SetDimIDBlinkMode(b, field, n);
    m_form->lblSurfIDerror->setText(QString::fromStdString(text).replace('\r', '\n'));
    m_form->lblSurfIDerror->adjustSize();
    m_form->lblSurfIDerror->show();
    m_form->lblSurfIDerror->raise();
}

void TKTMPlatoTimer::_Show_Plato_Message(const std::string& text, int n)
{
    SetDimIDBlinkMode(true, nullptr, n);
    m_form->lblSurfIDerror->setText(QString::fromStdString(text).replace('\r', '\n'));
    setBackground(m_form->lblSurfIDerror, kMoneyGreen);
    m_form->lblSurfIDerror->adjustSize();
    m_form->lblSurfIDerror->show();
    m_form->lblSurfIDerror->raise();
}

void TKTMPlatoTimer::_Hide_Plato_Message()
{
    setBackground(m_form->lblSurfIDerror, kYellow);
    m_form->lblSurfIDerror->hide();
}

// --- scroll box
// -----------------------------------------------------------------------------------

TKtmScrollBox::TKtmScrollBox(Ttvl_KTMplatoForm* form) : QWidget(form), m_form(form)
{
    setObjectName(QStringLiteral("TVLScrollBox"));
    setBackground(this, 0xFFFFFF);
    setMouseTracking(true);
}

TTvlLabel* TKtmScrollBox::labelAt(QPoint p) const
{
    if (!m_form->TvlKTM) return nullptr;
    std::vector<const TTvlLabel*> labels = m_form->TvlKTM->VisibleLabels();
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TTvlLabel* a, const TTvlLabel* b) { return a->zOrder > b->zOrder; });
    for (const TTvlLabel* l : labels)
        if (QRect(l->left, l->top, l->width, l->height).contains(p)) return const_cast<TTvlLabel*>(l);
    return nullptr;
}

void TKtmScrollBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (auto& k = m_form->TvlKTM) {
        TQPainterBoardCanvas c(p);
        k->MainFrameEntityPaint(c);
        k->PaintControls(c);
    }
    // The rubber line is an overlay drawn over everything else, never into the drawing.
    if (m_form->LineDrawing) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(m_form->BegX, m_form->BegY, m_form->OldX, m_form->OldY);
    }
}

void TKtmScrollBox::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const TShiftState sh = shiftOf(e->modifiers());
    const TMouseButton b = buttonOf(e->button());
    m_pressed = labelAt(pt);
    if (TTvlLabel* l = m_pressed) {
        m_form->activeLabel = l;
        if (e->button() == Qt::RightButton) {
            m_form->ErrorSurfSelectMode_actMakeNewDim = false;
            m_form->showPopupFor(l, e->globalPosition().toPoint());
            m_pressed = nullptr;
            return;
        }
        if (l->owner)
            l->owner->LabelMouseDown(l, b, sh, pt.x() - l->left, pt.y() - l->top);
        else
            m_form->EditMouseDown(l, b, sh, pt.x() - l->left, pt.y() - l->top);
        update();
        return;
    }
    m_form->RibbonPlatoMouseDown(b, sh, pt.x(), pt.y());
}

void TKtmScrollBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (m_pressed && m_pressed->owner && (e->buttons() & Qt::LeftButton)) {
        m_pressed->owner->MouseMove(m_pressed, shiftOf(e->modifiers()), pt.x() - m_pressed->left,
                                    pt.y() - m_pressed->top);
        update();
        return;
    }
    m_form->RibbonMouseMove(shiftOf(e->modifiers()), pt.x(), pt.y());
}

void TKtmScrollBox::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (TTvlLabel* l = m_pressed) {
        m_pressed = nullptr;
        if (l->owner)
            l->owner->LabelMouseUp(l, buttonOf(e->button()), shiftOf(e->modifiers()), pt.x() - l->left,
                                   pt.y() - l->top);
        // A field let go with Ctrl was placed by hand (its position goes into the tables).
        if (l->owner && (e->modifiers() & Qt::ControlModifier)) m_form->markEdited();
        update();
        return;
    }
    m_form->RibbonPlatoMouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), pt.x(), pt.y());
}

void TKtmScrollBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (TTvlLabel* l = labelAt(e->position().toPoint())) {
        m_pressed = nullptr;
        if (l->owner) l->owner->LabelDblClick(l);
        update();
    }
}

void TKtmScrollBox::wheelEvent(QWheelEvent* e)
{
    if (!m_form->TvlKTM) return;
    bool handled = false;
    m_form->TvlKTM->TVLScrollBoxMouseWheel(shiftOf(e->modifiers()), e->angleDelta().y(), handled);
    update();
    e->setAccepted(handled);
}

void TKtmScrollBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_form->TvlKTM) m_form->TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(width(), height());
}

// --- dimension panel
// ------------------------------------------------------------------------------

TKtmDimsPanel::TKtmDimsPanel(Ttvl_KTMplatoForm* form) : QWidget(form->TVLScrollBox), m_form(form)
{
    setObjectName(QStringLiteral("pnlDimsInfo"));
    setBackground(this, 15658734);
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);
    setToolTip(QStringLiteral("Ctrl-колесико мыши - уменьшение/увеличение размера шрифта панели параметров размеров"));
}

void TKtmDimsPanel::paintEvent(QPaintEvent*)
{
    auto& k = m_form->TvlKTM;
    if (!k) return;
    QPainter p(this);
    const int h0 = font().pixelSize() > 0 ? font().pixelSize() : k->dimsPanelHeight;
    const int cellW = k->lblNOM_BO_HO.X, cellH = k->lblNOM_BO_HO.Y;
    const auto& a = m_form->arrNOM_BO_HO;
    std::size_t idx = 0;
    for (int r = 1; r <= k->ColsRowsNOM_BO_HO.Y; ++r)
        for (int c = 1; c <= k->ColsRowsNOM_BO_HO.X; ++c) {
            if (idx >= a.size()) return;
            const int x = (c - 1) * cellW + 1, y = (r - 1) * cellH + 1;
            QFont f = font();
            f.setPixelSize(h0);
            p.setFont(f);
            const QString nom = QString::fromStdString(a[idx]);
            p.drawText(x, y + h0, nom);
            const int w = QFontMetrics(f).horizontalAdvance(nom);
            f.setPixelSize(std::max(1, h0 / 2));
            p.setFont(f);
            if (idx + 1 < a.size()) p.drawText(x + w + 5, y + h0 / 2, QString::fromStdString(a[idx + 1]));
            if (idx + 2 < a.size()) p.drawText(x + w + 5, y + h0, QString::fromStdString(a[idx + 2]));
            idx += 3;
        }
}

void TKtmDimsPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    auto& k = m_form->TvlKTM;
    if (!k) return;
    const QPoint pt = e->position().toPoint();
    const int cellW = k->lblNOM_BO_HO.X, cellH = k->lblNOM_BO_HO.Y;
    int i = 0;
    const int n = int(m_form->arrNOM_BO_HO.size() / 3);
    for (int r = 1; r <= k->ColsRowsNOM_BO_HO.Y; ++r)
        for (int c = 1; c <= k->ColsRowsNOM_BO_HO.X && i < n; ++c, ++i) {
            const QRect cell((c - 1) * cellW + 1, (r - 1) * cellH + 1, cellW + 1, cellH + 1);
            if (!cell.contains(pt)) continue;
            TOperFrame* o = m_form->activeOper();
            TDimTvlDC* d = o ? o->GetDimTvlDC(i) : nullptr;
            if (!d) {
                m_form->messages.errorBox("", "Dim Edit NULL");
                return;
            }
            d->dimEdit_and_AllViewsRefresh();
            return;
        }
}

void TKtmDimsPanel::wheelEvent(QWheelEvent* e)
{
    auto& k = m_form->TvlKTM;
    if (!(e->modifiers() & Qt::ControlModifier) || !k) return;
    k->lockScrollViaDimsPanelFontResize = true;
    const int h = font().pixelSize() + (e->angleDelta().y() > 0 ? 1 : -1);
    if (h >= 8 && h <= 30) {
        QFont f = font();
        f.setPixelSize(h);
        setFont(f);
        const QFontMetrics fm(f);
        k->dimsPanelHeight = fm.height();
        k->dimsPanelWidth = fm.horizontalAdvance(QStringLiteral("W")) + 1;
        k->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_form->TVLScrollBox->width(), m_form->TVLScrollBox->height());
    }
    e->ignore();
}

// --- window -------------------------------------------------------------------------------------

Ttvl_KTMplatoForm::Ttvl_KTMplatoForm(TKtmMessages& msgs, TKtmTables t, TKtmProgramTables& pt, TKtmStagePlan& sp,
                                     TKtmWindowLinks l, TKtmMainWindow& mw, TKtmCadNames& n, QWidget* parent)
    : QWidget(parent, Qt::Window),
      messages(msgs),
      tables(std::move(t)),
      programTables(pt),
      stagePlan(sp),
      links(std::move(l)),
      mainWindow(mw),
      names(n)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    resize(1200, 800);
    createControls();
    createActions();
    m_gapBandHost = std::make_unique<GapBandHost>(*this);
    dimEditForm = new Ttvl_KTM_DimEditForm(messages, this);
    surfEditForm = new TTvl_KTM_SurfEditForm(this);
    makeDimsForm = new Ttvl_KTMMakeDimsForm(this);
    makeDimsForm->logic.errorMessage = [this](const std::string& s) { messages.errorBox("", s); };
    // With "ask the parameters" ticked each new dimension goes through the dimension editor; its
    // answer is not looked at, the values are read back either way.
    makeDimsForm->logic.editDimension = [this](const TDimEditValues& in) {
        TDimEditValues v;
        dimEditForm->LoadDimParamsInEdittor(in.dimType, in.sDimID, in.sNR, in.sKR, in.sNOM, in.sBO, in.sHO, in.sZmin,
                                            in.sIT, in.sSeqNO, true);
        dimEditForm->exec();
        dimEditForm->UnLoadDimParamsFromEdittor(v.dimType, v.sDimID, v.sNR, v.sKR, v.sNOM, v.sBO, v.sHO, v.sZmin, v.sIT,
                                                v.sSeqNO);
        return v;
    };
    configForm = new Ttvl_KTMconfig(boardSettings.colors, messages, this);
    gapBandSettingForm = new TGapBandSetting(*m_gapBandHost, this);
    // FormCreate
    const QFontMetrics fm(pnlDimsInfo->font());
    boardSettings.dimsPanelHeight = fm.height();
    boardSettings.dimsPanelWidth = fm.horizontalAdvance(QStringLiteral("W")) + 1;
    KTMTimer = new TKTMPlatoTimer(this);
    _Caption = windowTitle();
    boardPorts.messages = &messages;
    boardPorts.host = this;
    // Labels are measured in the font they are painted in, so their boxes are what the engineer
    // sees: a label's frame and its click area hold its whole text.
    boardPorts.metrics = std::make_shared<TQtTextMetrics>();
    // A surface the surfaces table hides for an operation is not drawn on that operation's sketch.
    if (TTvlModel* model = tables.model)
        boardPorts.boardVisibility = [model](std::int32_t surf, std::int32_t oper) {
            return model->Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(surf, oper);
        };
}

Ttvl_KTMplatoForm::~Ttvl_KTMplatoForm()
{
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    TvlKTM.reset();
}

void Ttvl_KTMplatoForm::createControls()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    pnlOpers = new QWidget(this);
    auto* ol = new QVBoxLayout(pnlOpers);
    rgOpers = new QGroupBox(QStringLiteral("Операции"), pnlOpers);
    rgOpers->setContextMenuPolicy(Qt::CustomContextMenu);
    rgOpersGrid = new QGridLayout(rgOpers);
    rgOpersButtons = new QButtonGroup(this);
    connect(rgOpersButtons, &QButtonGroup::idClicked, this, [this](int) { rgOpersClick(); });
    tbOpersTools = new QToolBar(pnlOpers);
    btSetRgOpersColumn = new QPushButton(QStringLiteral("1"), pnlOpers);
    btSetRgOpersColumn->setToolTip(QStringLiteral("Показывать список операций в 1 или 2 колонки"));
    btExportToETAPS_TABLE = new QPushButton(QStringLiteral("Сохранить"), pnlOpers);
    btExportToETAPS_TABLE->setToolTip(
        QStringLiteral("Сохранить изменения данной операции/этапа в таблицу \"Технология\"/\"Этапы обработки\"."));
    pnlRenameOper = new QWidget(pnlOpers);
    auto* rl = new QHBoxLayout(pnlRenameOper);
    edRenameOper = new QLineEdit(pnlRenameOper);
    edRenameOper->setToolTip(QStringLiteral("Новое имя операции"));
    edRenameOper->setAlignment(Qt::AlignRight);
    edRenameOper->installEventFilter(this);
    sbExecRenameOper = new QToolButton(pnlRenameOper);
    sbExecRenameOper->setText(QStringLiteral("OK"));
    rl->addWidget(edRenameOper);
    rl->addWidget(sbExecRenameOper);
    pnlRenameOper->hide();
    ol->addWidget(rgOpers);
    ol->addWidget(tbOpersTools);
    ol->addWidget(btSetRgOpersColumn);
    ol->addWidget(btExportToETAPS_TABLE);
    ol->addWidget(pnlRenameOper);
    ol->addStretch(1);
    top->addWidget(pnlOpers);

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
    ml->addWidget(tbarKTMright, 1);
    ml->addWidget(pnlSurfAndDims);
    right->addWidget(pnlManage);
    TVLScrollBox = new TKtmScrollBox(this);
    right->addWidget(TVLScrollBox, 1);
    top->addLayout(right, 1);

    pnlWaitForModify = new QLabel(QStringLiteral("Ждите завершения перестроения..."), TVLScrollBox);
    QFont wf = pnlWaitForModify->font();
    wf.setPixelSize(29);
    pnlWaitForModify->setFont(wf);
    pnlWaitForModify->hide();
    pnlDimsInfo = new TKtmDimsPanel(this);
    pnlDimsInfo->hide();
    pnlGapBand = new QWidget(TVLScrollBox);
    setBackground(pnlGapBand, kSkyBlue);
    pnlGapBand->hide();
    lblSurfIDerror = new QLabel(TVLScrollBox);
    setBackground(lblSurfIDerror, kYellow);
    lblSurfIDerror->hide();
    stHelpField = new QLabel(QStringLiteral(" ?"), TVLScrollBox);
    stHelpField->setToolTip(
        QStringLiteral("Ctrl-колесико мыши - изменение размера полей идентификаторов поверхностей и номиналов "
                       "размеров.\nCtrl-стрелочки - центрирование изображения на полотне.\nShift-колесико мыши - "
                       "изменение масштаба изображения."));
    stHelpField->move(2, 2);

    connect(btSetRgOpersColumn, &QPushButton::clicked, this, [this] { btSetRgOpersColumnClick(); });
    connect(btExportToETAPS_TABLE, &QPushButton::clicked, this, [this] { btExport_From_PLATO_To_Table_Click(); });
    connect(sbExecRenameOper, &QToolButton::clicked, this, [this] { sbExecRenameOperClick(); });
    connect(rgOpers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (puOpersMenu->isEnabled() && rgOpers->property("popup").toBool())
            puOpersMenu->popup(rgOpers->mapToGlobal(p));
    });
}

void Ttvl_KTMplatoForm::createActions()
{
    // Every tool button and pop-up menu entry of the window is one command of the table: the tool
    // bars and pop-up menus are the window's own, registered by name.
    puSurfEditMenu = new QMenu(this);
    puDimEditMenu = new QMenu(this);
    puOpersMenu = new QMenu(this);
    m_commands = new TCommandTable(this);
    TCommandTable& t = *m_commands;
    if (!links.iconFolder.isEmpty()) t.setIconFolder(links.iconFolder);
    t.registerToolBar(QStringLiteral("tbarKTMright"), tbarKTMright);
    t.registerToolBar(QStringLiteral("tbarSurfAndDims"), tbarSurfAndDims);
    t.registerToolBar(QStringLiteral("tbOpersTools"), tbOpersTools);
    t.registerMenu(QStringLiteral("puSurfEditMenu"), puSurfEditMenu);
    t.registerMenu(QStringLiteral("puDimEditMenu"), puDimEditMenu);
    t.registerMenu(QStringLiteral("puOpersMenu"), puOpersMenu);
    // The commands, one row each, in the order of their tool bars and menus. A field command works
    // on the window's active field when it comes from a tool button or is triggered by name, and on
    // the field its menu was opened on when it comes from its pop-up menu entry: that entry is a
    // command of its own (`menuItem`, "mi..."), and the row's menu is the entry's.
    using Form = Ttvl_KTMplatoForm;
    struct CommandRow {
        const char* name;
        const char* icon;  ///< of the program's icon folder; "": the table's own choice
        const char* caption;
        const char* hint;
        const char* toolBar;
        const char* menu;
        void (*run)(Form&, const TKtmSender&);
        bool (*enabled)(const Form&);          ///< nullptr: always
        QAction* Form::*action;                ///< the window's pointer to the command's action
        QToolButton* Form::*button = nullptr;  ///< the window's pointer to its button on the board's tool bar
        const char* menuItem = nullptr;        ///< a field command's pop-up menu entry
    };
    // What the board's state allows.
    const auto onOperation = [](const Form& f) { return f.operationSketchShown(); };
    const auto onDrawing = [](const Form& f) { return !f.operationSketchShown(); };
    const auto dimsEditable = [](const Form& f) { return !f.stageBoardShown(); };
    const char* const right = "tbarKTMright";
    const char* const surfAndDims = "tbarSurfAndDims";
    const char* const opers = "tbOpersTools";
    const CommandRow rows[] = {
        // tool bar of the board, in its order
        {"actKTMPrintRez", "document-print", "Печать", "Печать результатов расчета и графических эскизов.", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMPrintRezExecute(); }, nullptr, &Form::actKTMPrintRez},
        {"actKTMMakeOfficeFile", "x-office-document", "Документ",
         "Загрузить результаты расчета и графические эскизы в текстовый редактор.", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMMakeOfficeFileExecute(); }, nullptr, &Form::actKTMMakeOfficeFile},
        {"actScalePlus", "zoom-in", "+", "Изменение масштаба эскиза", right, "",
         [](Form& f, const TKtmSender&) { f.ScaleClick(1); }, nullptr, &Form::actScalePlus},
        {"actScaleMinus", "zoom-out", "-", "Изменение масштаба эскиза", right, "",
         [](Form& f, const TKtmSender&) { f.ScaleClick(-1); }, nullptr, &Form::actScaleMinus},
        {"actShowHideSurfID", "view-list-bullet", "ID", "Скрыть/показать номера поверхностей", right, "",
         [](Form& f, const TKtmSender&) { f.actShowHideSurfIDExecute(); }, nullptr, &Form::actShowHideSurfID},
        {"actSetCurrentScaleToAll", "zoom-original", "Масштаб всем", "Изменение масштаба всех эскизов, как у текущего",
         right, "", [](Form& f, const TKtmSender&) { f.actSetCurrentScaleToAllExecute(); }, nullptr,
         &Form::actSetCurrentScaleToAll},
        {"actOnOffDimsPanel", "sidebar-show", "Панель",
         "Включить/выключить панель показа номиналов и отклонений размеров", right, "",
         [](Form& f, const TKtmSender&) { f.actOnOffDimsPanelExecute(); }, nullptr, &Form::actOnOffDimsPanel,
         &Form::sbOnOffDimsPanel},
        {"actSwitchToMainApp", "go-home", "Главная", "Показать главную форму \"A'TIRVELO-Норлит ВХ\"", right, "",
         [](Form& f, const TKtmSender&) { f.mainWindow.switchToMainApp(); }, nullptr, &Form::actSwitchToMainApp},
        // The break-band views are always offered: without them the band dialog could not be reached.
        {"actGapBandHorizontal", "object-flip-horizontal", "Полоса Г",
         "Просмотр параметров горизонтальной полосы разрыва эскиза.", right, "",
         [](Form& f, const TKtmSender&) { f.actGapBandExecute(_GapBand_Horizontal_); }, nullptr,
         &Form::actGapBandHorizontal, &Form::sbGapBandHorizontal},
        {"actGapBandVertical", "object-flip-vertical", "Полоса В",
         "Просмотр параметров вертикальной полосы разрыва эскиза.", right, "",
         [](Form& f, const TKtmSender&) { f.actGapBandExecute(_GapBand_VertiCal_); }, nullptr,
         &Form::actGapBandVertical, &Form::sbGapBandVertical},
        // The quality of the drawing's dimensions is shown on the drawing only.
        {"actQualitySign", "dialog-warning", "Качество",
         "Индикация чертежных размеров, параметры которых не в полной мере", right, "",
         [](Form& f, const TKtmSender&) { f.actQualitySignExecute(); },
         [](const Form& f) { return f.TvlKTM && f.TvlKTM->ActiveOperIndex == 0; }, &Form::actQualitySign,
         &Form::sbQualitySign},
        {"act3DOpenSCAD", "object-rotate-right", "3D", "Вызов открытой системы OpenSCAD для просмотра 3D-облика", right,
         "", [](Form& f, const TKtmSender&) { f.act3DOpenSCADExecute(); },
         [](const Form& f) { return f.openSCADOffered(); }, &Form::act3DOpenSCAD, &Form::sbOpenScad},
        {"actSetMETRIX", "send-to", "Метрики",
         "Перенос значений метрик размеро и координат расположения размерного текста", right, "",
         [](Form& f, const TKtmSender&) { f.actSetMETRIXExecute(); }, nullptr, &Form::actSetMETRIX,
         &Form::sbMetrixLoadToTables},
        {"actKTMconfig", "preferences-other", "Конфигурация", "Конфигурация визуальных элментов КТМ", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMconfigExecute(); }, nullptr, &Form::actKTMconfig},
        {"actKTMScaleToFrameClick", "zoom-fit-best", "F9", "Вписать эскиз в текущую рамку - F9", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMScaleToFrameClickExecute(); }, nullptr,
         &Form::actKTMScaleToFrameClick},
        {"actShowHideREDSurfID", "view-conceal", "ID красн.",
         "Скрыть/показать номера поверхностей еще не полученных обработкой", right, "",
         [](Form& f, const TKtmSender&) { f.actShowHideREDSurfIDExecute(); }, nullptr, &Form::actShowHideREDSurfID},
        // surfaces and dimensions: the field commands, each with its pop-up menu entry
        {"actAddMACHINING", "", "Ввести обработку", "Ввести обработку поверхности", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.actAddMACHININGExecute(s); }, onOperation, &Form::actAddMACHINING,
         nullptr, "miAddMACHINING"},
        {"actRemoveMACHINING", "", "Убрать обработку", "Убрать обработку поверхности", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.actRemoveMACHININGExecute(s); }, onOperation, &Form::actRemoveMACHINING,
         nullptr, "miRemoveMACHINING"},
        {"actEditSurf", "", "Редактировать поверхность", "Редактировать поверхность", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.actEditSurfExecute(s); }, nullptr, &Form::actEditSurf, nullptr,
         "miEditSurf"},
        {"actAddRealSurf", "", "Установить поверхность", "Сделать поверхность существующей на данном этапе/операции",
         "", "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.actAddRealSurfExecute(s); }, nullptr,
         &Form::actAddRealSurf, nullptr, "miSetSurfReal"},
        {"actRemoveRealSurf", "", "Удалить поверхность", "Удалить поверхность из состава операции/этапа", "",
         "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.actRemoveRealSurfExecute(s); }, nullptr,
         &Form::actRemoveRealSurf, nullptr, "miRemoveRealSurf"},
        {"actMakeNewDim", "insert-text", "Проставить размер", "Добавить новый размер к выбранной поверхности",
         surfAndDims, "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.actMakeNewDimExecute(s); }, dimsEditable,
         &Form::actMakeNewDim, nullptr, "miAddNewDim"},
        {"actRemoveDim", "", "Удалить размер", "Удалить размер", "", "puDimEditMenu",
         [](Form& f, const TKtmSender& s) { f.actRemoveDimExecute(s); }, dimsEditable, &Form::actRemoveDim, nullptr,
         "miRemoveSelectedDim"},
        {"actEditDim", "", "Редактировать размер", "Редактировать размер", "", "puDimEditMenu",
         [](Form& f, const TKtmSender& s) { f.actEditDimExecute(s); }, dimsEditable, &Form::actEditDim, nullptr,
         "miEditDim"},
        // the rest of the surfaces and dimensions tool bar
        {"actMakeNewDims", "edit-select-all", "Проставить несколько размеров", "Проставить несколько размеров",
         surfAndDims, "", [](Form& f, const TKtmSender&) { f.actMakeNewDimsExecute(); }, dimsEditable,
         &Form::actMakeNewDims},
        {"actMakeNewSurf", "document-edit", "Нарисовать поверхность",
         "Нарисовать на dariz AZO поверхность, задать ее атрибуты \nс возможностью ее "
         "экспорта в таблицу \"Технология\"",
         surfAndDims, "", [](Form& f, const TKtmSender&) { f.actMakeNewSurfExecute(); }, onDrawing,
         &Form::actMakeNewSurf},
        {"actMakeXTO_COAT", "color-select", "Создать ХТО или ПОКРЫТИЕ",
         "Добавить размер ХТО или ПОКРЫТИЯ на выбранную поверхность", surfAndDims, "",
         [](Form& f, const TKtmSender& s) { f.actMakeXTO_COATExecute(s); }, nullptr, &Form::actMakeXTO_COAT},
        // operation list: its tool bar and the pop-up menu of the list
        {"actAddEmptyOper", "list-add", "Вставить операцию", "Вставить пустую операцию.", opers, "puOpersMenu",
         [](Form& f, const TKtmSender&) { f.actAddOper(); }, nullptr, &Form::actAddEmptyOper},
        {"actRemoveCurrentOper", "edit-delete", "Удалить операцию", "Удалить текущую операцию.", opers, "puOpersMenu",
         [](Form& f, const TKtmSender&) { f.actRemoveOper(); }, nullptr, &Form::actRemoveCurrentOper},
        {"actCopyCurrentOper", "edit-copy", "Скопировать операцию", "Скопировать текущую операцию в новую.", opers,
         "puOpersMenu", [](Form& f, const TKtmSender&) { f.actCopyOper(); }, nullptr, &Form::actCopyCurrentOper},
        {"actRenameCurrentOper", "insert-text", "Переименовать операцию", "Переименовать операцию.", opers,
         "puOpersMenu", [](Form& f, const TKtmSender&) { f.actRenameOper(); }, nullptr, &Form::actRenameCurrentOper},
    };
    auto add = [this, &t](const CommandRow& r, const char* name, const char* icon, const char* toolBar,
                          const char* menu, TKtmSender::Kind from) {
        TCommand c;
        c.name = QString::fromLatin1(name);
        if (*icon) c.icon = QString::fromLatin1(icon);
        c.caption = QString::fromUtf8(r.caption);
        c.hint = QString::fromUtf8(r.hint);
        c.toolBar = QString::fromLatin1(toolBar);
        c.menu = QString::fromLatin1(menu);
        c.run = [this, run = r.run, from] {
            run(*this, TKtmSender{from, from == TKtmSender::menu ? popupLabel : activeLabel});
        };
        if (r.enabled) c.enabled = [this, enabled = r.enabled] { return enabled(*this); };
        return t.add(c);
    };
    for (const CommandRow& r : rows) {
        QAction* a = nullptr;
        if (r.menuItem) {
            a = add(r, r.name, r.icon, r.toolBar, "", TKtmSender::toolButton);
            add(r, r.menuItem, "", "", r.menu, TKtmSender::menu);
        } else {
            a = add(r, r.name, r.icon, r.toolBar, r.menu, TKtmSender::toolButton);
        }
        this->*r.action = a;
        if (r.button) this->*r.button = qobject_cast<QToolButton*>(tbarKTMright->widgetForAction(a));
    }
    actKTMPrintRez->setVisible(false);
    for (QToolButton* b : {sbGapBandHorizontal, sbGapBandVertical})
        if (b) b->installEventFilter(this);
    if (sbMetrixLoadToTables) sbMetrixLoadToTables->installEventFilter(this);
    const std::pair<QAction*, const char*> surfButtons[] = {{actMakeNewDim, "sbMakeNewDim"},
                                                            {actMakeNewDims, "sbMakeNewDims"},
                                                            {actMakeNewSurf, "sbMakeNewSurf"},
                                                            {actMakeXTO_COAT, "sbMakeXTO_COAT"}};
    for (const auto& [a, name] : surfButtons)
        if (QWidget* b = tbarSurfAndDims->widgetForAction(a)) b->setObjectName(QString::fromLatin1(name));

    // The images of the program-wide list GridImageList48: 0, 1, 2 and 10.
    const std::pair<QAction*, const char*> operButtons[] = {{actAddEmptyOper, "sbAddOper"},
                                                            {actRemoveCurrentOper, "sbRemoveOper"},
                                                            {actCopyCurrentOper, "sbCopyOper"},
                                                            {actRenameCurrentOper, "sbRenameOper"}};
    for (const auto& [a, name] : operButtons)
        if (QWidget* b = tbOpersTools->widgetForAction(a)) b->setObjectName(QString::fromLatin1(name));
    rgOpers->setProperty("popup", true);
}

bool Ttvl_KTMplatoForm::operationSketchShown() const { return TvlKTM && TvlKTM->ActiveOperIndex != 0; }

bool Ttvl_KTMplatoForm::stageBoardShown() const
{
    return TvlKTM && TvlKTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
}

bool Ttvl_KTMplatoForm::openSCADOffered() const
{
    if (!links.view3D) return false;
    // By the last calculation's mode: never after modes 0, 3 and 4; after mode 5 only when the
    // contour is made (option CONTOUR_MAKE).
    switch (lastCalcMode) {
    case 0:
    case 3:
    case 4: return false;
    case 5: return mainWindow.option("CONTOUR_MAKE") == "1";
    default: return true;
    }
}

void Ttvl_KTMplatoForm::updateCommands() { m_commands->updateEnabled(); }

void Ttvl_KTMplatoForm::showPopupFor(TTvlLabel* label, QPoint globalPos)
{
    popupLabel = label;
    QMenu* m = label->popupMenu == "puDimEditMenu" ? puDimEditMenu
                                                   : (label->popupMenu == "puSurfEditMenu" ? puSurfEditMenu : nullptr);
    if (m) m->popup(globalPos);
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
    modelDef = def;
    modelDims = dims;
    boardSettings.mode = mode;
    RebuildBoard();
    return TvlKTM != nullptr;
}

void Ttvl_KTMplatoForm::RebuildBoard()
{
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    if (TvlKTM) boardSettings.mode = TvlKTM->KTM_ETAPS_mode;
    boardSettings.clientWidth = std::max(100, TVLScrollBox->width());
    boardSettings.clientHeight = std::max(100, TVLScrollBox->height());
    boardSettings.lastCalcMode = lastCalcMode;
    boardSettings.useProjectXYcoordLock = useProjectXYcoordLock;
    ForgetLabels();
    // The board is built anew from the model: what was edited on the old one is gone with it.
    m_editedSketches.clear();
    boardPorts.operationAlias = [this](const std::string& oper) { return names.operationAlias(oper); };
    MakeTirveloKTMplatoWithScrollBoxAndRichMemo(TvlKTM, modelDef, modelDims, boardSettings, boardPorts);
    updateCommands();
    if (!TvlKTM) return;
    for (TGapBandKind k : {_GapBand_Horizontal_, _GapBand_VertiCal_}) {
        TGapBand* m =
            k == _GapBand_Horizontal_ ? TvlKTM->FrameGapBandHorizontal.get() : TvlKTM->FrameGapBandVertical.get();
        if (m) gapBandViews[k] = std::make_unique<TGapBandView>(TVLScrollBox, *m);
    }
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::markEdited(const TOperFrame* sketch)
{
    if (!sketch) sketch = activeOper();
    if (sketch) m_editedSketches.insert(sketch);
}

void Ttvl_KTMplatoForm::markSaved(const TOperFrame* sketch) { m_editedSketches.erase(sketch); }

void Ttvl_KTMplatoForm::ForgetLabels()
{
    if (KTMTimer && KTMTimer->mode == TKTMPlatoTimer::_timer_DimIDblink_)
        KTMTimer->SetDimIDBlinkMode(false, nullptr, _MaxnumBlinks_);
    edSourceNR = edSourceKR = edFirstTouch = activeLabel = popupLabel = nullptr;
    LineDrawing = false;
}

void Ttvl_KTMplatoForm::DestroyBoard()
{
    ForgetLabels();
    gapBandViews[0].reset();
    gapBandViews[1].reset();
    m_editedSketches.clear();
    DestroyTirveloKTMplato(TvlKTM);
    updateCommands();
}

// --- host ---------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::StopTimerAndClose()
{
    // The board's labels still exist here: the blinking one gets its colour back.
    ForgetLabels();
    KTMTimer->mode = TKTMPlatoTimer::_timer_off_;
    KTMTimer->stop();
    close();
}

void Ttvl_KTMplatoForm::ScrollBoxResized() { TVLScrollBoxResize(); }

void Ttvl_KTMplatoForm::Invalidate() { TVLScrollBox->update(); }

void Ttvl_KTMplatoForm::ShowSourceTableGrid(int table, int rowKey) { programTables.showSourceRow(table, rowKey); }

void Ttvl_KTMplatoForm::SelectOperAndBlink(int operIndex, TTvlLabel* label)
{
    rgOpersSetItemIndex(operIndex);
    KTMTimer->SetDimIDBlinkMode(true, label, 10);
}

void Ttvl_KTMplatoForm::ShowForm(const std::vector<std::string>& names, int selected, bool modal)
{
    hide();
    rgOpersSetItems(names);
    rgOpersSetItemIndex(selected < int(names.size()) ? selected : 0);
    rgOpersClick();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
}

// --- operation list widget
// ------------------------------------------------------------------------

int Ttvl_KTMplatoForm::rgOpersItemIndex() const { return rgOpersButtons->checkedId(); }

void Ttvl_KTMplatoForm::rgOpersSetItemIndex(int i)
{
    if (i >= 0 && i < rgOpersCount()) rgOpersItems[std::size_t(i)]->setChecked(true);
}

std::string Ttvl_KTMplatoForm::rgOpersItem(int i) const
{
    return rgOpersItems.at(std::size_t(i))->text().toStdString();
}

void Ttvl_KTMplatoForm::rgOpersLayout()
{
    for (auto* b : rgOpersItems) rgOpersGrid->removeWidget(b);
    const int cols = std::max(1, rgOpersColumns);
    const int n = rgOpersCount();
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        rgOpersButtons->setId(rgOpersItems[std::size_t(i)], i);
        rgOpersGrid->addWidget(rgOpersItems[std::size_t(i)], rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

void Ttvl_KTMplatoForm::rgOpersSetItems(const std::vector<std::string>& names)
{
    for (auto* b : rgOpersItems) {
        rgOpersButtons->removeButton(b);
        delete b;
    }
    rgOpersItems.clear();
    for (const auto& n : names) {
        auto* b = new QRadioButton(QString::fromStdString(n), rgOpers);
        rgOpersButtons->addButton(b);
        rgOpersItems.push_back(b);
    }
    rgOpersLayout();
}

void Ttvl_KTMplatoForm::rgOpersInsert(int pos, const std::string& name)
{
    auto* b = new QRadioButton(QString::fromStdString(name), rgOpers);
    rgOpersButtons->addButton(b);
    rgOpersItems.insert(rgOpersItems.begin() + pos, b);
    rgOpersLayout();
}

void Ttvl_KTMplatoForm::rgOpersDelete(int pos)
{
    QRadioButton* b = rgOpersItems.at(std::size_t(pos));
    rgOpersButtons->removeButton(b);
    rgOpersItems.erase(rgOpersItems.begin() + pos);
    delete b;
    rgOpersLayout();
}

void Ttvl_KTMplatoForm::rgOpersSetItem(int pos, const std::string& name)
{
    rgOpersItems.at(std::size_t(pos))->setText(QString::fromStdString(name));
}

// --- selecting a sketch
// -----------------------------------------------------------------------------

void Ttvl_KTMplatoForm::rgOpersClick()
{
    if (!TvlKTM) return;
    setUpdatesEnabled(false);
    const int i = rgOpersItemIndex();
    if (i >= 0) TvlKTM->SelectActiveOperIndex(i);
    TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(TVLScrollBox->width(), TVLScrollBox->height());
    ErrorSurfSelectMode_actMakeNewDim = false;
    setActionEnableDisableVia_rgOpers();
    if (TOperFrame* o = activeOper()) o->SafetyScaleAllSurfsAndDims(1.0f, true);
    setUpdatesEnabled(true);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::setActionEnableDisableVia_rgOpers()
{
    const bool d = operationSketchShown();
    updateCommands();
    actMakeNewSurf->setVisible(!d);
    // The surface dialog of a stage board: the identity is fixed, grade and allowance are shown.
    if (TvlKTM && TvlKTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
        surfEditForm->edSurfID->setEnabled(false);
        surfEditForm->edIT->setVisible(true);
        const bool mo = names.isETTlineIsMOonly(TvlKTM->ActiveOperIndex);
        surfEditForm->edZmin->setVisible(mo);
    } else {
        surfEditForm->edSurfID->setEnabled(!d);
        surfEditForm->edIT->setVisible(false);
        surfEditForm->edZmin->setVisible(false);
    }
}

// --- scales
// ---------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::ScaleClick(int tag) { Scale_KTM_via_MouseWheel(tag > 0 ? 1.2f : 0.8f); }

void Ttvl_KTMplatoForm::Scale_KTM_via_MouseWheel(float factor)
{
    TOperFrame* o = activeOper();
    if (!o) return;
    pnlWaitForModify->show();
    if (!o->SafetyScaleAllSurfsAndDims(factor, true))
        messages.errorBox("Dariz AZO", "Ошибка масштабирования. Операция не выполнена.");
    pnlWaitForModify->hide();
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actSetCurrentScaleToAllExecute()
{
    TOperFrame* a = activeOper();
    if (!a) return;
    const float s = a->OperFrameScale;
    const int was = TvlKTM->ActiveOperIndex;
    pnlWaitForModify->show();
    TvlKTM->FreezeState = true;
    for (int i = 0; i < TvlKTM->OperCount(); ++i) {
        TvlKTM->SelectActiveOperIndex(i);
        TOperFrame& o = *TvlKTM->OperFramesList[std::size_t(i)];
        if (!o.SafetyScaleAllSurfsAndDims(s / o.OperFrameScale, false))
            messages.errorBox("Dariz AZO", "Ошибка масштабирования. Операция не выполнена.");
    }
    TvlKTM->FreezeState = false;
    pnlWaitForModify->hide();
    TvlKTM->SelectActiveOperIndex(was);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actKTMScaleToFrameClickExecute()
{
    if (!TvlKTM) return;
    _VERTICAL_MOVE_DRAWING_ON_KTM_ = _HORIZONTAL_MOVE_DRAWING_ON_KTM_ = 0;
    // The fit is taken in the drawing area as it is now (a resize may still be on its way).
    TvlKTM->ScrollClientFrame = {TVLScrollBox->width(), TVLScrollBox->height()};
    TvlKTM->SetF9ScalePlatoFrame(pnlDimsInfo->isVisible() ? pnlDimsInfo->height() : 0);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::MoveDrawingOnKTMplato(int dx, int dy)
{
    if (!TvlKTM) return;
    _VERTICAL_MOVE_DRAWING_ON_KTM_ += dy;
    _HORIZONTAL_MOVE_DRAWING_ON_KTM_ += dx;
    TvlKTM->dc._setGlobalOffsetPoint(float(-_HORIZONTAL_MOVE_DRAWING_ON_KTM_), float(-_VERTICAL_MOVE_DRAWING_ON_KTM_));
    actSetCurrentScaleToAllExecute();
}

// --- identifiers, panel, quality sign
// ----------------------------------------------------------------

void Ttvl_KTMplatoForm::actShowHideSurfIDExecute()
{
    if (!TvlKTM) return;
    TvlKTM->AllOperFramesIDsVisible = !TvlKTM->AllOperFramesIDsVisible;
    for (auto& o : TvlKTM->OperFramesList) o->VisibleID_ON_OFF(TvlKTM->AllOperFramesIDsVisible);
    actShowHideSurfID->setProperty("image", TvlKTM->AllOperFramesIDsVisible ? 47 : 48);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actShowHideREDSurfIDExecute()
{
    if (!TvlKTM) return;
    TvlKTM->AllOperFramesRED_SURFS_IDsVisible = !TvlKTM->AllOperFramesRED_SURFS_IDsVisible;
    for (auto& o : TvlKTM->OperFramesList) o->VisibleID_ON_OFF(TvlKTM->AllOperFramesIDsVisible);
    actShowHideREDSurfID->setProperty("image", TvlKTM->AllOperFramesRED_SURFS_IDsVisible ? 91 : 92);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::TVLScrollBoxResize()
{
    if (!TvlKTM) return;
    const bool vis = pnlDimsInfo->isVisible();
    pnlDimsInfo->hide();
    const auto& f = TvlKTM->dimsNOM_BO_HO_Frame;
    pnlDimsInfo->setGeometry(f.left, f.top, f.right - f.left, f.bottom - f.top);
    arrNOM_BO_HO.clear();
    if (TOperFrame* o = activeOper())
        for (auto& d : o->TvlDimsDC) {
            arrNOM_BO_HO.push_back(d->sdimNOM);
            arrNOM_BO_HO.push_back(d->sdimBO);
            arrNOM_BO_HO.push_back(d->sdimHO);
        }
    pnlDimsInfo->setVisible(vis);
    pnlDimsInfo->update();
}

bool Ttvl_KTMplatoForm::SetVisibleDimsPanelResult()
{
    const bool v = TvlKTM && TvlKTM->ColsRowsNOM_BO_HO.X != 0 && TvlKTM->ColsRowsNOM_BO_HO.Y != 0;
    pnlDimsInfo->setVisible(v);
    if (sbOnOffDimsPanel) sbOnOffDimsPanel->setVisible(v);
    return v;
}

void Ttvl_KTMplatoForm::SetVisibleDimsControlsViaIsDimsExist()
{
    const bool v = SetVisibleDimsPanelResult();
    if (TvlKTM && TvlKTM->Status == TKTMStatus::_ktmNew_) sbQualitySignImage = 60;
    actQualitySign->setVisible(v);
    actSetMETRIX->setVisible(v);
}

void Ttvl_KTMplatoForm::SetVisibleToolsViaETAPS_MODE()
{
    const bool e = stageBoardShown();
    btSetRgOpersColumn->setVisible(!e);
    tbOpersTools->setVisible(!e);
    rgOpers->setProperty("popup", !e);
    pnlSurfAndDims->setEnabled(!e);
}

void Ttvl_KTMplatoForm::actOnOffDimsPanelExecute()
{
    pnlDimsInfo->setVisible(!pnlDimsInfo->isVisible());
    actOnOffDimsPanel->setProperty("image", pnlDimsInfo->isVisible() ? 53 : 54);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actQualitySignExecute()
{
    TOperFrame* o = activeOper();
    if (!o) return;
    const bool yellow = sbQualitySignImage == 60;
    sbQualitySignImage = yellow ? 61 : 60;
    int sum = 0;
    for (auto& d : o->TvlDimsDC) sum += d->IndicateGarantyLevelViaColor(yellow);
    if (yellow && sum == int(o->TvlDimsDC.size())) {
        messages.popUp("Dariz AZO",
                       "Все параметры чертежных размеров обеспечны\rданным проектом технологии "
                       "механообработки.",
                       kPopUpPeriod);
        sbQualitySignImage = 60;
    }
    TVLScrollBox->update();
}

// --- break bands
// --------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actGapBandExecute(TGapBandKind kind)
{
    if (!TvlKTM) return;
    if (!useProjectXYcoordLock) {
        messages.popUp("Dariz AZO",
                       "В режиме использования координат из таблицы \"Поверхности\"\rполоса разрыва "
                       "не применима",
                       kPopUpPeriod);
        return;
    }
    const bool h = kind == _GapBand_Horizontal_;
    if (ctrlMouseState) {
        ctrlMouseState = false;
        if (gapBandViews[kind]) gapBandViews[kind]->SetVisibleON_OFF(false);
        gapBandSettingForm->CurrentGapBandKind = kind;
        gapBandSettingForm->show();
        gapBandSettingForm->raise();
        return;
    }
    const TKTMSettings& s = boardSettings;
    if ((h ? s.gapbandHorizontalHeight : s.gapbandVerticalWidth) == 0) {
        messages.warning("Dariz AZO", "Полоса разрыва не задана.");
        return;
    }
    TOperFrame* o = activeOper();
    const float sc = o ? o->OperFrameScale : 1.0f;
    const TPoint a = TvlKTM->pVisualKTMFrame1, b = TvlKTM->pVisualKTMFrame2;
    if (h) {
        const int top = TvlKTM->dc._GetTvlDCpointFromRealModel({0, s.gapbandHorizontalYshift}, sc).Y;
        const int left = a.X - 34;
        pnlGapBand->setGeometry(left, top, b.X - left - 1, _pnlGapBandSize_);
    } else {
        const int left = TvlKTM->dc._GetTvlDCpointFromRealModel({s.gapbandVerticalXshift, 0}, sc).X;
        const int top = b.Y - 35;
        pnlGapBand->setGeometry(left, top, _pnlGapBandSize_, a.Y - top - 1);
    }
    pnlGapBand->show();
    KTMTimer->SetGapBandBlinkMode(true);
    messages.warning("Dariz AZO", h ? "Возвышение полосы разрыва: " + FloatToStrTVL(s.gapbandHorizontalYshift) +
                                          "\rРазмер полосы разрыва: " + FloatToStrTVL(s.gapbandHorizontalHeight)
                                    : "Смещение полосы разрыва: " + FloatToStrTVL(s.gapbandVerticalXshift) +
                                          "\rШирина полосы разрыва: " + FloatToStrTVL(s.gapbandVerticalWidth));
    pnlGapBand->move(-10000, pnlGapBand->y());
    KTMTimer->SetGapBandBlinkMode(false);
}

// --- links
// ----------------------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::act3DOpenSCADExecute()
{
    if (!links.view3D) return;
    const int i = rgOpersItemIndex();
    links.view3D->viewOperation(i, i >= 0 && i < rgOpersCount() ? rgOpersItem(i) : std::string());
}

void Ttvl_KTMplatoForm::actKTMconfigExecute()
{
    if (configForm->exec() != QDialog::Accepted) return;
    const int i = rgOpersItemIndex();
    RebuildBoard();
    if (TvlKTM) TvlKTM->ShowKTMplatoForm(i, false);
}

void Ttvl_KTMplatoForm::actSetMETRIXExecute()
{
    mainWindow.loadMetrixToTables(sbMetrixLoadToTablesTag);
    sbMetrixLoadToTablesTag = 2000;
}

void Ttvl_KTMplatoForm::actKTMPrintRezExecute()
{
    messages.errorBox("Windows_NT", "Ttvl_KTMplatoForm.actKTMPrintRezExecuteError");
}

void Ttvl_KTMplatoForm::BlinkErrorED(TTvlLabel* field, const std::string& text)
{
    KTMTimer->SetSurfIDBlinkMode(true, field, text, 3);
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
    if (!TvlKTM || !TvlKTM->ReSizeKTMOnShow) return;
    TvlKTM->ReSizeKTMOnShow = false;
    // The window's own area (inside the frame) comes back where it was: the frame follows it.
    if (prevWidth != 0) {
        setGeometry(prevLeft, prevTop, prevWidth, prevHeight);
        FitWindowIntoScreen(*this);
    }
    // The window is laid out before the sketch is fitted into its drawing area.
    if (QLayout* l = layout()) l->activate();
    actKTMScaleToFrameClickExecute();
    actSetCurrentScaleToAllExecute();
    SetVisibleDimsControlsViaIsDimsExist();
    SetVisibleToolsViaETAPS_MODE();
    updateCommands();
    setWindowTitle(_Caption + (useProjectXYcoordLock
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
    gapBandSettingForm->close();
    RibbonMouseESCapePress(Qt::Key_Escape);
    e->accept();
}

void Ttvl_KTMplatoForm::keyPressEvent(QKeyEvent* e)
{
    if (TvlKTM) _dxy_ = RoundEven(TvlKTM->SurfsAndDimsMaxY / 20.0);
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

void Ttvl_KTMplatoForm::RibbonMouseESCapePress(int key)
{
    if (key != Qt::Key_Escape) return;
    RibbonMouseUp(TMouseButton::left);
    BeginMakeSurfLine = false;
    Make_Dim_Mode = false;
    KTMTimer->_Hide_Plato_Message();
    activeLabel = nullptr;
}

}  // namespace tvl
