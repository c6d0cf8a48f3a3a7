// drafting/tvl_zorora_widget.h: the drafting board window ("Чертилка") and the preview picture as
// thin Qt widgets over the board logic: a QPainter canvas, the drawing panel that forwards mouse,
// key and wheel events, and the number fields as line edits kept in step with the model.
#pragma once

#include "drafting/tvl_kulmanpreview.h"
#include "drafting/tvl_zorora_build.h"
#include "drafting/tvl_zorora_commands.h"
#include "drafting/tvl_zorora_config.h"
#include "drafting/tvl_zorora_board.h"
#include "drafting/tvl_zorora_canvas.h"
#include "services/tvl_commands.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;

namespace tvl {

QColor toQColor(TRgb c, QColor panel = QColor(192, 220, 192));

// Colours of the surface number fields by the class of their number.
QColor EditOKColor();  ///< the platform's default edit colour
inline const QColor EditZAGColor{192, 192, 192};
inline const QColor EditWarinigColor{255, 255, 0};
inline const QColor EditSpecialColor{0, 255, 255};
inline const QColor EditErrorColor{255, 0, 0};

/// The hint of a surface number field: the number, its kind's name, the blank mark when the
/// surface belongs to the blank, and how the field is used.
QString ZororaEditFieldHint(const QString& surfID, const QString& kindName, bool inBlank);

/// Draws the canvas primitives with a QPainter.
class QtZororaCanvas : public ZororaCanvas {
public:
    explicit QtZororaCanvas(QPainter& p, QColor panel = QColor(192, 220, 192)) : m_p(p), m_panel(panel) {}
    void line(int x1, int y1, int x2, int y2, const TLineAttr& pen) override;
    void fillRect(int left, int top, int right, int bottom, TRgb brush) override;
    void frameRect(int left, int top, int right, int bottom, const TLineAttr& pen) override;
    void text(int left, int top, int right, int bottom, const std::string& utf8, TRgb font, TRgb brush) override;

private:
    QPen pen(const TLineAttr& a) const;
    QPainter& m_p;
    QColor m_panel;
};

/// The drawing panel `pZorora`: paints the board and forwards the mouse to it.
class TZororaPanel : public QWidget {
    Q_OBJECT
public:
    TZororaPanel(TZororaBoard& board, QWidget* parent = nullptr);
    /// Makes the line edits match the model's number fields (create, move, resize, free).
    void syncEditFields();
    QLineEdit* editField(int i) const { return m_edits.at(std::size_t(i)); }
    /// The invisible template `EditTemplate`: its font is the font of every number field.
    QLineEdit* editTemplate() const { return m_template; }
    /// The width a number field takes: its text and "@@@" ("@@@@" below 7 px) in its font, or in
    /// the template's font when that measures nothing.
    int GetEditFieldWidth(const QLineEdit* e) const;
    /// Every number field at its node position, with the current font and width.
    void RedrawAllEditFields() { syncEditFields(); }
    /// Colours the field of pair i by its number and renews its hint; returns the class
    /// (crNone: colour unchanged). Clears the mark of the uniqueness check.
    int _checkAndColorisedSurfID(int i);
    /// The fields of these pairs stay red (repeated numbers) until they are coloured again.
    void markNotUnique(const std::vector<int>& pairs);
    /// The final steps of a finished drawing: focus on the board, the blank list read again.
    void afterDrawing();

