// chains/tvl_bien_det_zag.h: the settings of the unspecified location deviations (radial and axial
// runouts) of the part and of the blank, the chuck accuracy class and the runout bases of the
// machining operations. The dialog has no storage of its own: the option routines put the
// project's options into its controls (named as the options) and take them back.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvl {

class Tfrm_BIEN_DET_ZAG : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_BIEN_DET_ZAG(QWidget* parent = nullptr);

    QGroupBox *pnl_DET = nullptr, *pnl_ZAG = nullptr;
    QLineEdit *BIEN_DET_BASE = nullptr, *BIEN_ZAG_BASE = nullptr;
    QPushButton *BIEN_DET_MODE = nullptr, *BIEN_ZAG_MODE = nullptr;  ///< pressed: explicit value mode
    QGroupBox *BIEN_DET_CLASS_HKL = nullptr, *BIEN_ZAG_CLASS_HKL = nullptr;
    QButtonGroup *BIEN_DET_CLASS_HKL_items = nullptr, *BIEN_ZAG_CLASS_HKL_items = nullptr;  ///< 0 H, 1 K, 2 L
    QDoubleSpinBox *BIEN_DET_VALUE = nullptr, *BIEN_ZAG_VALUE = nullptr;
    QLabel *lbl_BIEN_DET_CLASS_HKL = nullptr, *lbl_BIEN_ZAG_CLASS_HKL = nullptr;
    QLabel *lbl_BIEN_DET_VALUE = nullptr, *lbl_BIEN_ZAG_VALUE = nullptr;
    QButtonGroup* BIEN_PATRON_CLASS = nullptr;
    QLineEdit* edBienBaseList = nullptr;
    QCheckBox* cbAutoGenerBienBase = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void BIEN_DET_MODEChange();
    void BIEN_ZAG_MODEChange();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Panel {
        QLineEdit*& base;
        QPushButton*& mode;
        QGroupBox*& classGroup;
        QButtonGroup*& classItems;
        QDoubleSpinBox*& value;
        QLabel*& classLabel;
        QLabel*& valueLabel;
    };
    void makePanel(QGroupBox* box, const QString& baseLabel2, Panel p);
    static void modeChange(QPushButton* mode, QGroupBox* classGroup, QDoubleSpinBox* value, QLabel* classLabel,
                           QLabel* valueLabel);
};

}  // namespace tvl
