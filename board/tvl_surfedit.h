// board/tvl_surfedit.h: the surface edit dialog of the board ("Параметры поверхности"): number,
// type, direction, accuracy grade and minimum allowance of one surface of an operation sketch.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QButtonGroup;
class QLineEdit;
class QGroupBox;

namespace tvl {

/// Surface types of the type group, by item position.
inline constexpr std::array<int, 6> _rgArr = {1, 6, 7, 2, 4, 199};

/// The values the board loads and reads back.
struct TSurfEditValues {
    std::string sID;
    int iSurfType = 0, iSurfDir = 0, et_IT = 0;
    float et_Zmin = 0;
};

/// The dialog's rules without a window: the chosen items and the enabled state of both groups.
class TSurfEditLogic {
public:
    std::function<void(const std::string&)> errorMessage;  ///< TNVX_ErrorMessage
    std::function<void(const std::string&)> showMessage;   ///< ShowMessage

    std::string edSurfID, edIT, edZmin;
    int typeIndex = 0;  ///< the first item is chosen when the form is created
    bool typeEnabled = true;
    int dirIndex = -1;
    bool dirEnabled = true;

    int _SetSurfType_To_SurfEditForm(int iSurfType);
    int _GetSurfType_Via_SurfEditForm();
    int _SetSurfDir_To_SurfEditForm(int iSurfDir);
    int _GetSurfDir_Via_SurfEditForm() const;
    void LoadSurf_To_EditForm(const TSurfEditValues& v);
    TSurfEditValues DownLoadSurf_From_EditForm();
};

/// The key filter of the Zmin edit: "," and the Russian layout's "б" and "ю" become "."; signs,
/// the point, digits and backspace pass; anything else gives an empty key (refused).
std::string Digits_and_Dot_Comma_UTF8CharsOnly(const std::string& utf8Key);

class TTvl_KTM_SurfEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTvl_KTM_SurfEditForm(QWidget* parent = nullptr);
    /// The dialog's controls.
    struct Controls {
        QLineEdit* edSurfID = nullptr;
        QLineEdit* edIT = nullptr;
        QLineEdit* edZmin = nullptr;
        QGroupBox* rgSurfType = nullptr;
        QGroupBox* rgSurfDir = nullptr;
        QButtonGroup* typeButtons = nullptr;
        QButtonGroup* dirButtons = nullptr;
    };
    const Controls& ui() const { return m_ui; }
    void LoadSurf_To_EditForm(const TSurfEditValues& v);
    TSurfEditValues DownLoadSurf_From_EditForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Controls m_ui;
    TSurfEditLogic logic;
    void showLogic();
    void readControls();
};

}  // namespace tvl