    /// The blank list used for the field colours (may be null).
    void setCommands(TZororaCommands* c) { m_commands = c; }

signals:
    void popupRequested(QPoint globalPos);
    /// A number field asked for the menu (right button) for pair i.
    void fieldPopupRequested(int i, QPoint globalPos);
    void statusHintChanged(const QString& text);
    /// A click on the panel (it closes the configuration panel).
    void panelPressed();
    /// Ctrl+arrow pressed in a number field: the window moves the sketch.
    void moveKeyPressed(QKeyEvent* e);
    /// The sketch may have changed: the fields were brought in step with the model (after a
    /// drawing step, a command, a move) or a number was typed.
    void sketchChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void EditChange(int i, const QString& text);
    // Events of the number fields; true when the field's own handling is to be skipped.
    void EditTemplateMouseEnter(int i);
    bool EditEnter(QLineEdit* e, QEvent* ev);
    bool EditExit(QLineEdit* e, QEvent* ev);
    bool EditTemplateMouseDown(int i, QLineEdit* e, QMouseEvent* me);
    void EditTemplateClick(int i);
    bool EditTemplateMouseMove(QLineEdit* e, QMouseEvent* me);
    bool EditTemplateMouseUp(int i, QLineEdit* e, QMouseEvent* me);
    bool EditTemplateKeyPress(int i, QKeyEvent* ke);
    void colourField(int i);
    void updateHint(int i);
    TZororaBoard& m_board;
    TZororaCommands* m_commands = nullptr;
    QLineEdit* m_template = nullptr;
    std::array<QLineEdit*, maxNodesPairCount + 1> m_edits{};
    std::array<bool, maxNodesPairCount + 1> m_notUnique{};
};

/// The board window `Rirevi`.
class TZorora : public QWidget {
    Q_OBJECT
public:
    TZorora(TZororaBoard& board, TZororaContourBuilder& builder, TZororaCommands& commands, QWidget* parent = nullptr);
    TZororaPanel* panel() const { return m_panel; }
    /// The board menu `ZororaPopupMenu`; its field commands act on the field it was opened for.
    QMenu* popupMenu() const { return m_menu; }
    /// The commands of the board menu, by the names of its items ("pupMakeContour" ...).
    TCommandTable& commandTable() const { return *m_commandTable; }
    /// Opens the menu for pair i (0: the board itself, the field commands disabled).
    void preparePopup(int i);
    void ZororaPopupMenuPopup(int i) { preparePopup(i); }
    /// Enables or disables the commands that act on one number field.
    void SetpopUpEditFiledMode(bool enabled);
    /// Shows the menu at a screen point for pair i (0: the board); the field items are enabled
    /// again when it closes.
    void showPopup(int i, QPoint globalPos);
    /// The speed button in the top left corner: the board menu without the field items.
    void sbZororaPopUpMenuClick();
    /// The close button of the configuration panel.
    void BitBtn1Click() { pZororaConfigClose(); }
    /// The configuration panel: shown over the board; closing it takes the number step.
    void pupZororaConfigClick();
    void pZororaConfigClose();
    QWidget* configPanel() const { return m_config; }
    /// The controls of the configuration panel that stand for options of the project; the main
    /// window binds them to those options while the board is open.
    struct ProjectOptionControls {
        QCheckBox* autoLinkPlatoNVX = nullptr;          ///< "CBautoLinkPlatoNVX"
        QCheckBox* stretch = nullptr;                   ///< "CBStretchZORORA"
        QCheckBox* tryFindGapBandHorizontal = nullptr;  ///< "CBTryFindGapBandHorizontalZORORA"
        QDoubleSpinBox* kulmanScale = nullptr;          ///< "FSEkulmanScale"
    };
    const ProjectOptionControls& projectOptionControls() const { return m_optionControls; }
    TZororaConfig& config() { return m_cfg; }
    /// The warning label: " ! " on yellow with the text as its hint, or cleared.
    void UpdateZororaWaringAndHint(const QString& sWarn);
    QLabel* warningLabel() const { return m_warn; }
    /// Repaints the panel after the model changed from outside (`RefreshSemantic`).
    void RefreshSemantic();
    /// The grid cell from the window's size and the drawing panel made 100 by 66 cells of it,
    /// the status bar below it (`ReorganaizeAllZorora`).
    void ReorganaizeAllZorora();
    /// After a resize: the panel reorganised, then the window's height fitted to the panel and
    /// the status bar, so the window never grows past the height it was given (`FormResize`).
    void FormResize();

signals:
    /// A hint the board shows in its status bar, for the main window's status bar too.
    void hintShown(const QString& text);
    /// The sketch may have changed in this window (see `TZororaPanel::sketchChanged`).
    void sketchChanged();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenu();
    /// The surface kind of the field the menu was opened for.
    void setPopupFieldKind(int kind);
    TZororaBoard& m_board;
    TZororaContourBuilder& m_builder;
    TZororaCommands& m_commands;
    TZororaPanel* m_panel;
    QStatusBar* m_status;
    QMenu* m_menu = nullptr;
    QWidget* m_config = nullptr;
    ProjectOptionControls m_optionControls;
    QLabel* m_warn = nullptr;
    QLabel* m_help = nullptr;
    TZororaConfig m_cfg;
    int iZororaConfiginodes = 0;
    TCommandTable* m_commandTable = nullptr;
    std::vector<QAction*> m_fieldCommands;
    std::vector<std::pair<QAction*, int>> m_kindCommands;  ///< the kind commands with their kinds
    int m_popupField = 0;
};

/// The borderless stay-on-top window that shows a project's preview beside the open dialog.
class TZororaPreviewWindow : public QLabel {
    Q_OBJECT
public:
    explicit TZororaPreviewWindow(QWidget* parent = nullptr);
    /// Draws the file's preview beside the open dialog for the mouse at screen x; shows or closes.
    bool DrawTVLxFileOnZororaPreviewViaOpenDialog(const std::string& fileName, int xMouse);
    /// Shows the window; where the window must close itself, the timer starts unless it runs.
    void ShowZororaPreview();
    void CloseZororaPreview();
    void PreviewTimerTimer() { CloseZororaPreview(); }
    TZororaPreview preview;
    /// The window closes itself 5 s after it is shown: only on the one older system that needs
    /// it (decided once at start-up from the system's name).
    bool TimerNeed;
    QTimer* PreviewTimer;
};

/// The preview picture of a project file as an image (for the open dialog and the recent menu).
QImage RenderZororaPreview(TZororaPreview& preview, const std::string& fileName, int width, int height, bool* show);

}  // namespace tvl
