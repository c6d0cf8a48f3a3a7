// exchange/tvl_trans_ttp_dialog.cpp: the transfer dialog of the technology import.
#include "exchange/tvl_trans_ttp_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvl {

// Asks a yes-or-no question with a choice of two transfer modes and turns the way the dialog
// closed into one TTPTransferChoice. The constructor builds the widgets and ties the two buttons
// to accept and reject. choice() then reads the dialog result and the radio buttons, so it has a
// meaning only after exec() has returned, the order askTransTTP keeps.
Ttvl_TransTTP_dialog::Ttvl_TransTTP_dialog(const QString& caption, const QString& question, const QStringList& choices,
                                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);

    lbQuestion = new QLabel(question, this);
    lbQuestion->setWordWrap(true);
    layout->addWidget(lbQuestion);

    rgTransMode = new QGroupBox(QStringLiteral("Режимы переноса данных"), this);
    auto* groupLayout = new QVBoxLayout(rgTransMode);
    for (std::size_t i = 0; i < rbModes.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        // A list shorter than the two modes leaves the button without text instead of reading past
        // its end.
        rbModes[i] = new QRadioButton(index < choices.size() ? choices[index] : QString(), rgTransMode);
        groupLayout->addWidget(rbModes[i]);
    }
    rbModes[1]->setChecked(true);
    layout->addWidget(rgTransMode);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbYes = new QPushButton(QStringLiteral("&Да"), this);
    bbNo = new QPushButton(QStringLiteral("&Нет"), this);
    bbYes->setDefault(true);
    buttons->addWidget(bbYes);
    buttons->addWidget(bbNo);
    layout->addLayout(buttons);

    connect(bbYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbNo, &QPushButton::clicked, this, &QDialog::reject);
}

TTPTransferChoice Ttvl_TransTTP_dialog::choice() const
{
    // The result is tested before the buttons because mode 1 is checked from the start: a declined
    // dialog would otherwise answer structureOnly.
    if (result() != QDialog::Accepted) return TTPTransferChoice::no;
    if (rbModes[0]->isChecked()) return TTPTransferChoice::everything;
    if (rbModes[1]->isChecked()) return TTPTransferChoice::structureOnly;
    return TTPTransferChoice::no;
}

TTPTransferChoice askTransTTP(QWidget* parent, const QString& caption, const QString& question,
                              const QStringList& choices)
{
    Ttvl_TransTTP_dialog dialog(caption, question, choices, parent);
    dialog.exec();
    return dialog.choice();
}

}  // namespace tvl
