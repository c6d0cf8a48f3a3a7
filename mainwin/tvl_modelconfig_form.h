// mainwin/tvl_modelconfig_form.h: the dialog of the model-configuration locks: a check group of the
// locks (the locks no action reads are hidden), a "?" with the help text, OK and cancel. It shows
// the state held by `TModelConfig`; OK takes the boxes into it and into the option, cancel and
// closing put the boxes back as they were when the dialog was shown.
#pragma once

#include "exchange/tvl_modelconfig.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tvl {

class Tfrm_ModelConfig : public QDialog {
    Q_OBJECT
public:
    Tfrm_ModelConfig(TModelConfig& locks, QWidget* parent = nullptr);

    QGroupBox* cgLockChanges;
    std::array<QCheckBox*, kModelLocks> items{};
    QLabel* stConfigHelpHint;
    QPushButton *bbOk, *bbCancel;
    /// Shows the help text (the program passes its information message).
    std::function<void(const QString&)> showHelp;

    /// `FormShow`: the boxes show the locks and their state is copied.
    void FormShow();
    /// `LoadModelConfigFromUI`: the boxes into the locks.
    void LoadModelConfigFromUI();
    void stConfigHelpHintClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TModelConfig& m_locks;
    std::array<bool, kModelLocks> m_shown{};
};

}  // namespace tvl
