// mainwin/tvl_optionpages_binder.cpp: the option controls bound to the options model (see the
// header).
#include "mainwin/tvl_optionpages_binder.h"

#include "chains/tvl_bien_det_zag.h"
#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_config.h"
#include "drafting/tvl_zorora_prn.h"
#include "mainwin/tvl_mainwin.h"
#include "servicebase/tvl_utils.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace tvl {

namespace {

/// A radio group over a button group (the chuck class of the runout dialog).
class TButtonGroupControl : public TUIControl {
public:
    explicit TButtonGroupControl(QButtonGroup* g) : m_g(g) {}
    std::string className() const override { return "TRadioGroup"; }
    int itemCount() const override { return int(m_g->buttons().size()); }
    int itemIndex() const override { return m_g->checkedButton() ? m_g->buttons().indexOf(m_g->checkedButton()) : -1; }
    void setItemIndex(int i) override
    {
        const auto b = m_g->buttons();
        if (i >= 0 && i < b.size()) b[i]->setChecked(true);
    }

private:
    QButtonGroup* m_g;
};

/// The option's whole number as the controls kept it, `fallback` for a text that is none.
std::string wholeNumber(const std::string& v, std::int32_t fallback)
{
    return std::to_string(StrToIntDefTVL(v, fallback));
}

/// The main axis or flat surface as a whole number (-11111: none).
std::int32_t mainSurface(const TOptionsTable& t)
{
    return std::int32_t(StrToFloatDefTVL(t.value(iMAIN_DETAIL_AXE_OR_FLAT_SURF), -11111));
}

}  // namespace

TOptionBinder::TOptionBinder(TMainWinController& ctl, const TOptionPageControls& c, Tfrm_BIEN_DET_ZAG& runoutDialog,
                             TOptionBinderHooks hooks, QObject* parent)
    : QObject(parent), m_ctl(ctl), m_w(c), m_bien(runoutDialog), m_hooks(std::move(hooks))
{
    m_patronClass = std::make_unique<TButtonGroupControl>(m_bien.BIEN_PATRON_CLASS);
    m_detClass = std::make_unique<TButtonGroupControl>(m_bien.BIEN_DET_CLASS_HKL_items);
    m_zagClass = std::make_unique<TButtonGroupControl>(m_bien.BIEN_ZAG_CLASS_HKL_items);
    keepForeignControls();
}

TOptionBinder::~TOptionBinder()
{
    if (m_listenId) m_ctl.options().unlisten(m_listenId);
}

void TOptionBinder::keepForeignControls()
{
    // The controls of the other forms, each kept in memory until its form binds its widget.
    const auto keep = [this](const std::string& name, const std::string& cls, std::vector<std::string> items = {}) {
        THeldControl& h = m_held[name];
        h.standIn = std::make_unique<TUIPlainControl>(cls, std::move(items));
        return h.standIn.get();
    };
    keep("cgNotPrintWarningLevel", "TCheckGroup", {"0", "1", "2", "3"});
    keep("CbUseProjectDWT", "TCheckBox");
    keep("lbDWTfile", "TLabeledEdit");
    keep("SE_maxDWGbak", "TSpinEdit")->setIntRange(0, 1000);
    keep("seScaleOpenSCAD", "TSpinEdit")->setIntRange(0, 100000);
    keep("CBautoLinkPlatoNVX", "TCheckBox");
    keep("CBStretchZORORA", "TCheckBox");
    keep("CBTryFindGapBandHorizontalZORORA", "TCheckBox");
    keep("FSEkulmanScale", "TFloatSpinEdit")->setFloatRange(0.0, 100000.0, 2);
    keep("cbErrorOff", "TCheckBox");
}

// --- setting up -------------------------------------------------------------------------------------
void TOptionBinder::connectModel(std::initializer_list<QWidget*> roots)
{
    for (QWidget* root : roots) bindToModel(root);
    bindWidgetToModel(m_w.cbZmin);
    bindSwitches();
    m_listenId = m_ctl.options().listen([this](int row) { modelChanged(row); });
}

