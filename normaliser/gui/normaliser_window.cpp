// normaliser/gui/normaliser_window.cpp: layout and wiring of the normaliser window.
#include "normaliser/gui/normaliser_window.h"

#include "normaliser/gui/model_panel.h"
#include "drafting/tvl_screen_fit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QActionGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include <iostream>

namespace nrm {

namespace {
// Builds the normaliser's main window and connects its controls to the window logic, which holds
// the model and does the work. The constructor creates the panels, settings and menus in turn,
// then loads the model; the first show passes on the real panel sizes and zooms both views.
// Settings changes go from a radio button, check box or menu action into the logic and end in a
// repaint. Where a menu entry doubles a radio button, it checks that button, so both ways run
// through one handler. The save button, the menu entry and OK share one save, which closes the
// window when it succeeds.
QRadioButton* radio(QGroupBox* box, const char* name, const QString& text)
{
    auto* b = new QRadioButton(text, box);
    b->setObjectName(name);
    box->layout()->addWidget(b);
    return b;
}
// The layout made here belongs to the box and is the one radio() adds to; without it,
// box->layout() would be null there.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, int width)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    g->setFixedWidth(width);
    new QVBoxLayout(g);
    return g;
}
}  // namespace

// The order matters. The settings and menu handlers use the panels, placeOnScreen() needs the
// filled menu bar for its height, and loadModel() fills m_list, so it comes last. A failed load
// does not stop construction: the caller has to look at loadResult() before showing the window.
Tfrm_ovek_raduverizForm::Tfrm_ovek_raduverizForm(TNormaliserFiles& files, QWidget* parent)
    : QMainWindow(parent), m_logic(files)
{
    setObjectName("frm_ovek_raduverizForm");
    setWindowTitle("frm_ovek_raduverizForm");
    // Set before loadModel(), so that messages logged during the load reach standard error too.
    m_logic.DebugLog = [](const std::string& s) { std::cerr << s << '\n'; };

    auto* central = new QWidget(this);
    auto* top = new QHBoxLayout(central);
    top->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = new QWidget(central);
    panel1->setObjectName("Panel1");
    auto* p1 = new QVBoxLayout(panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addWidget(buildModelPanels(panel1), 1);
    p1->addWidget(buildSettings(panel1));
    m_list = new QListWidget(central);
    m_list->setObjectName("ListBox1");
    // The log list gives way first, so the window fits a 1366x768 screen.
    m_list->setMinimumWidth(200);
    m_list->setMaximumWidth(550);
    top->addWidget(panel1, 1);
    top->addWidget(m_list);
    setCentralWidget(central);

    buildMenus();
    // The logic gives a point in the scaled panel's own coordinates, while QCursor::setPos wants
    // screen coordinates.
    m_logic.PutCursor = [this](int x, int y) { QCursor::setPos(m_scaled->mapToGlobal(QPoint(x, y))); };
    placeOnScreen();
    loadModel();
}

QWidget* Tfrm_ovek_raduverizForm::buildModelPanels(QWidget* parent)
{
    // The source and the scaled model side by side, each with its zoom-all button below it.
    auto* view = new QWidget(parent);
    view->setObjectName("Panel_View");
    auto* pv = new QVBoxLayout(view);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* panels = new QHBoxLayout;
    m_source = new ModelPanel(m_logic, false, view);
    m_source->setObjectName("pnl_SourcePlato");
    m_source->setFixedWidth(kSourceWidth);
    m_source->setMinimumHeight(kPanelHeight);
    m_scaled = new ModelPanel(m_logic, true, view);
    m_scaled->setObjectName("pnl_Scaled_GeomModel");
    m_scaled->setMinimumSize(kScaledWidth, kPanelHeight);
    panels->addWidget(m_source);
    panels->addWidget(m_scaled, 1);
    pv->addLayout(panels, 1);

    auto* panel2 = new QWidget(view);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(34);
    auto* p2 = new QHBoxLayout(panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    auto* panel3 = new QWidget(panel2);
    panel3->setObjectName("Panel3");
    // As wide as the source panel, so the second zoom button starts about where the scaled panel
    // does.
    panel3->setFixedWidth(kSourceWidth);
    auto* zoomSource = new QPushButton("[<->]", panel3);
    zoomSource->setObjectName("btn_Zoom_All_Source");
    zoomSource->setGeometry(0, 2, 54, 30);
    auto* panel4 = new QWidget(panel2);
    panel4->setObjectName("Panel4");
    auto* zoomOutput = new QPushButton("[<->]", panel4);
    zoomOutput->setObjectName("btn_Zoom_All_Output");
    zoomOutput->setGeometry(0, 2, 46, 30);
    p2->addWidget(panel3);
    p2->addWidget(panel4, 1);
    pv->addWidget(panel2);

    connect(zoomSource, &QPushButton::clicked, this, [this]() {
        m_logic.btn_Zoom_All_SourceClick();
        m_source->update();
    });
    connect(zoomOutput, &QPushButton::clicked, this, [this]() {
        m_logic.btn_Zoom_All_OutputClick();
        m_scaled->update();
    });
    for (ModelPanel* p : {m_source, m_scaled}) {
        connect(p, &ModelPanel::changed, this, &Tfrm_ovek_raduverizForm::refresh);
    }
    return view;
}

// The default choices are set before any signal is connected, so no handler runs while the window
// is still being built. A new default therefore has to be passed to the logic by hand, as is done
// for Display.
QWidget* Tfrm_ovek_raduverizForm::buildSettings(QWidget* parent)
{
    // The style rule, the part type, the output display, the main-axis switch and the save.
    auto* settings = new QWidget(parent);
    settings->setObjectName("Panel_Settings");
    settings->setFixedHeight(162);
    auto* ps = new QHBoxLayout(settings);
    ps->setContentsMargins(0, 0, 0, 0);
    m_rules = group(settings, "RG_StyleDeterminationRules", "Surface styles determination rules", 286);
    m_stylesDefault = radio(m_rules, "RB_StylesDefault", "Default styles");
    m_stylesSemiAuto = radio(m_rules, "RB_StylesSemiAuto", "Semi auto styles");
    m_stylesAuto = radio(m_rules, "RB_StylesAuto", "Auto styles");
    m_stylesAuto->setChecked(true);
    m_partType = group(settings, "RG_PartType", "Part type", 278);
    radio(m_partType, "RB_Rotary", "Rotary");
    radio(m_partType, "RB_Housing", "Housing");
    QRadioButton* partAuto = radio(m_partType, "RB_PartAuto", "Auto");
    partAuto->setChecked(true);
    QGroupBox* display = group(settings, "RG_Surf_Disp_Settings", "Output display", 278);
    m_display = new QButtonGroup(display);
    const char* items[] = {"ID and types", "ID only", "None"};
    // The button ids are the DisplayItem values 0 to 2. The handler casts the id back to the enum,
    // so this list must keep the order of the enum.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(items[k], display);
        display->layout()->addWidget(b);
        m_display->addButton(b, k);
    }
    m_display->button(int(DisplayItem::None))->setChecked(true);
    // The toggle handler is not connected yet, so checking the button above has not set this.
    m_logic.Display = DisplayItem::None;
    m_autoMainAxis = new QCheckBox("Auto main axis", settings);
    m_autoMainAxis->setObjectName("cb_AutoMainAxis");
    auto* saveButton = new QPushButton("btn_SaveGeomModel", settings);
    saveButton->setObjectName("btn_SaveGeomModel");
    auto* okBox = new QDialogButtonBox(QDialogButtonBox::Ok, settings);
    okBox->setObjectName("BitBtn1");
    okBox->button(QDialogButtonBox::Ok)->setDefault(true);
    ps->addWidget(m_rules);
    ps->addWidget(m_partType);
    ps->addWidget(display);
    auto* right = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addWidget(m_autoMainAxis);
    row->addWidget(saveButton);
    row->addStretch(1);
    right->addLayout(row);
    right->addStretch(1);
    right->addWidget(okBox, 0, Qt::AlignRight | Qt::AlignBottom);
    ps->addLayout(right, 1);

    for (QRadioButton* b : {m_stylesDefault, m_stylesSemiAuto, m_stylesAuto}) {
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, the old one off and the new one on. Only
            // the second signal counts; otherwise the rule would be applied twice.
            if (on) applyStyleRule();
        });
    }
    connect(partAuto, &QRadioButton::toggled, this, [this]() { m_scaled->update(); });
    connect(m_display, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) return;
        m_logic.Display = DisplayItem(id);
        // The menu action follows the radio button. Its slot stays null until buildMenus() fills
        // it, hence the check. setChecked() does not emit triggered, so the action does not call
        // back into this handler.
        if (id >= 0 && id < int(m_outputActions.size()) && m_outputActions[std::size_t(id)])
            m_outputActions[std::size_t(id)]->setChecked(true);
        refresh();
    });
    connect(m_autoMainAxis, &QCheckBox::toggled, this, [this](bool on) {
        m_logic.cb_AutoMainAxisChange(on);
        m_scaled->update();
    });
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_ovek_raduverizForm::btn_SaveGeomModelClick);
    connect(okBox, &QDialogButtonBox::accepted, this, &Tfrm_ovek_raduverizForm::btn_SaveGeomModelClick);
    return settings;
}

