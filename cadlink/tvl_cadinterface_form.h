// cadlink/tvl_cadinterface_form.h: the windows "Передача модели в CAD-систему", "Список операций
// для экспорта в CAD" and "Перенос CAD-файлов проекта": thin widgets over TCADinterface.
#pragma once

#include "cadlink/tvl_cadinterface.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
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
    QPushButton* sbDWTselect = nullptr;      ///< "..." : choose the project template
    QPushButton* spDWTcopyToOper = nullptr;  ///< copy the project template over the selected drawing
    /// The template file dialog (tests replace it): the chosen file or empty.
    std::function<QString(const QString& filter)> chooseTemplateFile;
    QPushButton* bb3DopenSCADload = nullptr;
    QSpinBox* SE_maxDWGbak = nullptr;
    QCheckBox* CbUseProjectDWT = nullptr;
    QLabel* lbDWGname = nullptr;
    QLabel* lbDWGfileInfo = nullptr;
    QLabel* lbDWTfile = nullptr;

    /// The label actions: a double click on the drawing's name deletes the drawing, on the
    /// template's name opens the template in the CAD (each after the user's Yes).
    void lbDWGnameDblClick();
    void lbDWTfileDblClick();
    void sbDWTselectClick();
    void spDWTcopyToOperClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reloadKeepingSelection();
    void _setExportControlsEnables(int rbIndex);
    void Change_maxBak();
    TCADinterface& m_logic;
};

/// The batch picker: ticks per entry; false when cancelled.
bool INIT_LIST_OPRES(QWidget* parent, const std::vector<std::string>& LIST_OPERS, std::vector<int>& LIST_OPRES_IND);

/// The window "Перенос CAD-файлов проекта": the drawings (and the template) that go with a project
/// saved under a new name, each ticked, between the labels of the old and the new folder.
class Tfrm_CopyProjectCADfiles : public QDialog {
    Q_OBJECT
public:
    Tfrm_CopyProjectCADfiles(const TProjectCADfilesChoice& choice, QWidget* parent = nullptr);
    QGroupBox* cgCADfiles = nullptr;  ///< "CAD-файлы, ассоциированные с проектом"
    std::vector<QCheckBox*> items;
    QLabel* lbFrom = nullptr;
    QLabel* lbTo = nullptr;
    QPushButton* bbYes = nullptr;     ///< "&Да": mrYes
    QPushButton* bbNo = nullptr;      ///< "&Нет": mrNo
    QPushButton* bbCancel = nullptr;  ///< "Отмена": mrCancel
    /// The columns of the check group: the longer folder caption over the longest entry, at least 2.
    int columns() const { return m_columns; }

private:
    int m_columns = 2;
};

/// Shows the window modally; the user's ticks go back into `choice`. mrYes, mrNo, or mrCancel
/// (also when the window is closed otherwise).
int ShowCopyProjectCADfiles(QWidget* parent, TProjectCADfilesChoice& choice);

}  // namespace tvl::cad