void TOptionBinder::showDefaults()
{
    m_loading = true;
    TOptionsTable defaults = m_ctl.options();
    for (auto& row : defaults.tvlOPT) row.v = row.df;
    TOptionsTable& live = m_ctl.options();
    std::swap(live.tvlOPT, defaults.tvlOPT);
    uploadAll();
    std::swap(live.tvlOPT, defaults.tvlOPT);
    // The options no control shows start with their defaults too, as the controls' options do.
    for (TOptIndex row : {iPAGEANDPICTURESLAYOUT, iGAPBANDHORYSHIFT, iGAPBANDHORHEIGHT, iGAPBANDVERTXSHIFT,
                          iGAPBANDVERTWIDTH, iCADEXPORTMODE, iCADFILEMODE, iCALCMODEOPERS, iCALCMODEINFO,
                          iMAIN_DETAIL_AXE_OR_FLAT_SURF, iGENERIC_ROOTS, iZORORA})
        live.setValue(row, defaults.value(row));
    showSwitches();
    m_loading = false;
    // The table holds what the controls show from the start.
    controlsChanged();
}

void TOptionBinder::bindWidgetToModel(QWidget* w)
{
    auto changed = [this] { controlsChanged(); };
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->isCheckable() && !(m_w.gbAfterCalc && m_w.gbAfterCalc->isAncestorOf(b)))
            connect(b, &QAbstractButton::toggled, this, changed);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        connect(e, &QLineEdit::textChanged, this, changed);
    } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
        connect(sb, &QSpinBox::valueChanged, this, changed);
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        connect(d, &QDoubleSpinBox::valueChanged, this, changed);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::currentTextChanged, this, changed);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        connect(t, &QTextEdit::textChanged, this, changed);
    } else if (auto* tw = qobject_cast<QTableWidget*>(w)) {
        connect(tw, &QTableWidget::itemChanged, this, changed);
    }
}

void TOptionBinder::bindToModel(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) bindWidgetToModel(w);
}

void TOptionBinder::bindSwitches()
{
    const std::pair<QCheckBox*, TCalcSwitch> switches[] = {
        {m_w.cbNotShowKTMafterCLASSIC, TCalcSwitch::NotShowKTMafterCLASSIC},
        {m_w.cbTOPOLOGY_CONTROL, TCalcSwitch::TOPOLOGY_CONTROL},
        {m_w.CBIMPORTTTR, TCalcSwitch::IMPORTTTR}};
    for (const auto& [box, sw] : switches)
        connect(box, &QCheckBox::toggled, this, [this, sw = sw](bool on) {
            if (!m_loading) m_ctl.options().setCalcSwitch(sw, on);
        });
}

// --- the two directions -----------------------------------------------------------------------------
void TOptionBinder::controlsChanged()
{
    if (m_loading || m_syncing) return;
    m_syncing = true;
    const auto drawingRows = [this] {
        std::vector<std::string> v;
        for (TOptIndex row : kDrawingRows) v.push_back(m_ctl.options().value(row));
        return v;
    };
    const std::vector<std::string> before = drawingRows();
    downloadControls();
    m_syncing = false;
    if (drawingRows() != before) drawingFollowsOptions();
    // What depends on the options (the sketch commands' enablement) follows them.
    if (m_hooks.changed) m_hooks.changed();
}

void TOptionBinder::modelChanged(int row)
{
    if (m_loading || m_syncing) return;
    if (row == TOptionsTable::kSwitchesRow) {
        showSwitches();
        return;
    }
    // The controls show the table at once, a whole read project too (its other options, kept of
    // other modules' states, come in with `uploadAll`): a control that changes before then
    // writes the project's values back, not those of the project before. A single option puts
    // only its own group into the controls, so the others keep what is being typed in them.
    m_loading = true;
    bool shown = true;
    if (row == TOptionsTable::kAllRows)
        uploadControls();
    else
        shown = uploadGroupOf(row);
    if (shown) followDependents();
    m_loading = false;
    if (drawsDrawing(row)) drawingFollowsOptions();
    if (!shown) return;
    // The table takes the values as the controls hold them.
    controlsChanged();
}

