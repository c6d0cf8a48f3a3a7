// mainwin/tvl_optionpages.h: the two parameter pages of the main window ("Параметры A'TIRVELO"
// and "Параметры Норлит ВХ"): what the window and its modules use of them, and the handlers by
// which single controls depend on each other. The pages are made in three parts: the builders lay
// the controls out (tvl_optionpages_controls.h), the binder keeps them and the options table in
// step and holds the controls of other forms (tvl_optionpages_binder.h), and this class wires the
// controls to their handlers.
//
// The options table is the one copy of every option: a change in a control reaches it at once,
// and so do the states the options keep of other modules (the results page layout, the
// per-operation calculation modes, the drafting board's drawing as its module reports it,
// `drawingChanged`): a save or a run writes the table as it stands.
#pragma once

#include "exchange/tvl_option_groups.h"
#include "exchange/tvl_uoptions_qt.h"
#include "mainwin/tvl_optionpages_controls.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTextEdit;
class QWidget;

namespace tvl {

namespace reports {
class Tfrm_Notes_IMG_RTF;
}
class TMainWinController;
class TOptionBinder;
class TZororaModel;
class Tfrm_BIEN_DET_ZAG;

/// What the pages ask of the window, given when they are made.
struct TOptionPagesHooks {
    /// A control changed an option (the project is modified, the commands' enablement follows).
    std::function<void()> modified;
    /// Sketch commands of modes 1 and 2 enabled or not (`MakeCalc_1`, `MakeCalc_2`).
    std::function<void(bool)> sketchCommandsEnabled;
    /// The runout columns of the drawing and technology grids shown or hidden.
    std::function<void(bool)> runoutColumns;
    /// Ctrl+wheel on the notes memo zooms its text (`mNotesMouseWheel` of the main form); true
    /// when used. Unset, the memo scrolls.
    std::function<bool(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers)> notesWheel;
    /// The drafting board's part type (`SET_DETAIL_3D_TYPE`, true for a body of revolution): it
    /// follows the box "Тело вращения" whenever the box is set from the options (a project opened,
    /// the option changed elsewhere) or clicked.
    std::function<void(bool rotation)> SET_DETAIL_3D_TYPE;
    /// The drafting board's model while the CAD module holds one (none before it is made): the
    /// options then load it and save its text and print picture.
    std::function<TZororaModel*()> draftingBoard;
    /// Shows a loaded model on the drafting board.
    std::function<void()> repaintBoard;
};

class TOptionPages : public QObject {
    Q_OBJECT
public:
    /// Fills `page5` and `page6`; `cbZminParent` is the widget the allowance check box sits on (the
    /// technology grid's header). Every control starts with its option's default, and the options
    /// table, the model the controls bind to, holds what they show.
    TOptionPages(TMainWinController& ctl, QWidget* page5, QWidget* page6, QWidget* cbZminParent,
                 TOptionPagesHooks hooks = {});
    ~TOptionPages() override;

    /// Table to controls, every group in its order (the options kept for other modules' states
    /// too); then the dependent controls follow. A project's options come in this way.
    void UpLoad_All_Options();
    /// Every option group into the table again from what holds it: the controls, the drafting
    /// board's drawing, the board's colours (each reaches the table as it changes already; a save
    /// needs none of this).
    void DownLoad_All_Options();
    /// The drafting board's sketch changed (its window, a feed, the normaliser): its text and,
    /// with the print box on, its print picture go into the table now.
    void drawingChanged();
    /// The contour group shown again from the table after something other than the page changed it.
    void showContourOptions();

    /// Binds a control of another form by its name ("SE_maxDWGbak", "seScaleOpenSCAD" ...); the
    /// value held so far goes into it, and its changes reach the options at once. Unknown names
    /// are ignored (false).
    bool bind(const std::string& name, TUIControl* control);
    /// Binds a widget of another window by its name; `unbindWidget` hands the value back to the
    /// control held in memory before that window goes away.
    bool bindWidget(const std::string& name, QWidget* widget, TUIlist kind);
    void unbindWidget(const std::string& name, QWidget* widget);

    /// The results page layout (`PAGEANDPICTURESLAYOUT`), kept in the options.
    std::string pageLayout() const;
    void setPageLayout(const std::string& layout);
    /// The per-operation calculation modes chosen (`ERROROFF`, `CALCMODEOPERS`, `CALCMODEINFO`),
    /// into the options at once; `clearCalcModeSelection` is the form's reset (ERROROFF "0").
    void setCalcModeSelection(bool errorOff, const std::string& opers, const std::string& info);
    void clearCalcModeSelection();
    /// The hooks given when the pages were made (see TOptionPagesHooks).
    std::function<void()> modified;
    std::function<void(bool)> sketchCommandsEnabled;
    std::function<void(bool)> runoutColumns;

