// mainwin/tvl_optionpages.h: the two parameter pages of the main window ("Параметры A'TIRVELO"
// and "Параметры Норлит ВХ") with their option controls, the option controls of other forms that
// travel with them, the transfer of every option group between the controls and the options table
// (`UpLoad_All_Options`, `DownLoad_All_Options`) and the handlers by which single controls depend
// on each other.
//
// Controls of other forms (the runout dialog, the warning levels, the CAD export window, the CAD
// choice, the calculation-mode form, the drafting board, the board) are reached through
// `TUIControl` ports. Until the module that owns such a form binds its widget (`bind`), a control
// kept in memory holds the value, so a project's options always come back as they were read.
#pragma once

#include "exchange/tvl_option_groups.h"
#include "exchange/tvl_uoptions_qt.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QWidget;

namespace tvl {

namespace reports {
class Tfrm_Notes_IMG_RTF;
}
class TMainWinController;
class TZororaModel;
class Tfrm_BIEN_DET_ZAG;

/// What the pages ask of the window, given when they are made.
struct TOptionPagesHooks {
    /// A control changed an option (the project is modified, the commands' enablement follows).
    std::function<void()> modified;
    /// Sketch commands of modes 1 and 2 enabled or not (`MakeCalc_1`, `MakeCalc_2`).
    std::function<void(bool)> sketchCommandsEnabled;
    /// The runout columns of the drawing and technology grids shown or hidden.
    std::function<void(bool)> runoutColumns;
    /// Ctrl+wheel on the notes memo zooms its text (`mNotesMouseWheel` of the main form); true
    /// when used. Unset, the memo scrolls.
    std::function<bool(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers)> notesWheel;
    /// The drafting board's part type (`SET_DETAIL_3D_TYPE`, true for a body of revolution): it
    /// follows the box "Тело вращения" whenever the box is set from the options (a project opened,
    /// the option changed elsewhere) or clicked.
    std::function<void(bool rotation)> SET_DETAIL_3D_TYPE;
    /// The drafting board's model while the CAD module holds one (none before it is made): the
    /// options then load it and save its text and print picture.
    std::function<TZororaModel*()> draftingBoard;
    /// Shows a loaded model on the drafting board.
    std::function<void()> repaintBoard;
};

class TOptionPages : public QObject {
    Q_OBJECT
public:
    /// Fills `page5` and `page6`; `cbZminParent` is the widget the allowance check box sits on (the
    /// technology grid's header). Every control starts with its option's default, and the options
    /// table, the model the controls bind to, holds what they show.
    TOptionPages(TMainWinController& ctl, QWidget* page5, QWidget* page6, QWidget* cbZminParent,
                 TOptionPagesHooks hooks = {});
    ~TOptionPages() override;

    /// Table to controls, every group in its order (the options kept for other modules' states
    /// too); then the dependent controls follow. A project's options come in this way.
    void UpLoad_All_Options();
    /// Every option into the table: the controls' values are there already (a change in a control
    /// reaches the table at once), so this only adds the states of other modules the options keep
    /// (`DownLoad_ModuleStates`).
    void DownLoad_All_Options();
    /// The options kept from the states of other modules into the table, before it is written: the
    /// drafting board's drawing and its print picture, the board's break bands and colours, the
    /// results page layout, the generated roots, the project's folder and fixed values.
    void DownLoad_ModuleStates();
    /// The contour group shown again from the table after something other than the page changed it.
    void showContourOptions();

    /// Binds a control of another form by its name ("SE_maxDWGbak", "seScaleOpenSCAD" ...); the
    /// value held so far goes into it, and its changes reach the options at once. Unknown names
    /// are ignored (false).
    bool bind(const std::string& name, TUIControl* control);
    /// Binds a widget of another window by its name; `unbindWidget` hands the value back to the
    /// control held in memory before that window goes away.
    bool bindWidget(const std::string& name, QWidget* widget, TUIlist kind);
    void unbindWidget(const std::string& name, QWidget* widget);