void TOptionBinder::showSwitches()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const TOptionsTable& t = m_ctl.options();
    m_w.cbNotShowKTMafterCLASSIC->setChecked(t.calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC));
    m_w.cbTOPOLOGY_CONTROL->setChecked(t.calcSwitch(TCalcSwitch::TOPOLOGY_CONTROL));
    m_w.CBIMPORTTTR->setChecked(t.calcSwitch(TCalcSwitch::IMPORTTTR));
    m_loading = wasLoading;
}

void TOptionBinder::followDependents()
{
    if (m_hooks.followDependents) m_hooks.followDependents();
}

// --- controls ---------------------------------------------------------------------------------------
TUIControl& TOptionBinder::ui(QWidget* w, TUIlist kind)
{
    auto it = m_byWidget.find(w);
    if (it != m_byWidget.end()) return *it->second;
    m_adapters.push_back(std::make_unique<TQtUIControl>(w, kind));
    m_byWidget[w] = m_adapters.back().get();
    return *m_adapters.back();
}

TOptionBinder::THeldControl* TOptionBinder::findHeld(const std::string& name)
{
    auto it = m_held.find(name);
    return it == m_held.end() ? nullptr : &it->second;
}

TUIControl& TOptionBinder::held(const std::string& name) { return *m_held.at(name); }

bool TOptionBinder::bind(const std::string& name, TUIControl* control)
{
    THeldControl* h = findHeld(name);
    if (!h || !control) return false;
    // The value held so far goes into the bound control.
    TCompData into = TSaveRestoreFormOptions::GetComponentDataCopy(&**h);
    into.UIedit = control;
    TSaveRestoreFormOptions::RestoreComponentDataCopy(into);
    h->bound = control == h->standIn.get() ? nullptr : control;
    return true;
}

bool TOptionBinder::bindWidget(const std::string& name, QWidget* widget, TUIlist kind)
{
    if (!widget || !findHeld(name)) return false;
    const bool bound = bind(name, &ui(widget, kind));
    // Its changes reach the options at once.
    if (bound) bindWidgetToModel(widget);
    return bound;
}

void TOptionBinder::unbindWidget(const std::string& name, QWidget* widget)
{
    THeldControl* h = findHeld(name);
    auto adapter = m_byWidget.find(widget);
    if (!h || adapter == m_byWidget.end() || h->bound != adapter->second) return;
    disconnect(widget, nullptr, this, nullptr);
    bind(name, h->standIn.get());
    // The adapter stays owned (and unused); the widget's address may be taken by another widget.
    m_byWidget.erase(adapter);
}

// --- the groups -------------------------------------------------------------------------------------
TRunoutControls TOptionBinder::runout()
{
    Tfrm_BIEN_DET_ZAG& d = m_bien;
    return TRunoutControls{ui(m_w.CBBIEN, _TCHECKBOX),
                           ui(m_w.CBDIR, _TCOMBOBOX),
                           ui(m_w.rgZcheme, _TRADIOGROUP),
                           ui(d.cbAutoGenerBienBase, _TCHECKBOX),
                           ui(d.edBienBaseList, _TLABELEDEDIT),
                           *m_patronClass,
                           ui(d.BIEN_DET_BASE, _TLABELEDEDIT),
                           ui(d.BIEN_DET_MODE, _TCHECKBOX),
                           *m_detClass,
                           ui(d.BIEN_DET_VALUE, _TFLOATSPINEDIT),
                           ui(d.BIEN_ZAG_BASE, _TLABELEDEDIT),
                           ui(d.BIEN_ZAG_MODE, _TCHECKBOX),
                           *m_zagClass,
                           ui(d.BIEN_ZAG_VALUE, _TFLOATSPINEDIT)};
}

