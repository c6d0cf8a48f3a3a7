// chains/dimschain_askuser_calcmodeselect.cpp: the dialog of the chain's calculation kinds.
#include "chains/dimschain_askuser_calcmodeselect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvl {

// Turns the list position plus the box into a kind. enable_GAUSS is a stored flag, so
// rgCalcModeClick() must have run since calcMode last changed. With calcMode 2, a ticked and
// offered box gives the probabilistic kind, an unticked one the MINMAX kind. A tick left over
// while another method is selected has no effect.
TDimChainCalcKind TAskCalcModeState::kind() const
{
    switch (calcMode) {
    case _LimValues_MINMAX: return ReverseTask_LimValues_MINMAX;
    case _MidValues_MINMAX: return ReverseTask_MidValues_MINMAX;
    case _DeviationValues:
        return enable_GAUSS && gaussTicked ? ReverseTask_DeviationValuesprobability : ReverseTask_DeviationValuesMINMAX;
    case _DirectTask_MINMAX_Tolerance_EQ: return DirectTask_MINMAX_Tolerance_EQ;
    case _DirectTask_MINMAX_Qualitet_EQ: return DirectTask_MINMAX_Qualitet_EQ;
    // checkedId() is -1 when no button is checked, which becomes 99 here.
    default: return TDimChainCalcKind(calcMode + 100);  // no method: the run computes nothing
    }
}

Tfrm_dimschain_askuser_calcmodeselect::Tfrm_dimschain_askuser_calcmodeselect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор режима расчета"));
    auto* top = new QVBoxLayout(this);

    auto* modes = new QGroupBox(QStringLiteral("Режимы расчета"), this);
    auto* modesLayout = new QVBoxLayout(modes);
    // The button ids carry the meaning: syncFromControls() stores them as state values without any
    // mapping.
    rgCalcMode = new QButtonGroup(this);
    const char* items[] = {"Обратная задача. Способ предельных значений", "Обратная задача. Способ средних значений",
                           "Обратная задача. Способ отклонений", "Прямая задача. Способ равных допусков",
                           "Прямая задача. Способ равных квалитетов"};
    // The position i becomes the button id and must equal the _LimValues_MINMAX to
    // _DirectTask_MINMAX_Qualitet_EQ constants, so a new text may not be inserted in the middle
    // without renumbering them.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(items[i]), modes);
        rgCalcMode->addButton(b, i);
        modesLayout->addWidget(b);
    }
    top->addWidget(modes);

    cbGAUSS = new QCheckBox(QStringLiteral("Вероятностный метод"), this);
    top->addWidget(cbGAUSS);

    auto* groups = new QHBoxLayout;
    rgLaplasRisk = new QGroupBox(QStringLiteral("Значение функции Лапласа"), this);
    auto* riskLayout = new QGridLayout(rgLaplasRisk);
    riskButtons = new QButtonGroup(this);
    // The id indexes _LaplasRisk_s and is later cast to TLaplasRisk, so both must keep the same
    // order. Id 7, for example, lands in row 2 of the second column.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(_LaplasRisk_s[i]), rgLaplasRisk);
        riskButtons->addButton(b, i);
        riskLayout->addWidget(b, i % 5, i / 5);  // two columns filled top to bottom
    }
    rgLambdaType = new QGroupBox(QStringLiteral("Закон распределения"), this);
    auto* lawLayout = new QVBoxLayout(rgLambdaType);
    lambdaButtons = new QButtonGroup(this);
    const char* laws[] = {"Нормальное распределение (Гаусс) λ²=1/9", "Треугольник (Симпсон) λ²=1/6",
                          "Равной вероятности λ²=1/3"};
    // Here too the id is later cast to TLambdaType, so the texts must follow that enum's order.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(laws[i]), rgLambdaType);
        b->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        lambdaButtons->addButton(b, i);
        lawLayout->addWidget(b);
    }
    groups->addWidget(rgLaplasRisk);
    groups->addWidget(rgLambdaType);
    top->addLayout(groups);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    BitBtn1 = buttons->button(QDialogButtonBox::Ok);
    BitBtn1->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
    // Has to come last, since it looks up buttons by id in the filled groups.
    FormCreate();
}