    // --- what the window's other modules use of the pages -------------------------------------------
    /// The contour-0 row's surface list and the model's surface-list field (read-only).
    void setContourSeq0Text(const QString& text);
    void setSurfListText(const QString& text);
    /// The surface-list field's whole text selected; its text.
    QString selectSurfList();
    /// The blank's surfaces as typed: true once when the user changed them since the last call.
    bool takeZagSurfacesEdited();
    /// The width the allowance box takes at the left of its column's title.
    int zminBoxWidth() const;
    /// The notes window edits the memo of the notes page.
    void showNotesIn(reports::Tfrm_Notes_IMG_RTF& notesForm);
    std::function<bool(QTextEdit& notes, int wheelDelta, Qt::KeyboardModifiers modifiers)> notesWheel;
    /// A control of the pages by its object name, for tests that drive the real widgets (null for
    /// an unknown name or another class).
    template <class W>
    W* control(const QString& name) const
    {
        auto it = m_named.find(name);
        return it == m_named.end() ? nullptr : qobject_cast<W*>(it->second);
    }

    /// The runout settings of part and blank (shown by `bt_ZAG_BIEN`).
    Tfrm_BIEN_DET_ZAG* runoutDialog() const { return m_bien; }

    // --- handlers ---------------------------------------------------------------------------------
    void RGISO_OCTClick();
    void CBBIENClick();
    void bt_ZAG_BIENClick();
    void cb_DETAIL_3D_TYPEClick();
    void cbZminClick();
    void CBOptimClick();
    void RGPLAN_USETTRZAGClick();
    /// A surface the drafting board put into the blank: item `itemIndex` of the possible starts is
    /// ticked and its handler runs; an index outside the group changes nothing.
    void choosePlanStart(int itemIndex);
    /// The option ETPTABLENAME ("DEFAULT" when empty) into `lbCurrentETPname`.
    void ShowCurrentETPname();
    void CBContour_MakeClick();
    void CBContourAsListClick();
    /// Every enabled state of the contour rows and of the sketch commands, from the two boxes'
    /// ticks: run on every click and after a project's options are placed into the controls.
    void FollowContourOptions();
    void CBContour_SeqClick(int k);
    void CBDim_MakeClick();
    void ECount_SeqEditingDone(int k);
    void bbOpeationsLayoutClick();
    void fseZororaPrintEditingDone();
    /// Restores an operation number that is no integer or negative (`vleOperationsLayoutValidateEntry`).
    void vleOperationsLayoutValidateEntry(int row);
    /// Places the allowance box over the header of technology column 11; visible while it is
    /// wider than 9 pixels.
    void placeZminBox(int x, int y, int column11Width);

    /// The place of "Предупреждения системы" among the print items (`CGPRIN`).
    static constexpr int kPrintItemWarnings = 5;

signals:
    /// "Предупреждения системы" was ticked among the print items: the warning levels left out of
    /// printing are to be shown.
    void warningLevelsWanted();
    /// The buttons of the pages whose work other modules do: the blank from the part drawing,
    /// the per-operation calculation modes, the stage-template editor.
    void transDetToZagWanted();
    void selectCalcModeWanted();
    void stageTemplateWanted();
    /// A double click on the surface-list field.
    void surfListDoubleClicked();
    /// The blank's surface list was left or its editing finished.
    void zagSurfacesEditingDone();

protected:
    /// The contour box shows its hint panel while the mouse is over it; the notes memo zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    /// Runs the runout dialog modally (tests replace it).
    std::function<int(Tfrm_BIEN_DET_ZAG&)> execRunoutDialog;

private:
    TUIControl& ui(QWidget* w, TUIlist kind);
    /// The handlers wired to their controls and signals.
    void connectHandlers();
    void setModified();
    void watchForEdits(QWidget* root);
    /// The controls that depend on others follow them.
    void followDependents();

    TMainWinController& m_ctl;
    /// The drafting board's part-type setter given when the pages were made (may be empty).
    const std::function<void(bool)> m_SET_DETAIL_3D_TYPE;
    TOptionPageControls m_w{};
    Tfrm_BIEN_DET_ZAG* m_bien = nullptr;
    std::unique_ptr<TOptionBinder> m_binder;
    std::map<QString, QWidget*> m_named;
    std::vector<std::string> m_layoutBefore;
};

}  // namespace tvl
