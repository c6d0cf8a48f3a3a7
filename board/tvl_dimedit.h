// board/tvl_dimedit.h: the dimension edit dialog of the board ("Параметры размера"): type,
// nominal, deviations, minimum allowance, grade and sequence number of one dimension, with its
// identifier and its two base surfaces shown read-only. The dialog changes no model data: the
// board loads it, shows it modally and reads it back unless the result is Cancel (2).
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tvl {

class TKtmMessages;

/// True for an integer text above 0 (the number of an existing surface).
bool check_valid_dim_surf_ID(const std::string& surfID);
/// Item of the type group for a type code (3, 4, 5, 6, 200, 400); -1 for any other code.
int _getrgDimTypeIndex_Via_DimType(int dimType);
/// Type code of an item; -1 for no item.
int _getDimType_Via_rgDimTypeIndex(int index);
/// "L", "D", "R", "T", "C", "P"; a blank for no item.
std::string _getDimTypeLetter_Via_rgDimTypeIndex(int index);

class Ttvl_KTM_DimEditForm : public QDialog {
    Q_OBJECT
public:
    explicit Ttvl_KTM_DimEditForm(TKtmMessages& messages, QWidget* parent = nullptr);
    /// The dialog's controls.
    struct Controls {
        QWidget* pnlAlias = nullptr;
        QLineEdit* edDimID = nullptr;
        QLineEdit* edSurfNR = nullptr;
        QLineEdit* edSurfKR = nullptr;
        QLineEdit* edDimNom = nullptr;
        QLineEdit* edDimBO = nullptr;
        QLineEdit* edDimHO = nullptr;
        QLineEdit* edZmin = nullptr;
        QLineEdit* edIT = nullptr;
        QLineEdit* edSeqNo = nullptr;
        QGroupBox* rgDimType = nullptr;
        QButtonGroup* rgDimTypeButtons = nullptr;
        QWidget* pnlManage = nullptr;
        QPushButton* bbSetParams = nullptr;
        QPushButton* bbCancel = nullptr;
    };
    const Controls& ui() const { return m_ui; }

    void LoadDimParamsInEdittor(int dimType, const std::string& sDimID, const std::string& sNR, const std::string& sKR,
                                const std::string& sNOM, const std::string& sBO, const std::string& sHO,
                                const std::string& sZmin, const std::string& sIT, const std::string& sSeqNO,
                                bool FirstTimeEdit);
    void UnLoadDimParamsFromEdittor(int& dimType, std::string& sDimID, std::string& sNR, std::string& sKR,
                                    std::string& sNOM, std::string& sBO, std::string& sHO, std::string& sZmin,
                                    std::string& sIT, std::string& sSeqNO) const;
    /// The type letter of the selected item.
    std::string _getDimTypeFrom_rgDimType() const;
    int selectedTypeIndex() const;

    // --- handlers ---------------------------------------------------------------------------
    void rgDimTypeClick();
    void bbSetParamsClick();

    /// Refuses to close while the set button holds the refusal (4), except for Cancel (2).
    void done(int r) override;
    /// Esc and the close box answer Cancel (2).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    Controls m_ui;
    std::int32_t Good_surfID_color = 0xFFFF00;
    std::int32_t Bad_surfID_color = 0x00FFFF;
    /// The set button's modal result; 4 after a press without a type, 6 otherwise.
    int bbSetParamsModalResult = 6;
    void selectTypeIndex(int index);
    TKtmMessages& m_messages;
};

}  // namespace tvl
