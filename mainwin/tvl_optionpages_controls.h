// mainwin/tvl_optionpages_controls.h: the controls of the two parameter pages ("Параметры
// A'TIRVELO" and "Параметры Норлит ВХ") and the builders that lay them out. The builders only make,
// place and name the controls (the settings and the tests know them by their object names); what
// a control does is wired by the pages (TOptionPages), what it shows by the binder (TOptionBinder).
#pragma once

#include "exchange/tvl_option_groups.h"

#include <QList>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QWidget;

namespace tvl {

class Tfrm_BIEN_DET_ZAG;

/// The controls of both pages; the widgets belong to their pages (Qt parents), this only observes
/// them. Value-initialised (`{}`), every pointer is null until the builders ran.
struct TOptionPageControls {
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
    /// The buttons of the radio and check groups, in the order of their items.
    QList<QAbstractButton*> isoOctButtons, printItems;

    // --- page 6 -----------------------------------------------------------------------------------
    QCheckBox *CBContour_Make, *CBContourAsList;
    std::array<QCheckBox*, kContours> CBContour_Seq;
    std::array<QLineEdit*, kContours> EContour_Seq;
    std::array<QLineEdit*, kContours> ECount_Seq, EAngle_Seq;  ///< element 0 none
    QLabel* HintPanelForContour;
    QCheckBox *CBDim_Make, *CBDim_Mode, *CBDim_Ext, *CBDim_Ovr;
    QDoubleSpinBox* SEDim_Txt;
    QSpinBox *SEDim_Lay, *SECanvasDecValue;
    QLabel *LDim_Txt, *LDim_Lay, *LCanvasDecValue;
    QCheckBox *CBContour_Draw_OBSOLETE, *CBDim_Draw_OBSOLETE, *CBPlan_Draw;
    QComboBox *CBPLAN_DIFFPROF, *CBPLAN_CUTITSTEP;
    QLineEdit* LEdimBASES;
    QGroupBox* RGPLAN_USETTRZAG;
    QList<QAbstractButton*> planStartButtons;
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

/// The allowance box "Учет заданного припуска" on `parent` (the technology grid's header).
QCheckBox* buildZminBox(QWidget* parent);
/// Fills page 5, "Параметры A'TIRVELO" (its layout must be a box layout).
void buildTvlOptionsPage(QWidget* page, TOptionPageControls& c);
/// Fills page 6, "Параметры Норлит ВХ" (its layout must be a box layout).
void buildNvxOptionsPage(QWidget* page, TOptionPageControls& c);
/// The runout settings of part and blank, a dialog of `parent` whose numbers read as the pages'.
Tfrm_BIEN_DET_ZAG* buildRunoutDialog(QWidget* parent);

}  // namespace tvl