void Tfrm_ovek_raduverizForm::buildMenus()
{
    QMenu* fileMenu = menuBar()->addMenu("Файл");
    QAction* open = fileMenu->addAction("Открыть");
    QAction* save = fileMenu->addAction("Сохранить");
    save->setObjectName("MenuItemSave");
    connect(save, &QAction::triggered, this, &Tfrm_ovek_raduverizForm::btn_SaveGeomModelClick);
    connect(open, &QAction::triggered, this, [this]() {
        // The chosen name is not used: the window works on the file it was started with.
        QFileDialog::getOpenFileName(this);
    });
    // The action list of the window: the settings reachable from the menu as well as from the
    // controls below the panels.
    auto* actions = new QObject(this);
    actions->setObjectName("ActionList1");
    // The actions belong to the ActionList1 object and are freed with it, and so with the window.
    auto action = [actions](const char* name, const QString& text) {
        auto* a = new QAction(text, actions);
        a->setObjectName(name);
        return a;
    };
    QAction* styles = action("Action_Change_Surf_Styles_Determ_Rules", "Правило стилей поверхностей");
    QAction* partTypeNext = action("Action_Part_Type", "Тип детали");
    QAction* surfDisp = action("Action_Surf_Disp_Settings", "Поверхности");
    struct DisplayAction {
        const char* name;
        const char* text;
        DisplayItem item;
        bool source;
    };
    const DisplayAction displayActions[] = {
        {"Action_Output_Disp_SID_and_SType", "Результат: номер и тип", DisplayItem::IdAndTypes, false},
        {"Action_Output_Disp_SID", "Результат: номер", DisplayItem::IdOnly, false},
        {"Action_Output_Disp_none", "Результат: без подписей", DisplayItem::None, false},
        {"Action_Source_Disp_SID_and_SType", "Исходный: номер и тип", DisplayItem::IdAndTypes, true},
        {"Action_Source_Disp_SID", "Исходный: номер", DisplayItem::IdOnly, true},
        {"Action_Source_Disp_none", "Исходный: без подписей", DisplayItem::None, true},
    };
    auto* surfMenu = new QMenu(this);
    auto* outputGroup = new QActionGroup(this);
    auto* sourceGroup = new QActionGroup(this);
    for (const DisplayAction& d : displayActions) {
        QAction* a = action(d.name, QString::fromUtf8(d.text));
        a->setCheckable(true);
        (d.source ? sourceGroup : outputGroup)->addAction(a);
        // Each of the two exclusive groups has exactly one entry for None, so each starts with one
        // checked action.
        a->setChecked(d.item == DisplayItem::None);
        surfMenu->addAction(a);
        // Copied for the lambdas below: d refers to a local array that is gone once buildMenus()
        // returns, long before an action is triggered.
        const DisplayItem item = d.item;
        if (d.source) {
            connect(a, &QAction::triggered, this, [this, item] {
                m_logic.SourceDisplay = item;
                refresh();
            });
        } else {
            m_outputActions[std::size_t(item)] = a;
            // Checking the radio button leads to the idToggled handler, which sets Display and
            // repaints. Choosing the item already in force toggles nothing and so does nothing.
            connect(a, &QAction::triggered, this, [this, item] { m_display->button(int(item))->setChecked(true); });
        }
        // Compared as std::string, since two char pointers would be compared by address. The
        // separator falls between the output entries and the source entries.
        if (d.name == std::string("Action_Output_Disp_none")) surfMenu->addSeparator();
    }
    surfDisp->setMenu(surfMenu);
    QMenu* settingsMenu = menuBar()->addMenu("Настройки");
    settingsMenu->addAction(surfDisp);
    settingsMenu->addAction(styles);
    settingsMenu->addAction(partTypeNext);
    // Each press moves the choice of its group to the next item, as a click on that radio button.
    auto next = [](QGroupBox* box) {
        const QList<QRadioButton*> items = box->findChildren<QRadioButton*>();
        for (int k = 0; k < items.size(); ++k)
            if (items[k]->isChecked()) {
                // The index wraps round: with three items, k = 2 gives (2 + 1) % 3 = 0. The return
                // must follow at once, or the loop would meet the newly checked button and move
                // the choice on again.
                items[(k + 1) % items.size()]->setChecked(true);
                return;
            }
        if (!items.isEmpty()) items.front()->setChecked(true);
    };
    connect(styles, &QAction::triggered, this, [next, this] { next(m_rules); });
    connect(partTypeNext, &QAction::triggered, this, [next, this] { next(m_partType); });
}

