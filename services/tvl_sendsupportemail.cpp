// services/tvl_sendsupportemail.cpp: see the header.
#include "services/tvl_sendsupportemail.h"

#include "services/tnvx_os_utils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvl {

TSupportMail::SendStep TSupportMail::BbSendEmailClick(const QString& projectFile, const QString& replyAddress,
                                                      const QString& notes, bool attachProject)
{
    m_questFile = questionFileName(projectFile);
    const QString text =
        buildQuestionText(replyAddress, notes, m_ports.versionText, m_ports.osText, m_ports.installStamp);
    if (!writeQuestionFile(m_questFile, text)) {
        QtPlatformMessageBox box;
        TOsUtils(box).ErrMsgRewriteFile(m_questFile.toStdString(), QString());
        return SendStep::questionNotWritten;
    }
    QString attachment = kNoAttachment;
    if (attachProject) {
        if (m_ports.saveProject)
            m_ports.saveProject();
        attachment = projectFile;
    } else if (questionIsEmpty(replyAddress, notes)) {
        if (m_ports.notify)
            m_ports.notify(mailEmptyLetterNotice(m_ports.settings.rcv));
        return SendStep::emptyLetter;
    }
    if (m_ports.connected && !m_ports.connected()) {
        if (m_ports.notify)
            m_ports.notify(mailNoConnectionNotice(m_ports.settings.rcv));
        return SendStep::noConnection;
    }
    // The form is modal, so a second send starts only after this one's form has closed; an
    // earlier worker still running is waited for when it is replaced.
    m_thread = std::make_unique<TTVLxThread>(m_ports.settings, m_questFile, attachment);
    return SendStep::started;
}

std::optional<TMailNotice> TSupportMail::poll()
{
    if (!m_thread || !m_thread->finished())
        return std::nullopt;
    m_thread->wait();
    const TMailNotice notice = mailOutcomeNotice(m_thread->result(), m_ports.settings.rcv);
    m_thread.reset();
    if (m_ports.notify)
        m_ports.notify(notice);
    return notice;
}

TSupportMailWatcher::TSupportMailWatcher(TSupportMail& mail, QObject* parent) : QObject(parent), m_mail(mail)
{
    m_timer.setInterval(kPollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (const auto notice = m_mail.poll()) {
            m_timer.stop();
            emit finished(notice->error);
        }
    });
}

TSendEmailForm::TSendEmailForm(TSupportMail& mail, QString projectFile, QWidget* parent)
    : QDialog(parent), m_mail(mail), m_projectFile(std::move(projectFile))
{
    setWindowTitle(QStringLiteral("Обращение в техподдержку: ") + m_mail.ports().settings.rcv);
    setFixedSize(625, 431);
    QFont bold = font();
    bold.setBold(true);
    auto* layout = new QVBoxLayout(this);
    auto* lbAddress = new QLabel(QStringLiteral("Адрес электронной почты для обратной связи"), this);
    lbAddress->setFont(bold);
    EEmailAddress = new QLineEdit(this);
    const QString addressHint = QStringLiteral("Адрес почты, на которую нужно направить ответ на обращение в техподдержку.\n"
                                               "Если ответ не требуется, поле может быть пустым.");
    lbAddress->setToolTip(addressHint);
    EEmailAddress->setToolTip(addressHint);
    CBAttachTVLxFile = new QCheckBox(QStringLiteral("Прикрепить к письму текущий файл проекта"), this);
    CBAttachTVLxFile->setToolTip(QStringLiteral("Загруженный в систему A'TIRVELO проект будет вложен в письмо"));
    LbTVLxFileName = new QLabel(QFileInfo(m_projectFile).fileName(), this);
    auto* send = new QPushButton(QStringLiteral("Отправить"), this);
    send->setDefault(true);
    auto* lbNotes = new QLabel(QStringLiteral("Поле для заметок и комментариев"), this);
    lbNotes->setFont(bold);
    MEmailNotes = new QPlainTextEdit(this);
    const QString notesHint = QStringLiteral("Сообщение/обращение в техподдержку с описанием сути проблемы или\n"
                                             "предложениями/комментариями по работе системы A'TIRVELO - Норлит ВХ.");
    lbNotes->setToolTip(notesHint);
    MEmailNotes->setToolTip(notesHint);
    for (QWidget* w : std::initializer_list<QWidget*>{lbAddress, EEmailAddress, CBAttachTVLxFile, LbTVLxFileName,
                                                      send, lbNotes, MEmailNotes})
        layout->addWidget(w);
    // The project leaves the site only when the user ticks the box for this very question.
    CBAttachTVLxFile->setChecked(false);
    LbTVLxFileName->setEnabled(false);
    connect(CBAttachTVLxFile, &QCheckBox::toggled, LbTVLxFileName, &QLabel::setEnabled);
    connect(send, &QPushButton::clicked, this, [this] {
        BbSendEmailClick();
        accept();
    });
}

void TSendEmailForm::BbSendEmailClick()
{
    lastStep = m_mail.BbSendEmailClick(m_projectFile, EEmailAddress->text(), MEmailNotes->toPlainText(),
                                       CBAttachTVLxFile->isChecked());
}

}  // namespace tvl
