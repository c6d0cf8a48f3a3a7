// services/tvl_sendsupportemail.h: the support question form and the send it starts. The form
// writes the question file beside the project, saves the project when it goes along, and hands
// both names to the mail worker; the main window's timer then asks poll() for the worker's
// own outcome.
#pragma once

#include "services/tvl_mail.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tvl {

/// What the send needs from the rest of the program.
struct TSupportMailPorts {
    TMailSettings settings;
    QString versionText;   ///< GetTIRVELOversion
    QString osText;        ///< GetFullLongOSversion
    QString installStamp;  ///< the user's TVLxDATE
    std::function<void()> saveProject;            ///< the main window's save of the open project
    std::function<bool()> connected = InternetConnected;
    std::function<void(const TMailNotice&)> notify;  ///< error box or timed pop-up
};

class TSupportMail {
public:
    explicit TSupportMail(TSupportMailPorts ports) : m_ports(std::move(ports)) {}

    enum class SendStep { started, emptyLetter, noConnection, questionNotWritten };
    /// The form's "Отправить": writes the question file of `projectFile`, saves and attaches the
    /// project when `attachProject`, and starts the worker (or tells why not).
    SendStep BbSendEmailClick(const QString& projectFile, const QString& replyAddress, const QString& notes,
                              bool attachProject);
    /// The main window's check: once the worker has ended, its notice (shown through `notify`
    /// as well); nullopt while it runs or when none was started.
    std::optional<TMailNotice> poll();
    bool running() const { return m_thread && !m_thread->finished(); }
    /// The current question file.
    const QString& sUserQuestFileName() const { return m_questFile; }
    const TSupportMailPorts& ports() const { return m_ports; }

private:
    TSupportMailPorts m_ports;
    QString m_questFile;
    std::unique_ptr<TTVLxThread> m_thread;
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

    QLineEdit* EEmailAddress = nullptr;
    QCheckBox* CBAttachTVLxFile = nullptr;
    QLabel* LbTVLxFileName = nullptr;
    QPlainTextEdit* MEmailNotes = nullptr;
    /// The last send's step (nullopt before the button was pressed).
    std::optional<TSupportMail::SendStep> lastStep;

    void BbSendEmailClick();

private:
    TSupportMail& m_mail;
    QString m_projectFile;
};

}  // namespace tvl
