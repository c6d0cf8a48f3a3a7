// exchange/tvl_config_form.h: the settings dialog `Tfrm_config`: thin widgets over
// TConfigDialogModel (exchange/tvl_config.h), which holds the logic and the state. The owner
// creates it once, calls FormCreate through `model()`, and shows it modally (`exec`); the dialog
// owns the autosave timer.
#pragma once

#include "exchange/tvl_config.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace tvl {

class Tfrm_config : public QDialog {
    Q_OBJECT
public:
    Tfrm_config(TEnvironmentRegistry& env, TConfigPorts ports, QWidget* parent = nullptr);
    TConfigDialogModel& model() { return m_model; }
    /// `FormCreate` of the model, and the timer set from it.
    void FormCreate();
    QTimer* timer() const { return m_timer; }

    // widgets by their names, for the owner and for tests
    std::array<QLineEdit*, 3> folderEdits{}, folderRegEdits{};
    std::array<QToolButton*, 3> folderButtons{};
    std::array<QRadioButton*, 2> rbOfficeses{};
    std::array<QCheckBox*, 2> cgUserInterface{};
    QLabel* stSaveRegMsg = nullptr;
    QLabel* lbSystemOffice = nullptr;
    QPushButton* bbChangeIconsSize = nullptr;
    QPushButton* bbYes = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void toWidgets();
    void fromWidgets();
    void chooseFolder(int row);
    void applyTimer();

    TConfigDialogModel m_model;
    QTimer* m_timer = nullptr;
};

}  // namespace tvl
