// normaliser/gui/normaliser_window.h: the normaliser's main window: the source and the scaled
// panel side by side, the style and display settings, the log list and the save. Layout and
// wiring only; everything it does is in TNormaliserWindowLogic.
#pragma once

#include "normaliser/view_logic.h"

#include <QMainWindow>

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace nrm {

class ModelPanel;

class Tfrm_ovek_raduverizForm : public QMainWindow {
    Q_OBJECT
public:
    /// Creating the window loads and processes the model from the file layer's source.
    explicit Tfrm_ovek_raduverizForm(TNormaliserFiles& files, QWidget* parent = nullptr);
    ~Tfrm_ovek_raduverizForm() override;

    TNormaliserWindowLogic& logic() { return m_logic; }
    /// The outcome of the load made while the window was created.
    const FileResult& loadResult() const { return m_loadResult; }
    ModelPanel* sourcePanel() const { return m_source; }
    ModelPanel* scaledPanel() const { return m_scaled; }
    /// Whether the last save wrote both answers.
    bool saved() const { return m_saved; }

    /// Designed sizes of the two panels; the scaled model is created for the scaled one.
    static constexpr int kSourceWidth = 440, kPanelHeight = 480, kScaledWidth = 640;
    /// The window's width at start: both panels and a narrowed log list within a 1366 px screen.
    static constexpr int kFitWidth = 1340;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// The steps of building the window, in their order.
    QWidget* buildModelPanels(QWidget* parent);
    QWidget* buildSettings(QWidget* parent);
    void buildMenus();
    void placeOnScreen();
    void loadModel();
    void btn_SaveGeomModelClick();
    void refresh();
    void applyStyleRule();

    TNormaliserWindowLogic m_logic;
    FileResult m_loadResult;
    ModelPanel* m_source = nullptr;
    ModelPanel* m_scaled = nullptr;
    QGroupBox* m_rules = nullptr;     ///< the style rule's group
    QGroupBox* m_partType = nullptr;  ///< the part type's group
    QRadioButton* m_stylesDefault = nullptr;
    QRadioButton* m_stylesSemiAuto = nullptr;
    QRadioButton* m_stylesAuto = nullptr;
    QButtonGroup* m_display = nullptr;
    QCheckBox* m_autoMainAxis = nullptr;
    QListWidget* m_list = nullptr;
    std::array<QAction*, 3> m_outputActions{};  ///< by DisplayItem 0..2
    bool m_shownOnce = false;
    bool m_saved = false;
};

}  // namespace nrm