    /// The drafting board's semantic text and print dump while its module has not bound them.
    std::string zororaSemantic, zororaPrnDump;
    /// The results page layout (`PAGEANDPICTURESLAYOUT`).
    const std::string& pageLayout() const { return m_pageLayout; }
    void setPageLayout(const std::string& layout);
    TGapBandSettings gapBand;
    /// The export and file modes of the CAD export window.
    std::int32_t CADEXPORTMODE = 4, CADFILEMODE = 0;
    /// The per-operation calculation modes chosen (`ERROROFF`, `CALCMODEOPERS`, `CALCMODEINFO`),
    /// into the options at once; `clearCalcModeSelection` is the form's reset (ERROROFF "0").
    void setCalcModeSelection(bool errorOff, const std::string& opers, const std::string& info);
    void clearCalcModeSelection();
    /// The drafting board's main axis or flat surface, and the project's generated roots while no
    /// calculation has made new ones.
    std::int32_t MAIN_DETAIL_AXE_OR_FLAT_SURF = -11111;
    std::string genericRoots;
    /// The hooks given when the pages were made (see TOptionPagesHooks).
    std::function<void()> modified;
    std::function<void(bool)> sketchCommandsEnabled;
    std::function<void(bool)> runoutColumns;

    // --- what the window's other modules use of the pages -------------------------------------------
    /// The contour-0 row's surface list and the model's surface-list field (read-only).
    void setContourSeq0Text(const QString& text);
    void setSurfListText(const QString& text);
    /// The surface-list field's whole text selected; its text.
    QString selectSurfList();
    /// The blank's surfaces as typed: true once when the user changed them since the last call.
    bool takeZagSurfacesEdited();
    /// The width the allowance box takes at the left of its column's title.
    int zminBoxWidth() const;
    /// The notes window edits the memo of the notes page.
    void showNotesIn(reports::Tfrm_Notes_IMG_RTF& notesForm);
    std::function<bool(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers)> notesWheel;
    /// A control of the pages by its object name, for tests that drive the real widgets (null for
    /// an unknown name or another class).
    template <class W>
    W* control(const QString& name) const
    {
        auto it = m_named.find(name);
        return it == m_named.end() ? nullptr : qobject_cast<W*>(it->second);
    }

    /// The runout settings of part and blank (shown by `bt_ZAG_BIEN`).
    Tfrm_BIEN_DET_ZAG* runoutDialog() const { return m_bien; }

    // --- handlers ---------------------------------------------------------------------------------
    void RGISO_OCTClick();
    void CBBIENClick();
    void bt_ZAG_BIENClick();
    void cb_DETAIL_3D_TYPEClick();
    void cbZminClick();
    void CBOptimClick();
    void RGPLAN_USETTRZAGClick();
    /// A surface the drafting board put into the blank: item `itemIndex` of the possible starts is
    /// ticked and its handler runs; an index outside the group changes nothing.
    void choosePlanStart(int itemIndex);
    /// The option ETPTABLENAME ("DEFAULT" when empty) into `lbCurrentETPname`.
    void ShowCurrentETPname();
    void CBContour_MakeClick();
    void CBContourAsListClick();
    /// Every enabled state of the contour rows and of the sketch commands, from the two boxes'
    /// ticks: run on every click and after a project's options are placed into the controls.
    void FollowContourOptions();
    void CBContour_SeqClick(int k);
    void CBDim_MakeClick();
    void ECount_SeqEditingDone(int k);
    void bbOpeationsLayoutClick();
    void fseZororaPrintEditingDone();
    /// Restores an operation number that is no integer or negative (`vleOperationsLayoutValidateEntry`).
    void vleOperationsLayoutValidateEntry(int row);
    /// Places the allowance box over the header of technology column 11; visible while it is
    /// wider than 9 pixels.
    void placeZminBox(int x, int y, int column11Width);