TCalcControls TOptionBinder::calcControls()
{
    return TCalcControls{ui(m_w.SELGAUSS, _TSPINEDIT),
                         ui(m_w.FSEPOGR, _TFLOATSPINEDIT),
                         ui(m_w.FSEZKPR, _TFLOATSPINEDIT),
                         ui(m_w.CBAPROXDOP, _TCHECKBOX),
                         ui(m_w.CBAPROXNOM, _TCHECKBOX),
                         ui(m_w.seNomFormatSize, _TSPINEDIT),
                         ui(m_w.cbSaveTTR_Z_use_Flag, _TCHECKBOX),
                         ui(m_w.cbZmin, _TCHECKBOX)};
}

TContourControls TOptionBinder::contourControls()
{
    TContourControls c{ui(m_w.CBContour_Make, _TCHECKBOX), ui(m_w.CBContourAsList, _TCHECKBOX), {}, {}, {}, {}};
    for (std::size_t k = 0; k < kContours; ++k) {
        c.CBContour_Seqi[k] = &ui(m_w.CBContour_Seq[k], _TCHECKBOX);
        c.EContour_Seqi[k] = &ui(m_w.EContour_Seq[k], _TLABELEDEDIT);
        c.ECount_Seqi[k] = k ? &ui(m_w.ECount_Seq[k], _TLABELEDEDIT) : nullptr;
        c.EAngle_Seqi[k] = k ? &ui(m_w.EAngle_Seq[k], _TLABELEDEDIT) : nullptr;
    }
    return c;
}

TDimControls TOptionBinder::dimControls()
{
    return TDimControls{ui(m_w.CBDim_Make, _TCHECKBOX),      ui(m_w.CBDim_Mode, _TCHECKBOX),
                        ui(m_w.CBDim_Ext, _TCHECKBOX),       ui(m_w.CBDim_Ovr, _TCHECKBOX),
                        ui(m_w.SEDim_Txt, _TFLOATSPINEDIT),  ui(m_w.SEDim_Lay, _TSPINEDIT),
                        ui(m_w.SECanvasDecValue, _TSPINEDIT)};
}

TPlanControls TOptionBinder::planControls()
{
    return TPlanControls{ui(m_w.LEdimBASES, _TLABELEDEDIT),     ui(m_w.RGPLAN_USETTRZAG, _TRADIOGROUP),
                         ui(m_w.EzagSURFACES, _TLABELEDEDIT),   ui(m_w.ELeftSide, _TLABELEDEDIT),
                         ui(m_w.CBaddBASES, _TCHECKBOX),        ui(m_w.cbETtemplate, _TCHECKBOX),
                         ui(m_w.cbAddZagotTurning, _TCHECKBOX), ui(m_w.vleOperationsLayout, _TVALUELISTEDITOR)};
}

TZororaPort TOptionBinder::zorora()
{
    // The table is the drawing's and the picture's copy for the options' groups: the board writes
    // them there as its sketch changes (`drawingToOptions`); a load gives the board the drawing.
    TZororaPort port = zororaControlsOnly();
    port.repaint = m_hooks.repaintBoard;
    if (TZororaModel* board = m_hooks.draftingBoard ? m_hooks.draftingBoard() : nullptr)
        port.RestoreSemanticFromStr = [board](const std::string& s) { return board->RestoreSemanticFromStr(s); };
    return port;
}

TZororaPort TOptionBinder::zororaControlsOnly()
{
    return TZororaPort{[this] { return m_ctl.options().value(iZORORA); },
                       {},
                       [this] { return m_ctl.options().value(iZORORAPRNDUMP); },
                       {},
                       held("CBautoLinkPlatoNVX"),
                       held("CBStretchZORORA"),
                       held("CBTryFindGapBandHorizontalZORORA"),
                       held("FSEkulmanScale")};
}

void TOptionBinder::showContourGroup()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    UpLoad_NVX_opt_CONTOUR(m_ctl.options(), contourControls());
    m_loading = wasLoading;
}

