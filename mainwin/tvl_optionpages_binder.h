// mainwin/tvl_optionpages_binder.h: the binder between the option controls and the options model
// (the options table `tvlOPT`): a change in a control reaches the table at once, a change in the
// table reaches the controls at once; the option groups move between them (`UpLoad_...` table to
// controls, `DownLoad_...` controls to table). It also holds the controls of other forms (the
// runout dialog, the warning levels, the CAD export window, the CAD choice, the calculation-mode
// form, the drafting board, the board) through `TUIControl` ports: until the module that owns
// such a form binds its widget, a control kept in memory holds the value, so a project's options
// always come back as they were read.
#pragma once

#include "exchange/tvl_option_groups.h"
#include "exchange/tvl_uoptions_qt.h"
#include "mainwin/tvl_optionpages_controls.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tvl {

class TMainWinController;
class TZororaModel;
class Tfrm_BIEN_DET_ZAG;

/// What the binder asks of the pages and of the window, given when it is made.
struct TOptionBinderHooks {
    /// The drafting board's part type (`SET_DETAIL_3D_TYPE`) when the box is set from the options.
    std::function<void(bool rotation)> SET_DETAIL_3D_TYPE;
    /// The drafting board's model while the CAD module holds one (may be empty or give null).
    std::function<TZororaModel*()> draftingBoard;
    /// Shows a loaded model on the drafting board.
    std::function<void()> repaintBoard;
    /// The controls that depend on others follow them (run with the controls being loaded).
    std::function<void()> followDependents;
    /// The controls changed the table (the commands' enablement follows).
    std::function<void()> changed;
};

class TOptionBinder : public QObject {
    Q_OBJECT
public:
    /// Observes the controls `c` and the runout dialog, which must outlive the binder. The binder
    /// starts loading (`loading()`): the pages connect their handlers, then `connectModel` binds the
    /// controls and `showDefaults` ends the loading.
    TOptionBinder(TMainWinController& ctl, const TOptionPageControls& c, Tfrm_BIEN_DET_ZAG& runoutDialog,
                  TOptionBinderHooks hooks, QObject* parent);
    ~TOptionBinder() override;

    /// \name Setting up
    /// Every change of a control below `roots` (and of the allowance box) reaches the table at
    /// once, and the table's changes come into the controls.
    void connectModel(std::initializer_list<QWidget*> roots);
    /// Every control shows its option's default: the defaults go through the same upload as a
    /// project's values; then the table holds what the controls show.
    void showDefaults();

    /// \name Transfers
    /// Table to controls, every group in its order, with the states of other modules the options
    /// keep; then the dependent controls follow and the table takes what the controls show.
    void uploadAll();
    /// The controls' values into the table (each change reaches it at once already).
    void controlsChanged();
    /// The drafting board's drawing and, with the print box on, its print picture into the table
    /// as the board holds them now: run whenever the sketch changed, and by the binder itself when
    /// an option they follow changed (see `drawsDrawing`).
    void drawingToOptions();
    /// The contour group shown again from the table (as a load: no user's change).
    void showContourGroup();
    /// The drafting board's part type, table to box and box to table.
    void showDetailType();
    void takeDetailType();

    /// \name Controls
    /// The port of a widget of the pages or of the runout dialog.
    TUIControl& ui(QWidget* w, TUIlist kind);
    /// The control of another form kept by its name (see `bind`).
    TUIControl& held(const std::string& name);
    /// Binds a control of another form by its name ("SE_maxDWGbak", "seScaleOpenSCAD" ...); the
    /// value held so far goes into it. Unknown names are ignored (false).
    bool bind(const std::string& name, TUIControl* control);
    /// Binds a widget of another window by its name, its changes reaching the options at once;
    /// `unbindWidget` hands the value back to the control held in memory before that window goes.
    bool bindWidget(const std::string& name, QWidget* widget, TUIlist kind);
    void unbindWidget(const std::string& name, QWidget* widget);

    /// Whether the controls are being set from the table (their changes then are no user's).
    bool loading() const { return m_loading; }

private:
    /// A control of another form: the one bound, else the one kept in memory in its place.
    struct THeldControl {
        TUIControl* bound = nullptr;
        std::unique_ptr<TUIPlainControl> standIn;
        TUIControl& operator*() const { return bound ? *bound : *standIn; }
    };
    THeldControl* findHeld(const std::string& name);
    void keepForeignControls();
    void bindToModel(QWidget* root);
    void bindWidgetToModel(QWidget* w);
    void bindSwitches();
    TRunoutControls runout();
    TCalcControls calcControls();
    TContourControls contourControls();
    TDimControls dimControls();
    TPlanControls planControls();
    TZororaPort zorora();
    /// The drafting board's part of the options as the controls give it: the drawing and the
    /// print picture stay as the table holds them.
    TZororaPort zororaControlsOnly();
    /// The groups edited by controls: controls to table, table to controls.
    void downloadControls();
    void uploadControls();
    /// The group of one option, table to controls; false for an option no control shows.
    bool uploadGroupOf(int row);
    void uploadNotes(const TOptionsTable& t);
    /// The options no control shows, written as the controls once wrote them.
    void normaliseStates(TOptionsTable& t);
    /// The table changed outside the pages: the controls show it.
    void modelChanged(int row);
    /// The options the drafting board's drawing follows: its text the contour descriptions (their
    /// order), its print picture the print box and its coefficient.
    static constexpr TOptIndex kDrawingRows[] = {iZORORAPRN,    iZORORAPRNCOEF, iCONTOUR_MAKE, iCONTOUR_SEQ0,
                                                 iCONTOUR_SEQ1, iCONTOUR_SEQ2,  iCONTOUR_SEQ3, iCONTOUR_SEQ4};
    /// Whether the board's text or print picture follow the option `row`.
    static bool drawsDrawing(int row);
    /// An option the drawing follows changed: the drawing into the table again, unless the table
    /// holds one the board has not taken yet.
    void drawingFollowsOptions();
    void showSwitches();
    void followDependents();

    TMainWinController& m_ctl;
    const TOptionPageControls& m_w;
    Tfrm_BIEN_DET_ZAG& m_bien;
    const TOptionBinderHooks m_hooks;
    std::vector<std::unique_ptr<TUIControl>> m_adapters;
    std::map<QWidget*, TUIControl*> m_byWidget;
    /// The controls of other forms by the names they are bound with.
    std::map<std::string, THeldControl> m_held;
    /// The three radio groups of the runout dialog.
    std::unique_ptr<TUIControl> m_patronClass, m_detClass, m_zagClass;
    /// The board's text last written into the table (or found there without a board).
    std::string m_drawingWritten;
    bool m_loading = true;
    bool m_syncing = false;
    int m_listenId = 0;
};

}  // namespace tvl
