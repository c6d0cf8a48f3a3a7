// cadlink/tvl_cadlink_forms.h: the windows "Конфигурация CAD-системы", "Загрузка технологии из
// CAD-системы" and the stage-template editor: thin widgets over the CAD choice, the CAD update
// file readers and the template editor logic.
#pragma once

#include "cadlink/tvl_cadselect.h"
#include "cadlink/tvl_ettemplate_editor.h"
#include "cadlink/tvl_load_expcad_file.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace tvl::cad {

class Tfrm_cadselect : public QDialog {
    Q_OBJECT
public:
    Tfrm_cadselect(TCadSelect& cad, QWidget* parent = nullptr);
    void UpDateAllCADselectForm();
    /// The test start of the linked CAD (no drawing, no arguments).
    std::function<void()> testStart;
    /// Refresh of the export window's picture after the TAVRIK button.
    std::function<void()> refreshExportPicture;
    /// Storing the OpenSCAD path in the settings.
    std::function<void(const std::string&)> storeOpenSCAD;

    QLabel* CADfileName = nullptr;
    QLabel* CADsysemBrandName = nullptr;
    QLabel* ImCAD = nullptr;              ///< the picture of the linked CAD
    QPlainTextEdit* mAutoLISP = nullptr;  ///< instructions for the DWG-based CAD programs
    QPushButton* BBtnOKselectTAVRIK = nullptr;
    QPushButton* BTestExecCADsystem = nullptr;
    QPushButton* BBtnResetselectCAD = nullptr;
    QPushButton* BBtnOK_OpenSCAD = nullptr;
    QSpinBox* seScaleOpenSCAD = nullptr;

    void BtnSelectCADClick();
    void BBtnOKselectTAVRIKClick();
    void BBtnOK_OpenSCADClick();
    void BBtnResetselectCADClick();

private:
    TCadSelect& m_cad;
    QString baseOpenSCADHint;
};

class Tload_expCAD_file : public QDialog {
    Q_OBJECT
public:
    explicit Tload_expCAD_file(QWidget* parent = nullptr);
    /// Lists the labels of the file in the check group.
    void Set_TargetGrid_and_expCAD_fileName(TStringGridModel* grid, const std::string& fileName,
                                            const TErrorSink& error = {});
    /// The chosen labels (ticks the boxes when "Все операции" is ticked).
    std::vector<std::string> Get_Select_Load_expCAD_operations();
    /// Loads the chosen labels into the target grid.
    void bbLoad_expCADClick(TTechGridOps& ops, const TErrorSink& error = {});
    /// Takes the loaded labels out of the file.
    void Clear_expCAD_fileName(const TErrorSink& error = {});

    std::vector<QCheckBox*> cgLoad_expCAD;  ///< [0] is "Все операции"
    std::vector<std::string> lstOpers, operList;
    std::string expCADfileName;
    TStringGridModel* targetGridTable = nullptr;

private:
    QVBoxLayout* m_boxLayout = nullptr;
};

class Tfrm_ETtemplate : public QDialog {
    Q_OBJECT
public:
    Tfrm_ETtemplate(TETTemplateEditor& editor, QWidget* parent = nullptr);
    QTableWidget* GETP = nullptr;
    QComboBox* cmbETPLIBRARY = nullptr;
    QLabel* lblETPTABLENAME = nullptr;
    /// Puts the editor's grid into the table widget.
    void ShowGrid();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TETTemplateEditor& m_ed;
    bool m_filling = false;
};

}  // namespace tvl::cad
