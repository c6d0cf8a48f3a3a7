// services/tvl_sendsupportemail.cpp: see the header.
#include "services/tvl_sendsupportemail.h"

#include "services/tnvx_os_utils.h"
#include "services/tvl_platform_msgbox.h"
#include "servicebase/tvl_errout.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tvl {

namespace {
// Writes a support question to a file, hands it to the mail worker and turns the outcome into a
// notice. A press of the form's button runs TSupportMail::BbSendEmailClick, which writes the file,
// settles the attachment and starts the worker last; each refusal on the way returns its own
// SendStep. After a start the result comes only through poll(), which the watcher calls on a
// timer. Form and watcher hold references to the TSupportMail, so it must outlive both.
const QString kMailCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");
}  // namespace

QString questionFileName(const QString& projectFile) { return projectFile + QStringLiteral("userREQUEST"); }

bool questionIsEmpty(const QString& replyAddress, const QString& notes)
{
    // Joined before trimming, so blanks alone in either field still count as empty, while one
    // visible character in either is enough.
    return (replyAddress + notes).trimmed().isEmpty();
}

// The first line is the reply address, left empty when only notes were given. An empty address
// with the notes "a" and "b" on two lines gives six lines: an empty one, a, b, version, system,
// stamp.
QString buildQuestionText(const QString& replyAddress, const QString& notes, const QString& versionText,
                          const QString& osText, const QString& installStamp)
{
    const QString eol = QStringLiteral("\r\n");
    QString text;
    if (!questionIsEmpty(replyAddress, notes)) {
        text += replyAddress + eol;
        QString n = notes;
        // CR LF pairs must go first: replacing single CRs first would turn "a\r\nb" into "a\n\nb"
        // and add an empty line.
        n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        n.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Splitting an empty string still yields one empty element, which would put a blank line
        // after the address.
        if (!n.isEmpty()) {
            for (const QString& line : n.split(QLatin1Char('\n'))) text += line + eol;
        }
    } else {
        text += eol;
    }
    text += versionText + eol + osText + eol + installStamp + eol;
    return text;
}

bool writeQuestionFile(const QString& fileName, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), so an older
    // question file survives a failure. A failed write also makes commit() return false, which is
    // why the result of write() is not looked at.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    return f.commit();
}

TMailNotice mailOutcomeNotice(TSendEmailResult result, const QString& recipient)
{
    // Only sendOK counts as success; every other result gives the same error text, without its
    // particular cause.
    if (result == TSendEmailResult::sendOK)
        return {false, kMailCaption,
                QStringLiteral("Письмо в техподдержку (") + recipient +
                    QStringLiteral(
                        ") успешно отправлено.\rОтвет на Ваше обращение будет обработан в течении пяти рабочих дней.")};
    return {true, kMailCaption,
            QStringLiteral("Системе не удалось отправить письмо в техподдержку (") + recipient +
                QStringLiteral(").\rВы можете направить письмо со вложенным файлом TVLx-проекта самостоятельно.")};
}

TMailNotice mailNoConnectionNotice(const QString& recipient)
{
    return {true, kMailCaption,
            QStringLiteral("Системе не установить соединение для отправки письма в техподдержку (") + recipient +
                QStringLiteral(").\rВы можете направить письмо со вложенным файлом TVLx-проекта самостоятельно.")};
}

TMailNotice mailEmptyLetterNotice(const QString& recipient)
{
    return {false, kMailCaption,
            QStringLiteral("Вы пытаетесь отправить в техподдержку (") + recipient +
                QStringLiteral(")\rпустое письмо без вложенного файла TVLx-проекта. Это нецелесообразно")};
}

std::function<void(const TMailNotice&)> mailNoticesThrough(TMessageService& messages)
{
    // The function keeps a reference to the message service, so it must not be called after that
    // service is destroyed.
    return [&messages](const TMailNotice& n) {
        if (n.error)
            messages.ShowTIRVELO_Error(n.caption, n.text);
        else
            messages.ShowTIRVELO_PopUp(n.caption, n.text, popUp_period);
    };
}