    /// The place of "Предупреждения системы" among the print items (`CGPRIN`).
    static constexpr int kPrintItemWarnings = 5;

signals:
    /// "Предупреждения системы" was ticked among the print items: the warning levels left out of
    /// printing are to be shown.
    void warningLevelsWanted();
    /// The buttons of the pages whose work other modules do: the blank from the part drawing,
    /// the per-operation calculation modes, the stage-template editor.
    void transDetToZagWanted();
    void selectCalcModeWanted();
    void stageTemplateWanted();
    /// A double click on the surface-list field.
    void surfListDoubleClicked();
    /// The blank's surface list was left or its editing finished.
    void zagSurfacesEditingDone();

protected:
    /// The contour box shows its hint panel while the mouse is over it; the notes memo zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    /// Runs the runout dialog modally (tests replace it).
    std::function<int(Tfrm_BIEN_DET_ZAG&)> execRunoutDialog;

private:
    /// A control of another form: the one bound, else the one kept in memory in its place.
    struct THeldControl {
        TUIControl* bound = nullptr;
        std::unique_ptr<TUIPlainControl> standIn;
        TUIControl& operator*() const { return bound ? *bound : *standIn; }
    };
    THeldControl* held(const std::string& name);

    TUIControl& ui(QWidget* w, TUIlist kind);
    void buildPage5(QWidget* page);
    void buildPage6(QWidget* page);
    /// The groups of page 6, each filled and wired, in the page's order.
    QGroupBox* buildContourGroup(QWidget* body);
    QGroupBox* buildSketchDimGroup(QWidget* body);
    QGroupBox* buildPlanGroup(QWidget* body);
    QGroupBox* buildNotesGroup(QWidget* body);
    /// The object names of page 6's controls (the settings and the tests know them by these).
    void nameControlsOfPage6();
    void buildForeign();
    TRunoutControls runout();
    TCalcControls calcControls();
    TContourControls contourControls();
    TDimControls dimControls();
    TPlanControls planControls();
    TZororaPort zorora();
    /// The drafting board's part of the options as the controls give it: the drawing and the
    /// print picture stay as the table holds them.
    TZororaPort zororaControlsOnly();
    void setModified();
    void watchForEdits(QWidget* root);
    /// Every change of a control of `root` reaches the options table at once.
    void bindToModel(QWidget* root);
    void bindWidgetToModel(QWidget* w);
    /// The groups edited by controls: controls to table, table to controls.
    void downloadControls();
    void uploadControls();
    /// The group of one option, table to controls; false for an option no control shows.
    bool uploadGroupOf(int row);
    /// The controls that depend on others follow them.
    void followDependents();
    /// A control changed: the table takes the controls' values.
    void controlsChanged();
    /// The table changed outside the pages: the controls show it.
    void modelChanged(int row);
    void showSwitches();

    TMainWinController& m_ctl;
    /// The drafting board's part-type setter given when the pages were made (may be empty).
    const std::function<void(bool)> m_SET_DETAIL_3D_TYPE;
    const std::function<TZororaModel*()> m_draftingBoard;
    const std::function<void()> m_repaintBoard;
    Tfrm_BIEN_DET_ZAG* m_bien = nullptr;
    std::vector<std::unique_ptr<TUIControl>> m_adapters;
    std::map<QWidget*, TUIControl*> m_byWidget;
    /// The controls of other forms by the names they are bound with.
    std::map<std::string, THeldControl*> m_held;
    THeldControl m_cgNotPrintWarningLevel, m_CbUseProjectDWT, m_lbDWTfile, m_SE_maxDWGbak, m_seScaleOpenSCAD;
    THeldControl m_CBautoLinkPlatoNVX, m_CBStretchZORORA, m_CBTryFindGapBandHorizontalZORORA, m_FSEkulmanScale;
    THeldControl m_cbErrorOff;
    /// The three radio groups of the runout dialog.
    std::unique_ptr<TUIControl> m_patronClass, m_detClass, m_zagClass;
    std::map<QString, QWidget*> m_named;
    std::vector<std::string> m_layoutBefore;
    std::string m_pageLayout = "A4P11";
    std::string m_calcmodeselect_OPERS_msg = "0", m_calcmodeselect_STATUS_msg = "0";
    bool m_loading = false;
    bool m_syncing = false;
    bool m_zagEdited = false;
    int m_listenId = 0;

