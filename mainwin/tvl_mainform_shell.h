// mainwin/tvl_mainform_shell.h: the main window's commands around the project: the settings
// dialog ("Конфигурация"), the outside material program, the support question by e-mail and the
// help ("Справка", F1 with the topic of the page shown).
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

class QTimer;

namespace tvl {

class TTVLMainForm;
class Tfrm_config;
class Tfrm_helpchm;
class HelpViewerPort;
class TSupportMail;
class TSupportMailWatcher;

/// The configuration, material, support and help commands of one main window (child of the
/// window). It adds them to the window's command table when it is made; the window's settings from
/// the program body (`TTVLMainForm::shell`) are read when a command runs.
class TShellCommands : public QObject {
    Q_OBJECT
public:
    explicit TShellCommands(TTVLMainForm& form);
    /// A send still running is waited for: its worker reads the question and project files.
    ~TShellCommands() override;

    /// `ChangeTVLcfgExecute`: outside the service mode a note first, then the settings dialog.
    void ChangeTVLcfgExecute();
    /// The settings dialog, made on first use (null without the user's settings).
    Tfrm_config* frm_config();
    /// `SendEmailExecute`: the support question form, modally.
    void SendEmailExecute();
    /// `SendEmailTimer`: started once a question went to the mail worker (7000 ms, single shot).
    QTimer* sendEmailTimer() const { return m_sendEmailTimer; }
    /// `SendEmailTimerTimer`: the worker's outcome is shown; a worker still sending is watched
    /// until it ends, so a slow send is never reported as failed.
    void SendEmailTimerTimer();
    TSupportMail& supportMail();
    /// `selectMaterialExecute`: the outside program set up under "APP_MATERIAL".
    void selectMaterialExecute();
    /// The help: "Справка" (`actShowBigHelpExecute`) and F1 (`HelpHandler` with the topic of the
    /// page shown). Pages open through the desktop's browser.
    Tfrm_helpchm& help();
    void actShowBigHelpExecute();
    bool HelpHandler(std::int64_t topic);
    /// Help topic of a page of the page control.
    static int pageHelpContext(int page);

private:
    TTVLMainForm& m_form;
    QTimer* m_sendEmailTimer = nullptr;
    Tfrm_config* m_config = nullptr;
    std::unique_ptr<HelpViewerPort> m_helpViewer;
    std::unique_ptr<Tfrm_helpchm> m_help;
    bool m_helpReady = false;
    std::unique_ptr<TSupportMail> m_mail;
    TSupportMailWatcher* m_mailWatcher = nullptr;
};

}  // namespace tvl
