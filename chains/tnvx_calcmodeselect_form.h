// chains/tnvx_calcmodeselect_form.h: the window of the per-operation calculation-mode settings,
// a thin view of TCalcModeSelect.
#pragma once

#include "model/tvl_calcmodeselect.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tvl {

class Tfrm_calcmodeselect : public QDialog {
    Q_OBJECT
public:
    /// `logic` is observed and outlives the window.
    explicit Tfrm_calcmodeselect(TCalcModeSelect& logic, QWidget* parent = nullptr);

    QCheckBox *cbNomFree = nullptr, *cbTolFree = nullptr, *cbZminFree = nullptr, *cbITfree = nullptr,
              *cbErrorOff = nullptr;
    QGroupBox* cgSelectOpers = nullptr;
    QTableWidget* sgSelectOpers = nullptr;
    QPushButton *bbSetCalcMode = nullptr, *bbClearCalcModeSet = nullptr, *bbSelectAllOpers = nullptr;

    /// Puts the logic's state into the controls (the operation list, boxes and grid).
    void showState();
    /// Takes the controls back into the logic.
    void takeState();

    QLabel* lbIgnore = nullptr;

    void cbZmin_or_IT_FreeClick();
    void cgSelectOpersItemClick();
    void bbClearCalcModeSetClick();
    void bbSelectAllOpersClick();
    /// The edit mask of a grid column: "9.99" for Zmin, "99" for IT.
    static QString sgSelectOpersGetEditMask(int col)
    {
        return col == 1 ? QStringLiteral("9.99") : QStringLiteral("99");
    }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    /// `SG_PrepareCanvas` and the column rule: row colours, editable columns, green titles.
    void SG_PrepareCanvas();
    TCalcModeSelect& m_logic;
    QGridLayout* m_operLayout = nullptr;
    std::vector<QCheckBox*> m_operBoxes;
    bool m_filling = false;
};

}  // namespace tvl