    // --- page 5 -----------------------------------------------------------------------------------
    QCheckBox *cb_DETAIL_3D_TYPE, *CBOptim;
    QGroupBox *CGOptim, *RGISO_OCT;
    QComboBox *CBISO, *CBISO_ZAG, *CBOCT, *CBOCT_ZAG;
    QLineEdit *EDTPDESIGNER, *EDWORKSHOP, *EDPARTNUMBER;
    QCheckBox* CBBIEN;
    QPushButton* bt_ZAG_BIEN;
    QComboBox* CBDIR;
    QGroupBox* rgZcheme;
    QSpinBox* SELGAUSS;
    QDoubleSpinBox *FSEPOGR, *FSEZKPR;
    QCheckBox *CBAPROXDOP, *CBAPROXNOM;
    QSpinBox* seNomFormatSize;
    QCheckBox *cbSaveTTR_Z_use_Flag, *cbZmin;
    QGroupBox* CGPRIN;
    QSpinBox *seGrChemaDecCoef, *seMAXOPTIM;
    QPushButton* bbSelectCalcMode;
    /// The switches of the calculation commands for this session (`TCalcSwitch`), bound to the
    /// options model: after a classic calculation the board is not built
    /// (`cbNotShowKTMafterCLASSIC`), the part's topology is checked (`cbTOPOLOGY_CONTROL`), the
    /// generated technology is imported (`CBIMPORTTTR`).
    QGroupBox* gbAfterCalc;
    QCheckBox *cbNotShowKTMafterCLASSIC, *cbTOPOLOGY_CONTROL, *CBIMPORTTTR;

    // --- page 6 -----------------------------------------------------------------------------------
    QCheckBox *CBContour_Make, *CBContourAsList;
    std::array<QCheckBox*, kContours> CBContour_Seq{};
    std::array<QLineEdit*, kContours> EContour_Seq{};
    std::array<QLineEdit*, kContours> ECount_Seq{}, EAngle_Seq{};  ///< element 0 none
    QLabel* HintPanelForContour;
    QCheckBox *CBDim_Make, *CBDim_Mode, *CBDim_Ext, *CBDim_Ovr;
    QDoubleSpinBox* SEDim_Txt;
    QSpinBox *SEDim_Lay, *SECanvasDecValue;
    QLabel *LDim_Txt, *LDim_Lay, *LCanvasDecValue;
    QCheckBox *CBContour_Draw_OBSOLETE, *CBDim_Draw_OBSOLETE, *CBPlan_Draw;
    QComboBox *CBPLAN_DIFFPROF, *CBPLAN_CUTITSTEP;
    QLineEdit* LEdimBASES;
    QGroupBox* RGPLAN_USETTRZAG;
    QLineEdit *EzagSURFACES, *ELeftSide;
    QPushButton* bTransDetToZag;
    QCheckBox *CBaddBASES, *cbETtemplate, *cbAddZagotTurning;
    QPushButton* bbETtemplate;  ///< opens the stage-template editor
    QLabel* lbCurrentETPname;   ///< the name of the project's stage template
    QPushButton* bbOpeationsLayout;
    QTableWidget* vleOperationsLayout;
    QLineEdit* EsurfList;
    QTextEdit* mNotes;
    QCheckBox *cbNotes, *cbZororaPrint;
    QDoubleSpinBox* fseZororaPrint;
};

}  // namespace tvl
