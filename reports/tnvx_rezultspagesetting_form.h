// reports/tnvx_rezultspagesetting_form.h: the page-setting form: eight layout sketches and the paper size.
#pragma once

#include "reports/tnvx_imagelistmanage.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultsdiff.h"
#include "reports/tnvx_rezultspagesetting.h"

#include <QDialog>
#include <QStringList>
#include <QTextDocument>

#include <functional>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace tvl::reports {
class Tfrm_RezultsPageSetting : public QDialog {
    Q_OBJECT
public:
    Tfrm_RezultsPageSetting(TRezultsPageSetting& layout, QWidget* parent = nullptr);
    /// Colours the panel of the current layout and states it in the label; false for an
    /// orientation that is neither portrait nor landscape.
    bool RefreshPageSettingFormData();
    QToolButton* GetPanelViaTag(int tag) const;
    QButtonGroup* rgA4_A3() const { return m_rgA4_A3; }
    QLabel* label() const { return Label1; }

private:
    TRezultsPageSetting& m_layout;
    std::map<int, QToolButton*> m_panels;
    QButtonGroup* m_rgA4_A3;
    QLabel* Label1;
    QWidget* pA4_Portrait = nullptr;   ///< the portrait sketches
    QWidget* pA4_LandScape = nullptr;  ///< the landscape sketches
};

}  // namespace tvl::reports
