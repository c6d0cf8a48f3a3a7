// services/tvl_sendsupportemail.h: the support question form and the send it starts. The form
// writes the question file beside the project, saves the project when it goes along, and hands
// both names to the mail worker; the main window's timer then asks poll() for the worker's
// own outcome.
#pragma once

#include "services/tvl_mailsend.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tvl {

/// The question file of a project: its full name with "userREQUEST" appended.
QString questionFileName(const QString& projectFile);

/// The question text, lines ended by CR LF: the reply address and the notes (or one empty
/// line when both are blank), then the version line, the system line and the stamp.
QString buildQuestionText(const QString& replyAddress, const QString& notes, const QString& versionText,
                          const QString& osText, const QString& installStamp);
/// Whether the reply address and notes together are blank (the question says nothing).
bool questionIsEmpty(const QString& replyAddress, const QString& notes);
/// Writes the question file (UTF-8), replacing an older one; false when it cannot.
bool writeQuestionFile(const QString& fileName, const QString& text);

/// Texts of the outcome and of the refusals, with the caption "«A'TIRVELO-Норлит ВХ»".
struct TMailNotice {
    bool error = false;
    QString caption;
    QString text;
};
TMailNotice mailOutcomeNotice(TSendEmailResult result, const QString& recipient);
TMailNotice mailNoConnectionNotice(const QString& recipient);
TMailNotice mailEmptyLetterNotice(const QString& recipient);

class TMessageService;
/// Shows a notice through the program's message window: an error as an error message, any
/// other as a pop-up of the standard life.
std::function<void(const TMailNotice&)> mailNoticesThrough(TMessageService& messages);

/// What the send needs from the rest of the program.
struct TSupportMailPorts {
    TMailSettings settings;
    QString versionText;                ///< GetTIRVELOversion
    QString osText;                     ///< GetFullLongOSversion
    QString installStamp;               ///< the user's TVLxDATE
    std::function<void()> saveProject;  ///< the main window's save of the open project
    std::function<bool()> connected = InternetConnected;
    std::function<void(const TMailNotice&)> notify;  ///< error box or timed pop-up
};

class TSupportMail {
public:
    explicit TSupportMail(TSupportMailPorts ports)
        : m_ports(std::move(ports)), m_send(m_ports.settings, m_ports.connected)
    {
    }

    enum class SendStep { started, emptyLetter, noConnection, questionNotWritten };
    /// The form's "Отправить": writes the question file of `projectFile`, saves and attaches the
    /// project when `attachProject`, and starts the worker (or tells why not).
    SendStep BbSendEmailClick(const QString& projectFile, const QString& replyAddress, const QString& notes,
                              bool attachProject);
    /// The main window's check: once the worker has ended, its notice (shown through `notify`
    /// as well); nullopt while it runs or when none was started.
    std::optional<TMailNotice> poll();
    bool running() const { return m_send.running(); }
    /// The current question file.
    const QString& sUserQuestFileName() const { return m_questFile; }
    const TSupportMailPorts& ports() const { return m_ports; }

private:
    TSupportMailPorts m_ports;
    QString m_questFile;
    TMailSend m_send;
};

/// Polls TSupportMail from the main thread until the worker's outcome is shown.
class TSupportMailWatcher : public QObject {
    Q_OBJECT
public:
    /// How often the main thread looks at the worker.
    static constexpr int kPollMilliseconds = 250;
    explicit TSupportMailWatcher(TSupportMail& mail, QObject* parent = nullptr);
    void start() { m_timer.start(); }
    bool active() const { return m_timer.isActive(); }

signals:
    void finished(bool error);

private:
    TSupportMail& m_mail;
    QTimer m_timer;
};

/// The form "Обращение в техподдержку".
class TSendEmailForm : public QDialog {
    Q_OBJECT
public:
    TSendEmailForm(TSupportMail& mail, QString projectFile, QWidget* parent = nullptr);

    QLabel* LbEmailAddress = nullptr;
    QLineEdit* EEmailAddress = nullptr;
    QCheckBox* CBAttachTVLxFile = nullptr;
    QLabel* LbTVLxFileName = nullptr;
    QPushButton* BbSendEmail = nullptr;
    QLabel* LbEmailNotes = nullptr;
    QPlainTextEdit* MEmailNotes = nullptr;
    /// The last send's step (nullopt before the button was pressed).
    std::optional<TSupportMail::SendStep> lastStep;

    void BbSendEmailClick();

private:
    TSupportMail& m_mail;
    QString m_projectFile;
};

}  // namespace tvl
