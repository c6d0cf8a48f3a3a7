// testsupport/tvl_recording_fakes.h: recording stand-ins for the message window, the program's
// exit and the platform message box, shared by the tests of every library that shows messages.
// Each records what it was asked and answers as the test scripts it; nothing is shown.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "services/tnvx_os_utils.h"

#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvl::testing {

/// The message window: records every message and answers the modal ones from a script.
class RecordingMessageWindow : public MessageWindowPort {
public:
    /// Which modal messages take the scripted answers.
    enum class Answering {
        everyModal,     ///< every modal message takes the next answer
        questionsOnly,  ///< only a question (a message with No or Cancel); a notice answers Yes
    };
    struct Shown {
        QString caption, text;
    };

    explicit RecordingMessageWindow(Answering rule = Answering::everyModal) : answering(rule) {}

    Answering answering;
    /// Answers of the next modal messages, in order; `defaultAnswer` once they are used up.
    std::deque<int> answers;
    int defaultAnswer = mr::Yes;
    /// Whether `shown` also lists the non-modal notices.
    bool noticesInShown = false;

    /// "caption|text" (UTF-8) of the modal messages and platform boxes (and notices, see above).
    std::vector<std::string> shown;
    /// The messages by their way to the screen.
    std::vector<Shown> modal, boxes, notices;
    /// The modal messages and the notices as they were handed over, in order.
    std::vector<MessagePresentation> presentations;

    int execModal(MessagePresentation& p) override
    {
        shown.push_back((p.caption + "|" + p.text).toStdString());
        modal.push_back({p.caption, p.text});
        presentations.push_back(p);
        const bool question = p.noVisible || p.cancelVisible;
        if (answering == Answering::questionsOnly && !question) return mr::Yes;
        if (answers.empty()) return defaultAnswer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void showNonModal(const MessagePresentation& p) override
    {
        if (noticesInShown) shown.push_back((p.caption + "|" + p.text).toStdString());
        notices.push_back({p.caption, p.text});
        presentations.push_back(p);
    }
    void closeNonModal() override {}
    bool isModalOnScreen() const override { return false; }
    void waitUntilModalClosed() override {}
    void platformMessage(const QString& caption, const QString& msg) override
    {
        shown.push_back((caption + "|" + msg).toStdString());
        boxes.push_back({caption, msg});
    }

    /// Whether any entry of `shown` contains `part`.
    bool saw(const std::string& part) const
    {
        for (const auto& s : shown)
            if (s.find(part) != std::string::npos) return true;
        return false;
    }
    /// Whether any modal message has `part` in its caption or text.
    bool anyModalHas(const QString& part) const
    {
        for (const auto& m : modal)
            if (m.text.contains(part) || m.caption.contains(part)) return true;
        return false;
    }
    /// `shown`, one entry a line (for failure messages).
    std::string all() const
    {
        std::string out;
        for (const auto& s : shown) out += s + "\n";
        return out;
    }
};

/// The program's exit: records the code instead of ending the process.
class RecordingExit : public ProgramExitPort {
public:
    /// The code of the last exit asked for; none while the program was not ended.
    std::optional<int> code;
    void exitProgram(int c) override { code = c; }
};

/// The platform message box: records every box and answers with `answer` (1 OK, 2 Cancel, 6 Yes,
/// 7 No).
class RecordingMessageBox : public PlatformMessageBox {
public:
    int answer = 1;
    /// Caption and text of every box, in order.
    std::vector<std::pair<QString, QString>> shown;
    /// The texts alone (UTF-8).
    std::vector<std::string> texts;
    int show(const QString& caption, const QString& msg, int) override
    {
        shown.emplace_back(caption, msg);
        texts.push_back(msg.toStdString());
        return answer;
    }
};

}  // namespace tvl::testing
