// cadlink/tvl_cadinterface_form.h: the windows "Передача модели в CAD-систему" and "Список операций
// для экспорта в CAD": thin widgets over TCADinterface.
#pragma once

#include "cadlink/tvl_cadinterface.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tvl::cad {

class Tfrm_CADinterface : public QDialog {
    Q_OBJECT
public:
    Tfrm_CADinterface(TCADinterface& logic, QWidget* parent = nullptr);
    /// Fills the operation list from the logic's entries and selects the first.
    void LoadOperationList();
    void UpdateImage_on_Panel_Import_ExportToCAD();
    /// Bound to "Сброс модели": deletes the exchange files of the last run.
    std::function<void()> clearModel;
    /// Bound to "Вызов OpenSCAD": the main window's OpenSCAD command.
    std::function<void()> openSCAD;

    QListWidget* RGOperations = nullptr;
    QButtonGroup* RGExportMode = nullptr;
    QPushButton* BExportToCAD = nullptr;
    QPushButton* bb3DopenSCADload = nullptr;
    QSpinBox* SE_maxDWGbak = nullptr;
    QCheckBox* CbUseProjectDWT = nullptr;
    QLabel* lbDWGname = nullptr;
    QLabel* lbDWGfileInfo = nullptr;
    QLabel* lbDWTfile = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _setExportControlsEnables(int rbIndex);
    void Change_maxBak();
    TCADinterface& m_logic;
};

/// The batch picker: ticks per entry; false when cancelled.
bool INIT_LIST_OPRES(QWidget* parent, const std::vector<std::string>& LIST_OPERS, std::vector<int>& LIST_OPRES_IND);

}  // namespace tvl::cad
