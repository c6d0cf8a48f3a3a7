// mainwin/tvl_modelconfig_form.cpp: the dialog of the model-configuration locks.
#include "mainwin/tvl_modelconfig_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "servicebase/tvl_qstr.h"

namespace tvl {

// Builds a dialog with one check box per model lock and moves state between the boxes and a
// TModelConfig held by reference, which must outlive the dialog. Each showing runs FormShow, which
// fills the boxes, opens an edit on the locks and keeps a snapshot of the ticks. Both buttons
// close through done, where a result other than 1 restores the snapshot and cancels the edit;
// writing the ticks into the locks is the separate step LoadModelConfigFromUI.
Tfrm_ModelConfig::Tfrm_ModelConfig(TModelConfig& locks, QWidget* parent) : QDialog(parent), m_locks(locks)
{
    setObjectName(QStringLiteral("frm_ModelConfig"));
    setWindowTitle(q(ModelConfigCaption));
    auto* lay = new QVBoxLayout(this);
    cgLockChanges = new QGroupBox(q(ModelConfigGroupCaption), this);
    cgLockChanges->setObjectName(QStringLiteral("cgLockChanges"));
    auto* gl = new QVBoxLayout(cgLockChanges);
    for (int i = 0; i < kModelLocks; ++i) {
        auto* b = new QCheckBox(q(ModelLockCaptions[std::size_t(i)]), cgLockChanges);
        b->setObjectName(q(ModelLockNames[std::size_t(i)]));
        // The locks no action reads are always on: their items are disabled and hidden.
        b->setEnabled(TModelConfig::enabled(i));
        // A hidden box still keeps its place in items, so index i means the same lock in every
        // loop here.
        b->setVisible(TModelConfig::enabled(i));
        b->setChecked(false);
        gl->addWidget(b);
        items[std::size_t(i)] = b;
    }
    lay->addWidget(cgLockChanges);
    auto* buttons = new QHBoxLayout;
    stConfigHelpHint = new QLabel(QStringLiteral("?"), this);
    stConfigHelpHint->setToolTip(q(ModelConfigHelpText));
    stConfigHelpHint->setCursor(Qt::PointingHandCursor);
    stConfigHelpHint->installEventFilter(this);
    buttons->addWidget(stConfigHelpHint);
    buttons->addStretch();
    bbOk = new QPushButton(QStringLiteral("&ОК"), this);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    lay->addLayout(buttons);
    // OK must give 1, the only result done accepts; cancel gives 2, while Esc gives QDialog's 0,
    // and both take the restoring branch.
    connect(bbOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void Tfrm_ModelConfig::FormShow()
{
    for (int i = 0; i < kModelLocks; ++i) items[std::size_t(i)]->setChecked(m_locks.checked(i));
    // The edit begins after the boxes are filled and is closed by cancelEdit when the dialog is
    // not accepted.
    m_locks.beginEdit();
    for (int i = 0; i < kModelLocks; ++i) m_shown[std::size_t(i)] = items[std::size_t(i)]->isChecked();
}

void Tfrm_ModelConfig::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void Tfrm_ModelConfig::LoadModelConfigFromUI()
{
    for (int i = 0; i < kModelLocks; ++i) m_locks.setChecked(i, items[std::size_t(i)]->isChecked());
}

void Tfrm_ModelConfig::done(int r)
{
    // `FormClose`: anything but OK puts the boxes back as they were shown.
    if (r != 1) {
        for (int i = 0; i < kModelLocks; ++i) items[std::size_t(i)]->setChecked(m_shown[std::size_t(i)]);
        m_locks.cancelEdit();
    }
    QDialog::done(r);
}

void Tfrm_ModelConfig::stConfigHelpHintClick()
{
    if (showHelp) showHelp(q(ModelConfigHelpText));
}

bool Tfrm_ModelConfig::eventFilter(QObject* o, QEvent* e)
{
    // QLabel has no click signal, so the release of a mouse button over the hint stands for one
    // and is consumed here.
    if (o == stConfigHelpHint && e->type() == QEvent::MouseButtonRelease) {
        stConfigHelpHintClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace tvl