void TOptionBinder::showDetailType()
{
    UpLoad_opt_DETAIL_3D_TYPE(m_ctl.options(), ui(m_w.cb_DETAIL_3D_TYPE, _TCHECKBOX), m_hooks.SET_DETAIL_3D_TYPE);
}

void TOptionBinder::takeDetailType()
{
    TOptionsTable& t = m_ctl.options();
    DownLoad_opt_DETAIL_3D_TYPE(t, m_w.cb_DETAIL_3D_TYPE->isChecked(), mainSurface(t));
}

void TOptionBinder::uploadNotes(const TOptionsTable& t)
{
    const std::int32_t fnt = UpLoad_NVX_opt_NOTES(t, ui(m_w.mNotes, _TMEMO), ui(m_w.cbNotes, _TCHECKBOX));
    if (fnt > 0) {
        QFont f = m_w.mNotes->font();
        f.setPixelSize(fnt);
        m_w.mNotes->setFont(f);
    }
}

void TOptionBinder::uploadControls()
{
    const TOptionsTable& t = m_ctl.options();
    showDetailType();
    UpLoad_opt_OPTIMIZATION(t, ui(m_w.CBOptim, _TCHECKBOX), ui(m_w.CGOptim, _TCHECKGROUP));
    UpLoad_opt_ISO_OCT_FreeDop(t, ui(m_w.RGISO_OCT, _TRADIOGROUP), ui(m_w.CBISO, _TCOMBOBOX), ui(m_w.CBOCT, _TCOMBOBOX),
                               ui(m_w.CBISO_ZAG, _TCOMBOBOX), ui(m_w.CBOCT_ZAG, _TCOMBOBOX));
    UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(m_w.EDTPDESIGNER, _TLABELEDEDIT), ui(m_w.EDWORKSHOP, _TLABELEDEDIT),
                                           ui(m_w.EDPARTNUMBER, _TLABELEDEDIT));
    UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    UpLoad_opt_PRIN(t, ui(m_w.CGPRIN, _TCHECKGROUP), ui(m_w.seGrChemaDecCoef, _TSPINEDIT),
                    held("cgNotPrintWarningLevel"));
    // The two plan combo boxes have no upload of their own; they show the project's values too, so
    // that a save writes back what was read.
    ui(m_w.CBPLAN_DIFFPROF, _TCOMBOBOX).setText(t.value(iPLAN_DIFFPROF));
    ui(m_w.CBPLAN_CUTITSTEP, _TCOMBOBOX).setText(t.value(iPLAN_CUTITSTEP));
    UpLoad_NVX_opt_CONTOUR(t, contourControls());
    UpLoad_NVX_opt_DIM(t, dimControls());
    UpLoad_NVX_opt_PLAN(t, planControls());
    UpLoad_NVX_opt_DRAW(t, ui(m_w.CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(m_w.CBDim_Draw_OBSOLETE, _TCHECKBOX),
                        ui(m_w.CBPlan_Draw, _TCHECKBOX));
    UpLoad_NVX_opt_USEPROJECTDWT(t, held("CbUseProjectDWT"), held("lbDWTfile"));
    uploadNotes(t);
    UpLoad_NVX_opt_ZORORA(t, ui(m_w.cbZororaPrint, _TCHECKBOX), ui(m_w.fseZororaPrint, _TFLOATSPINEDIT),
                          zororaControlsOnly());
    UpLoad_NVX_opt_maxCADbackup(t, held("SE_maxDWGbak"));
    UpLoad_OPENSCAD_FN(t, held("seScaleOpenSCAD"));
    // The values that have only a download step are shown too, for the same reason.
    held("cbErrorOff").setChecked(t.value(iERROROFF) == "1");
    m_w.seMAXOPTIM->setValue(StrToIntDefTVL(t.value(imaxOPTIM_VARIANTS), 1));
}

