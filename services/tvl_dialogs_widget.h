// services/tvl_dialogs_widget.h: the Qt message window (`Tfrm_dialogs`), the fixed-font text
// window (`Tfrm_MemoFixFont`) and the port that connects the message services to them. The rules
// (captions, buttons, countdown, sizes) come from tvl_dialogs.h; these classes lay out and paint.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tvl {

/// The message window for one message.
class Tfrm_dialogs : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dialogs(const MessagePresentation& p, QWidget* parent = nullptr);

    /// Check box states after the window closed.
    DialogCheckBoxes checkBoxes() const;
    /// Text font height step of the keys "-" and "=" (kept by the port between messages).
    void setFontHeightDelta(int delta);
    int fontHeightDelta() const { return m_fontDelta; }

    // Children, for tests and for the port.
    QPushButton* bbYes() const { return m_yes; }
    QPushButton* bbNo() const { return m_no; }
    QPushButton* bbCancel() const { return m_cancel; }
    QPlainTextEdit* mMsg() const { return m_msg; }
    QLabel* imDLG() const { return m_picture; }
    bool countdownRunning() const { return m_countdown.running(); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onTick();
    void stopCountdown();
    void applyLayout();

    MessagePresentation m_p;
    MessageCountdown m_countdown;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_msg = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_cbTransDetToZag = nullptr;
    QCheckBox* m_cbTKR = nullptr;
    QCheckBox* m_cbTTR = nullptr;
    QCheckBox* m_cbOpenSCADmode = nullptr;
    QCheckBox* m_cbTAGonly = nullptr;
    QTimer* m_timer = nullptr;
    int m_fontDelta = 0;
};

/// The message window port of the program: one window per modal message, one notice window.
class QtMessageWindowPort : public QObject, public MessageWindowPort {
    Q_OBJECT
public:
    /// Messages are centred on `mainForm` (may be null before the main form exists).
    explicit QtMessageWindowPort(QWidget* mainForm = nullptr);
    ~QtMessageWindowPort() override;
    void setMainForm(QWidget* w) { m_mainForm = w; }

    int execModal(MessagePresentation& p) override;
    void showNonModal(const MessagePresentation& p) override;
    void closeNonModal() override;
    bool isModalOnScreen() const override;
    void waitUntilModalClosed() override;
    void platformMessage(const QString& caption, const QString& msg) override;

    /// The modal window on screen (null when none): tests and the screenshot use it.
    Tfrm_dialogs* currentWindow() const;
    Tfrm_dialogs* noticeWindow() const { return m_notice; }

signals:
    /// Emitted when a modal window has been shown (tests answer it from here).
    void modalShown(tvl::Tfrm_dialogs* window);

private:
    QPointer<QWidget> m_mainForm;
    QList<QPointer<Tfrm_dialogs>> m_stack;  ///< modal windows whose exec has not returned yet
    QPointer<Tfrm_dialogs> m_notice;
    int m_fontDelta = 0;
};

/// Ends the process at once with the given status.
class ImmediateExitPort : public ProgramExitPort {
public:
    void exitProgram(int exitCode) override;
};

/// How a window of its own reaches the program's help: F1 pressed in it asks for the window's
/// help topic (the main window's help opens the page, or says why it cannot).
using TFormHelpPort = std::function<void(int formHelpContext)>;

/// The read-only fixed-font text window.
class Tfrm_MemoFixFont : public QDialog {
    Q_OBJECT
public:
    /// The window's help topic ("Информация" of the main window's menus).
    static constexpr int kHelpContext = -425;

    /// `help` answers F1 pressed anywhere in the window; without it the window has no help.
    explicit Tfrm_MemoFixFont(QWidget* parent = nullptr, TFormHelpPort help = {});
    /// Copies the lines into the window's text and sets its read-only state.
    void SetNewSourceMemo(const QStringList& lines, bool SetReadOnly);
    QPlainTextEdit* mMessageFixFont() const { return m_memo; }
    int helpContext() const { return kHelpContext; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    /// F1: the window's help topic through the help port; true when the key was F1.
    bool helpKey(const QKeyEvent* e);

    QPlainTextEdit* m_memo = nullptr;
    TFormHelpPort m_help;
};

/// Makes a button's caption wrap at blanks to the button's width and grows its height.
void SetMultiLinesButton(QPushButton* button);

}  // namespace tvl