TSupportMail::SendStep TSupportMail::BbSendEmailClick(const QString& projectFile, const QString& replyAddress,
                                                      const QString& notes, bool attachProject)
{
    // Set before the write, so sUserQuestFileName() gives this name even when writing fails.
    m_questFile = questionFileName(projectFile);
    const QString text =
        buildQuestionText(replyAddress, notes, m_ports.versionText, m_ports.osText, m_ports.installStamp);
    // This failure is shown directly in a platform message box and does not pass through the
    // notify port, unlike the two refusals below.
    if (!writeQuestionFile(m_questFile, text)) {
        QtPlatformMessageBox box;
        TOsUtils(box).ErrMsgRewriteFile(m_questFile.toStdString(), QString());
        return SendStep::questionNotWritten;
    }
    QString attachment = kNoAttachment;
    if (attachProject) {
        // Saving comes before the worker starts, so the file to be attached has had its save
        // request before it can be read for sending.
        if (m_ports.saveProject) m_ports.saveProject();
        attachment = projectFile;
    } else if (questionIsEmpty(replyAddress, notes)) {
        // An empty question is refused only when no project goes along; with the project attached
        // it is sent. The question file has already been written at this point.
        if (m_ports.notify) m_ports.notify(mailEmptyLetterNotice(m_ports.settings.rcv));
        return SendStep::emptyLetter;
    }
    if (!m_send.ThreadMailSendForUserSupport(m_questFile, attachment)) {
        if (m_ports.notify) m_ports.notify(mailNoConnectionNotice(m_ports.settings.rcv));
        return SendStep::noConnection;
    }
    return SendStep::started;
}

std::optional<TMailNotice> TSupportMail::poll()
{
    // takeResult() releases the ended worker, so each send yields its notice once and the next
    // call finds nothing.
    const auto result = m_send.takeResult();
    if (!result) return std::nullopt;
    const TMailNotice notice = mailOutcomeNotice(*result, m_ports.settings.rcv);
    // Should notify run an event loop of its own, timer ticks during it get nullopt, because the
    // worker is already released.
    if (m_ports.notify) m_ports.notify(notice);
    return notice;
}

// Only prepares the timer; polling begins with start(), which is to be called after a send has
// started.
TSupportMailWatcher::TSupportMailWatcher(TSupportMail& mail, QObject* parent) : QObject(parent), m_mail(mail)
{
    m_timer.setInterval(kPollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (const auto notice = m_mail.poll()) {
            // Stopped before the signal, so a slot that calls start() for another send does not
            // have its timer stopped afterwards.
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
    LbEmailAddress = new QLabel(QStringLiteral("Адрес электронной почты для обратной связи"), this);
    LbEmailAddress->setFont(bold);
    EEmailAddress = new QLineEdit(this);
    const QString addressHint = QStringLiteral(
        "Адрес почты, на которую нужно направить ответ на обращение в техподдержку.\n"
        "Если ответ не требуется, поле может быть пустым.");
    LbEmailAddress->setToolTip(addressHint);
    EEmailAddress->setToolTip(addressHint);
    CBAttachTVLxFile = new QCheckBox(QStringLiteral("Прикрепить к письму текущий файл проекта"), this);
    CBAttachTVLxFile->setToolTip(QStringLiteral("Загруженный в систему A'TIRVELO проект будет вложен в письмо"));
    LbTVLxFileName = new QLabel(QFileInfo(m_projectFile).fileName(), this);
    BbSendEmail = new QPushButton(QStringLiteral("Отправить"), this);
    BbSendEmail->setDefault(true);
    LbEmailNotes = new QLabel(QStringLiteral("Поле для заметок и комментариев"), this);
    LbEmailNotes->setFont(bold);
    MEmailNotes = new QPlainTextEdit(this);
    const QString notesHint = QStringLiteral(
        "Сообщение/обращение в техподдержку с описанием сути проблемы или\n"
        "предложениями/комментариями по работе системы A'TIRVELO - Норлит ВХ.");
    LbEmailNotes->setToolTip(notesHint);
    MEmailNotes->setToolTip(notesHint);
    for (QWidget* w : std::initializer_list<QWidget*>{LbEmailAddress, EEmailAddress, CBAttachTVLxFile, LbTVLxFileName,
                                                      BbSendEmail, LbEmailNotes, MEmailNotes})
        layout->addWidget(w);
    // The project leaves the site only when the user ticks the box for this very question.
    CBAttachTVLxFile->setChecked(false);
    // The box starts unchecked, so the setChecked(false) above emits no toggled signal; the label
    // has to be disabled by hand to match it.
    LbTVLxFileName->setEnabled(false);
    connect(CBAttachTVLxFile, &QCheckBox::toggled, LbTVLxFileName, &QLabel::setEnabled);
    // The form closes whatever the send returned; the caller learns from lastStep whether a worker
    // was started.
    connect(BbSendEmail, &QPushButton::clicked, this, [this] {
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