bool TOptionBinder::uploadGroupOf(int row)
{
    const TOptionsTable& t = m_ctl.options();
    const auto in = [row](std::initializer_list<TOptIndex> rows) {
        return std::find(rows.begin(), rows.end(), TOptIndex(row)) != rows.end();
    };
    if (in({iDETAIL_3D_TYPE, iMAIN_DETAIL_AXE_OR_FLAT_SURF})) {
        showDetailType();
    } else if (in({iOPTIMIZATION, iOPTFL})) {
        UpLoad_opt_OPTIMIZATION(t, ui(m_w.CBOptim, _TCHECKBOX), ui(m_w.CGOptim, _TCHECKGROUP));
    } else if (in({iISO_OCT, iFREEDOP, iFREEDOP_ZAG})) {
        UpLoad_opt_ISO_OCT_FreeDop(t, ui(m_w.RGISO_OCT, _TRADIOGROUP), ui(m_w.CBISO, _TCOMBOBOX),
                                   ui(m_w.CBOCT, _TCOMBOBOX), ui(m_w.CBISO_ZAG, _TCOMBOBOX),
                                   ui(m_w.CBOCT_ZAG, _TCOMBOBOX));
    } else if (in({iTPDESIGNER, iWORKSHOP, iPARTNUMBER})) {
        UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(m_w.EDTPDESIGNER, _TLABELEDEDIT),
                                               ui(m_w.EDWORKSHOP, _TLABELEDEDIT), ui(m_w.EDPARTNUMBER, _TLABELEDEDIT));
    } else if (in({iPRINBIEN, iNOMDIR, iBIEN_DET_BASE, iBIEN_DET_MODE, iBIEN_DET_CLASS_HKL, iBIEN_DET_VALUE,
                   iBIEN_ZAG_BASE, iBIEN_ZAG_MODE, iBIEN_ZAG_CLASS_HKL, iBIEN_ZAG_VALUE, iZCHEME, iAUTOGENERBIENBASE,
                   iBIENBASELIST, iBIEN_PATRON_CLASS})) {
        UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    } else if (in({iLGAUSS, iPOGR, iZKPR, iAPROXDOP, iAPROXNOM, iNOMFORMATSIZE, iSAVETTR_Z_USE_FLAG})) {
        UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    } else if (in({iPRINDAN, iPRINCHEM, iPRINEQV, iPRINCONTR, iPRININFO, iPRINWARN, iPRINPARAMS, iGRCHEMEDECVALUE,
                   iNOTPRINWARNLEVEL})) {
        UpLoad_opt_PRIN(t, ui(m_w.CGPRIN, _TCHECKGROUP), ui(m_w.seGrChemaDecCoef, _TSPINEDIT),
                        held("cgNotPrintWarningLevel"));
    } else if (in({iPLAN_DIFFPROF, iPLAN_CUTITSTEP})) {
        ui(m_w.CBPLAN_DIFFPROF, _TCOMBOBOX).setText(t.value(iPLAN_DIFFPROF));
        ui(m_w.CBPLAN_CUTITSTEP, _TCOMBOBOX).setText(t.value(iPLAN_CUTITSTEP));
    } else if (in({iCONTOUR_MAKE, iCONTOURASLIST, iCONTOUR_SEQ0, iCONTOUR_SEQ1, iCONTOUR_SEQ2, iCONTOUR_SEQ3,
                   iCONTOUR_SEQ4})) {
        UpLoad_NVX_opt_CONTOUR(t, contourControls());
    } else if (in({iDIM_MAKE, iDIM_MODE, iDIM_EXT, iDIM_OVR, iDIM_TXT, iDIM_LAY, iCANVASDECVALUE})) {
        UpLoad_NVX_opt_DIM(t, dimControls());
    } else if (in({idimBASES, iPLAN_USETTRZAG, izagSURFACES, iaddBASES, iPLAN_LEFTSIDE, iETPSYSTEMUSE,
                   iETOPERATIONSLAYOUT, iETPADDZAGTURNING})) {
        UpLoad_NVX_opt_PLAN(t, planControls());
    } else if (in({iCONTOUR_DRAW, iDIM_DRAW, iPLAN_DRAW})) {
        UpLoad_NVX_opt_DRAW(t, ui(m_w.CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(m_w.CBDim_Draw_OBSOLETE, _TCHECKBOX),
                            ui(m_w.CBPlan_Draw, _TCHECKBOX));
    } else if (in({iUSEPROJECTDWT, iPROJECTDWTFILE})) {
        UpLoad_NVX_opt_USEPROJECTDWT(t, held("CbUseProjectDWT"), held("lbDWTfile"));
    } else if (in({iNOTES, iNOTESFNT, iPRINNOTES})) {
        uploadNotes(t);
    } else if (in({iZORORAUPDATEMODE, iZORORASTRETCH, iZORORAGAPBANDHOR, iZORORASCALE, iZORORAPRN, iZORORAPRNCOEF})) {
        UpLoad_NVX_opt_ZORORA(t, ui(m_w.cbZororaPrint, _TCHECKBOX), ui(m_w.fseZororaPrint, _TFLOATSPINEDIT),
                              zororaControlsOnly());
    } else if (in({iMAXDWGBACKUP})) {
        UpLoad_NVX_opt_maxCADbackup(t, held("SE_maxDWGbak"));
    } else if (in({iOPENSCAD_FN})) {
        UpLoad_OPENSCAD_FN(t, held("seScaleOpenSCAD"));
    } else if (in({iERROROFF})) {
        held("cbErrorOff").setChecked(t.value(iERROROFF) == "1");
    } else if (in({imaxOPTIM_VARIANTS})) {
        m_w.seMAXOPTIM->setValue(StrToIntDefTVL(t.value(imaxOPTIM_VARIANTS), 1));
    } else {
        // An option no control of the pages shows.
        return false;
    }
    return true;
}

