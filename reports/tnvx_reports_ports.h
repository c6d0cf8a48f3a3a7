// reports/tnvx_reports_ports.h: what the reports logic needs of the program around it: messages,
// the "file held by another program" check, and opening a written file with the associated program.
// The program passes ServicesReportsUi (messages and file checks of the common services); tests pass
// a recorder.
#pragma once

#include <QString>

#include <string>

namespace tvl {
class TMessageService;
class TOsUtils;
}  // namespace tvl

namespace tvl::reports {

class ReportsUiPort {
public:
    virtual ~ReportsUiPort() = default;
    /// The plain message box with OK (`ShowMessage`).
    virtual void message(const QString& text) = 0;
    virtual void information(const QString& caption, const QString& text) = 0;
    virtual void warning(const QString& caption, const QString& text) = 0;
    /// A question with Да, Нет, Отмена; returns mr::Yes, mr::No or mr::Cancel.
    virtual int confirmation(const QString& caption, const QString& text) = 0;
    /// `CheckFileIsWriteAble_and_ifNot_GiveNewTmpFileName`: the name itself, a fresh temporary
    /// name when the file is held and the user agrees, or empty.
    virtual std::string checkFileIsWriteAble(const std::string& fileName, const QString& warnMessage) = 0;
    /// `IsFileReadyToRewrite`.
    virtual bool isFileReadyToRewrite(const std::string& fileName) = 0;
    /// Opens a written file with the program the system associates with its type.
    virtual void openDocument(const QString& fileName) = 0;
    /// The standard message of a file that cannot be created (`AssignRewriteFile`'s message).
    virtual void fileRewriteError(const std::string& fileName) = 0;
};

/// The port over the program's message services and OS utilities.
class ServicesReportsUi : public ReportsUiPort {
public:
    ServicesReportsUi(TMessageService& messages, TOsUtils& os) : m_messages(messages), m_os(os) {}
    void message(const QString& text) override;
    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
    int confirmation(const QString& caption, const QString& text) override;
    std::string checkFileIsWriteAble(const std::string& fileName, const QString& warnMessage) override;
    bool isFileReadyToRewrite(const std::string& fileName) override;
    void openDocument(const QString& fileName) override;
    void fileRewriteError(const std::string& fileName) override;

private:
    TMessageService& m_messages;
    TOsUtils& m_os;
};

/// The caption of the program's questions in these windows.
inline const QString kNorlithCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");

}  // namespace tvl::reports
