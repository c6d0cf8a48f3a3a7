// chains/tvl_bien_det_zag.h: the settings of the unspecified location deviations (radial and axial
// runouts) of the part and of the blank, the chuck accuracy class and the runout bases of the
// machining operations. The dialog has no storage of its own: the option routines put the
// project's options into its controls and take them back.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvl {

/// One panel: base surface, mode toggle, class H/K/L and explicit value.
struct TBienPanel {
    QLineEdit* base = nullptr;
    QPushButton* mode = nullptr;  ///< pressed: explicit value mode
    QGroupBox* classGroup = nullptr;
    QButtonGroup* classButtons = nullptr;  ///< 0 H, 1 K, 2 L
    QDoubleSpinBox* value = nullptr;
    QLabel* classLabel = nullptr;
    QLabel* valueLabel = nullptr;
};

class Tfrm_BIEN_DET_ZAG : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_BIEN_DET_ZAG(QWidget* parent = nullptr);

    TBienPanel BIEN_DET, BIEN_ZAG;
    QButtonGroup* BIEN_PATRON_CLASS = nullptr;
    QLineEdit* edBienBaseList = nullptr;
    QCheckBox* cbAutoGenerBienBase = nullptr;

    /// The mode switch of one panel: value edit enabled when pressed, the class group otherwise;
    /// the toggle names the mode in force.
    static void modeChange(TBienPanel& p);

protected:
    void showEvent(QShowEvent* e) override;

private:
    TBienPanel makePanel(QGroupBox* box, const QString& baseLabel2);
};

}  // namespace tvl