void TOptionBinder::normaliseStates(TOptionsTable& t)
{
    // The board's gap bands and the CAD export window's modes have no control here: the table is
    // their only copy. They are written in the form they always had in the project file.
    TGapBandSettings bands;
    UpLoad_KTMFrame_GapBandSettings(t, bands);
    DownLoad_KTMFrame_GapBandSettings(t, bands);
    t.setValue(iCADEXPORTMODE, wholeNumber(t.value(iCADEXPORTMODE), 4));
    t.setValue(iCADFILEMODE, wholeNumber(t.value(iCADFILEMODE), 0));
}

void TOptionBinder::uploadAll()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    TOptionsTable& t = m_ctl.options();
    uploadControls();
    // The states of other modules the options keep.
    UpLoad_NVX_opt_ZORORA(t, ui(m_w.cbZororaPrint, _TCHECKBOX), ui(m_w.fseZororaPrint, _TFLOATSPINEDIT), zorora());
    // The board took the drawing: the table holds it as the board writes it, and its picture.
    drawingToOptions();
    UpLoad_KTM_CONFIG(t, m_ctl.colors());
    // The board's colours as the colour state took them: the table holds them in the state's form.
    t.DownLoad_KTM_CONFIG();
    UpLoad_GENERIC_ROOTS(t, m_ctl.model().surfaces()._roots());
    normaliseStates(t);
    // The dependent controls follow the loaded options.
    followDependents();
    m_loading = wasLoading;
    // The table holds the values as the controls show them.
    controlsChanged();
}