// Checks the initial buttons before connecting the signals, so no handler runs on a half-set form;
// the closing syncFromControls() then brings state and enabled flags in line once.
void Tfrm_dimschain_askuser_calcmodeselect::FormCreate()
{
    rgCalcMode->button(_LimValues_MINMAX)->setChecked(true);
    riskButtons->button(state.laplasRisk)->setChecked(true);
    lambdaButtons->button(state.lambdaType)->setChecked(true);
    connect(rgCalcMode, &QButtonGroup::idClicked, this, [this] { rgCalcModeClick(); });
    connect(cbGAUSS, &QCheckBox::toggled, this, [this] { cbGAUSSClick(); });
    connect(riskButtons, &QButtonGroup::idClicked, this, [this] { syncFromControls(); });
    connect(lambdaButtons, &QButtonGroup::idClicked, this, [this] { syncFromControls(); });
    syncFromControls();
}

// Data flows one way, from controls to state to enabled flags. A disabled box keeps its tick, so
// going from the deviations method to another and back offers the probabilistic choice again as it
// was.
void Tfrm_dimschain_askuser_calcmodeselect::syncFromControls()
{
    state.calcMode = rgCalcMode->checkedId();
    state.gaussTicked = cbGAUSS->isChecked();
    state.laplasRisk = riskButtons->checkedId();
    state.lambdaType = lambdaButtons->checkedId();
    // Refreshes enable_GAUSS from the new calcMode; the enabled queries below would otherwise
    // answer for the previous method.
    state.rgCalcModeClick();
    cbGAUSS->setEnabled(state.gaussBoxEnabled());
    rgLaplasRisk->setEnabled(state.probabilityGroupsEnabled());
    rgLambdaType->setEnabled(state.probabilityGroupsEnabled());
}

void Tfrm_dimschain_askuser_calcmodeselect::FormKeyPress(int key)
{
    if (key == Qt::Key_Escape) close();
}

// Esc is handled by FormKeyPress() alone and not passed on, so the base class does not close the
// dialog again. Other keys must reach QDialog, which lets Enter press the default button.
void Tfrm_dimschain_askuser_calcmodeselect::keyPressEvent(QKeyEvent* e)
{
    FormKeyPress(e->key());
    if (e->key() != Qt::Key_Escape) QDialog::keyPressEvent(e);
}

TDimChainCalcKind Tfrm_dimschain_askuser_calcmodeselect::askuser_calcmodeselect(TDimsChain& chain)
{
    exec();  // OK, Esc or the close box: the selection counts in every case
    syncFromControls();
    const TDimChainCalcKind k = state.kind();
    // Other kinds leave the risk and law already stored in the chain untouched.
    if (k == ReverseTask_DeviationValuesprobability) {
        chain.defaultLaplasRisk = TLaplasRisk(state.laplasRisk);
        chain.defaultLambdaType = TLambdaType(state.lambdaType);
    }
    return k;
}

TDimChainCalcKind Func_NeedUserAskAbout_DimCalc(Tfrm_dimschain_askuser_calcmodeselect& form, TDimsChain& chain)
{
    return form.askuser_calcmodeselect(chain);
}

// The callback holds references, so the form and the chain must outlive each use of it by the run.
void SetDialogAsker(TKDimsChainRun& run, Tfrm_dimschain_askuser_calcmodeselect& form, TDimsChain& chain)
{
    run.ptrFunc_NeedUserAskAbout_DimCalc = [&form, &chain] { return Func_NeedUserAskAbout_DimCalc(form, chain); };
}

}  // namespace tvl
