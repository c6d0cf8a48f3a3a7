// board/tvl_ktm_ports.h: the message port of the board window and its dialogs, its adapter over
// the program's message service, and the recording fake the tests answer through.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include <deque>
#include <string>
#include <vector>

#include "board/tvl_nvxplato.h"

namespace tvl {

class TMessageService;

/// The program's message window as the board window uses it. Texts are UTF-8; "\r" inside a text
/// is a line break.
/// Beyond the readers' messages (timed notices, warnings, errors, plain boxes) it asks questions.
class TKtmMessages : public TPlatoMessages {
public:
    /// A question with Yes (6), No (7) and Cancel (2).
    virtual int question(const std::string& caption, const std::string& text) = 0;
};

constexpr int kKtmYes = mr::Yes, kKtmNo = mr::No, kKtmCancel = mr::Cancel;
/// The standard life of a timed notice.
constexpr int kPopUpPeriod = 3333;

/// The program's message service behind the port.
class TKtmMessageServiceAdapter : public TKtmMessages {
public:
    explicit TKtmMessageServiceAdapter(TMessageService& s) : m_s(s) {}
    void popUp(const std::string& caption, const std::string& text, int milliseconds) override;
    void warning(const std::string& caption, const std::string& text) override;
    void errorBox(const std::string& caption, const std::string& text) override;
    void error(const std::string& caption, const std::string& text) override;
    int question(const std::string& caption, const std::string& text) override;

private:
    TMessageService& m_s;
};

/// Records every message; questions take their answers from a queue (Yes when it is empty).
class TKtmRecordingMessages : public TKtmMessages {
public:
    struct Msg {
        std::string kind, caption, text;
        int ms = 0;
    };
    std::vector<Msg> all;
    std::deque<int> answers;
    void popUp(const std::string& c, const std::string& t, int ms) override { all.push_back({"popUp", c, t, ms}); }
    void warning(const std::string& c, const std::string& t) override { all.push_back({"warning", c, t, 0}); }
    void errorBox(const std::string& c, const std::string& t) override { all.push_back({"errorBox", c, t, 0}); }
    void error(const std::string& c, const std::string& t) override { all.push_back({"error", c, t, 0}); }
    int question(const std::string& c, const std::string& t) override
    {
        all.push_back({"question", c, t, 0});
        if (answers.empty()) return kKtmYes;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool has(const std::string& text) const
    {
        for (const auto& m : all)
            if (m.text == text) return true;
        return false;
    }
};

}  // namespace tvl