void TOptionBinder::downloadControls()
{
    TOptionsTable& t = m_ctl.options();
    takeDetailType();
    DownLoad_opt_OPTIMIZATION(t, ui(m_w.CBOptim, _TCHECKBOX), ui(m_w.CGOptim, _TCHECKGROUP));
    DownLoad_opt_ISO_OCT_FreeDop(t, ui(m_w.RGISO_OCT, _TRADIOGROUP), ui(m_w.CBISO, _TCOMBOBOX),
                                 ui(m_w.CBOCT, _TCOMBOBOX), ui(m_w.CBISO_ZAG, _TCOMBOBOX),
                                 ui(m_w.CBOCT_ZAG, _TCOMBOBOX));
    DownLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(m_w.EDTPDESIGNER, _TLABELEDEDIT), ui(m_w.EDWORKSHOP, _TLABELEDEDIT),
                                             ui(m_w.EDPARTNUMBER, _TLABELEDEDIT));
    DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    DownLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    DownLoad_opt_PRIN(t, ui(m_w.CGPRIN, _TCHECKGROUP), ui(m_w.seGrChemaDecCoef, _TSPINEDIT),
                      held("cgNotPrintWarningLevel"));
    DownLoad_NVX_opt_System_PLAN(t, ui(m_w.CBPLAN_DIFFPROF, _TCOMBOBOX), ui(m_w.CBPLAN_CUTITSTEP, _TCOMBOBOX));
    DownLoad_NVX_opt_CONTOUR(t, contourControls());
    DownLoad_NVX_opt_DIM(t, dimControls());
    DownLoad_NVX_opt_PLAN(t, planControls());
    DownLoad_NVX_opt_DRAW(t, ui(m_w.CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(m_w.CBDim_Draw_OBSOLETE, _TCHECKBOX),
                          ui(m_w.CBPlan_Draw, _TCHECKBOX));
    DownLoad_NVX_opt_USEPROJECTDWT(t, held("CbUseProjectDWT"), held("lbDWTfile"));
    DownLoad_NVX_opt_NOTES(t, ui(m_w.mNotes, _TMEMO),
                           m_w.mNotes->font().pixelSize() > 0 ? m_w.mNotes->font().pixelSize() : 0,
                           ui(m_w.cbNotes, _TCHECKBOX));
    DownLoad_NVX_opt_ZORORA(t, ui(m_w.cbZororaPrint, _TCHECKBOX), ui(m_w.fseZororaPrint, _TFLOATSPINEDIT),
                            zororaControlsOnly());
    DownLoad_NVX_opt_maxCADbackup(t, held("SE_maxDWGbak"));
    DownLoad_OPENSCAD_FN(t, held("seScaleOpenSCAD"));
    // The per-operation modes (`CALCMODEOPERS`, `CALCMODEINFO`) have no control: the table holds them.
    t.setValue(iERROROFF, held("cbErrorOff").checked() ? "1" : "0");
    DownLoadOnly_MAXOPTIM(t, m_w.seMAXOPTIM->value());
    DownLoadOnly_USEGRIDZMINVALUE(t, m_w.cbZmin->isChecked());
}

void TOptionBinder::drawingToOptions()
{
    TOptionsTable& t = m_ctl.options();
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    if (TZororaModel* board = m_hooks.draftingBoard ? m_hooks.draftingBoard() : nullptr) {
        const TZororaDrawingOptions d =
            ZororaDrawingForOptions(*board, t.value(iZORORAPRN) == "1", t.value(iZORORAPRNCOEF));
        t.setValue(iZORORA, d.text);
        t.setValue(iZORORAPRNDUMP, d.picture);
        m_drawingWritten = d.text;
    } else {
        // Without a drafting board the table keeps the drawing as it was read, and there is no
        // print picture to make.
        t.setValue(iZORORAPRNDUMP, std::string());
        m_drawingWritten = t.value(iZORORA);
    }
    m_syncing = wasSyncing;
}

void TOptionBinder::drawingFollowsOptions()
{
    // A drawing that came into the table from elsewhere (a project being read, whose contour list
    // the model's load sets before the board takes the drawing) is not the board's yet: the
    // board's own would be written over it.
    if (m_ctl.options().value(iZORORA) != m_drawingWritten) return;
    drawingToOptions();
}

bool TOptionBinder::drawsDrawing(int row)
{
    return std::find(std::begin(kDrawingRows), std::end(kDrawingRows), TOptIndex(row)) != std::end(kDrawingRows);
}

}  // namespace tvl
