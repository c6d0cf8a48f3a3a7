// chains/dimschain_askuser_calcmodeselect.h: the dialog that asks how the design dimension chain is
// computed, and for the probabilistic method the risk level and the distribution law. The form
// lives as long as the program, so the user's last choices are offered again.
#pragma once

#include "chains/dimschain_data.h"
#include "chains/tnvx_kdimschain.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QPushButton;

namespace tvl {

// Item positions of the method list.
constexpr int _LimValues_MINMAX = 0, _MidValues_MINMAX = 1, _DeviationValues = 2, _DirectTask_MINMAX_Tolerance_EQ = 3,
              _DirectTask_MINMAX_Qualitet_EQ = 4;

/// The dialog's choices and the rules between them, without the window.
struct TAskCalcModeState {
    int calcMode = _LimValues_MINMAX;
    bool gaussTicked = false;
    int laplasRisk = _0_27;
    int lambdaType = _GAUSS_;
    bool enable_GAUSS = false;

    /// `rgCalcModeClick`: the probabilistic box is offered with the deviations method only.
    void rgCalcModeClick() { enable_GAUSS = calcMode == _DeviationValues; }
    bool gaussBoxEnabled() const { return enable_GAUSS; }
    /// `cbGAUSSClick`: the risk and law groups are offered while the box is ticked and offered.
    bool probabilityGroupsEnabled() const { return enable_GAUSS && gaussTicked; }
    /// The kind of the selected item.
    TDimChainCalcKind kind() const;
};

class Tfrm_dimschain_askuser_calcmodeselect : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dimschain_askuser_calcmodeselect(QWidget* parent = nullptr);

    /// Shows the form modally; however it is closed, the selected kind. For the probabilistic
    /// kind the risk level and the law go into the chain's settings.
    TDimChainCalcKind askuser_calcmodeselect(TDimsChain& chain);

    TAskCalcModeState state;
    QButtonGroup* rgCalcMode = nullptr;
    QCheckBox* cbGAUSS = nullptr;
    QGroupBox* rgLaplasRisk = nullptr;
    QGroupBox* rgLambdaType = nullptr;
    QButtonGroup* riskButtons = nullptr;
    QButtonGroup* lambdaButtons = nullptr;

    QPushButton* BitBtn1 = nullptr;

    /// Reads the controls into the state and sets their enabled states.
    void syncFromControls();
    void FormCreate();
    void rgCalcModeClick() { syncFromControls(); }
    void cbGAUSSClick() { syncFromControls(); }
    /// Esc closes the form; the selection counts as with OK.
    void FormKeyPress(int key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

/// The chain's default way of asking: the program's one dialog.
TDimChainCalcKind Func_NeedUserAskAbout_DimCalc(Tfrm_dimschain_askuser_calcmodeselect& form, TDimsChain& chain);

/// Makes the form the run's way of asking for the kind.
void SetDialogAsker(TKDimsChainRun& run, Tfrm_dimschain_askuser_calcmodeselect& form, TDimsChain& chain);

}  // namespace tvl
