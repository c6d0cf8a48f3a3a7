// exchange/tvl_trans_ttp_dialog.h: the transfer dialog of the technology import: a question, a
// group of the two transfer modes (the second preselected) and the Yes and No buttons. Thin over
// ImportTTPformDimsolv (exchange/tvl_ttp_classic.h), whose `ask` port askTransTTP fills.
#pragma once

#include "exchange/tvl_ttp_classic.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvl {

class Ttvl_TransTTP_dialog : public QDialog {
    Q_OBJECT
public:
    /// `choices` holds the two mode texts.
    Ttvl_TransTTP_dialog(const QString& caption, const QString& question, const QStringList& choices,
                         QWidget* parent = nullptr);
    /// The answer after the dialog closed: no on No or Escape, else the selected mode.
    TTPTransferChoice choice() const;

    // widgets by their names, for the owner and for tests
    QLabel* lbQuestion = nullptr;
    QGroupBox* rgTransMode = nullptr;
    std::array<QRadioButton*, 2> rbModes{};
    QPushButton* bbYes = nullptr;
    QPushButton* bbNo = nullptr;
};

/// The `ask` port of TTPImportContext: shows the dialog modally over `parent`.
TTPTransferChoice askTransTTP(QWidget* parent, const QString& caption, const QString& question,
                              const QStringList& choices);

}  // namespace tvl
