// board/tvl_ktm_makedims.h: the make-dimensions dialog of the board: the logic that collects new
// dimensions between chosen surfaces of one operation sketch (headless), and its thin window.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tvl {

/// One cell of a technology-table row: its grid column (-10000 = no column) and text.
// One parameter of a dimension in the make-dimensions dialog (named apart from the grid's
// `TColValue`, whose column defaults to 0: both live in one program).
struct TKtmColValue {
    int col = -10000;
    std::string value;
};
using TKtmRowValues = std::vector<TKtmColValue>;

constexpr int _OPER = 0, _NR = 1, _KR = 2, _Nom = 3, _BO = 4, _HO = 5, _Zmin = 6, _IT = 7, _TYPE = 8,
              _Dim_Param_List_Size_ = 9;

struct TOneDimValue {
    int cgItemIndex = 0;
    int dimUnicIndex = 0;
    TKtmRowValues OneDimValue;
    std::string DimSeqNo;
};

/// The values of one dimension as the board's dimension editor takes and gives them.
struct TDimEditValues {
    int dimType = -1;
    std::string sDimID, sNR, sKR, sNOM, sBO, sHO, sZmin, sIT, sSeqNO;
};

/// The rules of the dialog. The window forwards clicks and shows the state.
class TMakeDimsLogic {
public:
    /// The board's dimension editor, shown modally on the values; answers the edited values.
    std::function<TDimEditValues(const TDimEditValues&)> editDimension;
    /// TNVX_ErrorMessage.
    std::function<void(const std::string&)> errorMessage;

    std::string CurrOperID;
    std::vector<int> SurfDirs;
    std::vector<std::string> surfs;  ///< items of both surface groups
    std::vector<bool> krEnabled;     ///< enabled items of the machined group
    int nrIndex = -1, krIndex = -1;
    std::string lbSurfNR = "0", lbSurfKR = "0";
    bool askDimParams = false;
    std::string edOperZmin, edOperIT;
    struct Entry {
        std::string text;
        bool checked = true;
    };
    std::vector<Entry> cgSelectedDims;
    int _unic_Dim_index = -1;
    std::vector<TOneDimValue> NewDimsValues;

    void ClearNewDimsArray(const std::string& operID);
    void SetSurfsForMakeDims(const std::vector<std::string>& surfs, const std::vector<int>& dirs);
    void SetOper_Zmin_IT(const std::string& soperZmin, const std::string& soperIT);
    bool GetOneDimValuesFromArray(int ind, TDimEditValues& out) const;
    bool SetOneDimValuesToArray(int ind, const TDimEditValues& v);
    /// Enables the machined surfaces of the start surface's direction, the start surface excluded.
    void ChangeSurfRGstatus(int surfInd);
    void clickSurfNR(int i);
    void clickSurfKR(int i);
    /// "Проставить размер". False when nothing was added.
    bool bbMakeDimClick();
};

/// The window: radio groups of surfaces, the list of dimensions made, the two edits.
class Ttvl_KTMMakeDimsForm : public QDialog {
    Q_OBJECT
public:
    explicit Ttvl_KTMMakeDimsForm(QWidget* parent = nullptr);
    /// Brings the controls in line with the logic (after the board loaded it).
    void refresh();

    /// The dialog's controls.
    struct Controls {
        QGroupBox* rgSurfNR = nullptr;
        QGroupBox* rgSurfKR = nullptr;
        QButtonGroup* nrButtons = nullptr;
        QButtonGroup* krButtons = nullptr;
        QLabel* lbSurfNR = nullptr;
        QLabel* lbSurfKR = nullptr;
        QCheckBox* cbAskDimParams = nullptr;
        QListWidget* cgSelectedDims = nullptr;
        QLineEdit* edOperZmin = nullptr;
        QLineEdit* edOperIT = nullptr;
    };
    const Controls& ui() const { return m_ui; }
    /// What the dialog proposes and which proposals are chosen.
    TMakeDimsLogic& logic() { return m_logic; }
    const TMakeDimsLogic& logic() const { return m_logic; }

private:
    void syncFromControls();
    Controls m_ui;
    TMakeDimsLogic m_logic;
};

}  // namespace tvl