void Tfrm_ovek_raduverizForm::placeOnScreen()
{
    // Centred on the primary screen at the designed size.
    resize(kFitWidth, 694 + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect a = screen->availableGeometry();
        // On an available width of 1366 the left margin is (1366 - 1340) / 2 = 13. On 1280 the
        // difference is negative and max() gives 0, which keeps the left edge on the screen and
        // lets the right one run over.
        move(a.left() + std::max(0, (a.width() - width()) / 2), a.top() + std::max(0, (a.height() - height()) / 2));
    }
}

void Tfrm_ovek_raduverizForm::loadModel()
{
    // The model of the file the window was started with, and the log of its processing.
    m_loadResult = m_logic.FormCreate({kScaledWidth, kPanelHeight}, {kSourceWidth, kPanelHeight});
    // The list is filled only here, also after a failed load. Lines logged later do not appear in
    // it.
    for (const std::string& line : m_logic.LogCopy()) {
        m_list->addItem(QString::fromStdString(line));
    }
}

// Called here and not in closeEvent(), so that it also runs for a window that was never shown, as
// when main() leaves after a failed load. The logic is a member and still alive at this point.
Tfrm_ovek_raduverizForm::~Tfrm_ovek_raduverizForm() { m_logic.FormClose(); }

void Tfrm_ovek_raduverizForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Centred at its designed size, the window with its frame may not fit a small screen.
    tvl::FitWindowIntoScreen(*this);
    // Done once only: hiding and showing the window again must not throw away the user's zoom.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The layout and the screen fit may have given the panels other sizes than the designed
        // ones used for the load, so the real sizes go in before the two zoom-all calls.
        m_logic.SetPanelSizes({m_scaled->width(), m_scaled->height()}, {m_source->width(), m_source->height()});
        m_logic.btn_Zoom_All_OutputClick();
        m_logic.btn_Zoom_All_SourceClick();
        refresh();
        // The user started the normaliser to work in it: its window asks for the focus when it first
        // comes up (the window manager may hand a new program's window none while another window
        // has it, and the user would find the keys going to the waiting main program).
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
        });
    }
}

void Tfrm_ovek_raduverizForm::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }

void Tfrm_ovek_raduverizForm::refresh()
{
    // update() only schedules a paint, so several calls in one event end in a single repaint.
    m_source->update();
    m_scaled->update();
}

// Reads the rule from the buttons, not from the signal, so one handler serves all three. Auto is
// what remains when neither of the other two is checked.
void Tfrm_ovek_raduverizForm::applyStyleRule()
{
    const StyleRule rule = m_stylesDefault->isChecked()    ? StyleRule::Default
                           : m_stylesSemiAuto->isChecked() ? StyleRule::SemiAuto
                                                           : StyleRule::Auto;
    m_logic.RB_StylesDefaultChange(rule);
    m_scaled->update();
}

void Tfrm_ovek_raduverizForm::btn_SaveGeomModelClick()
{
    const FileResult r = m_logic.Save();
    if (!r.ok()) {
        // The window stays open and m_saved is left alone, so the user can try again.
        QMessageBox::critical(this, "Error", QString::fromStdString(r.message));
        return;
    }
    // Set before close(), so that saved() already answers true while the window is closing.
    m_saved = true;
    close();
}

}  // namespace nrm
