// bridge/messages.h: the bridge's messages to the user, all with one caption.
//
// The bridge has no window; a message goes to a port. The program's port writes it to the
// standard error stream, prefixed with the caption; tests collect them.
#pragma once

#include <string>
#include <vector>

namespace bridge {

inline constexpr const char* kCaption = "Формирование эскизов в Таврик";

class Messages {
public:
    virtual ~Messages() = default;
    virtual void Show(const std::string& text) = 0;
};

// Writes "caption: text" lines to stderr.
class StderrMessages : public Messages {
public:
    void Show(const std::string& text) override;
};

// Keeps the messages in order (tests).
class CollectedMessages : public Messages {
public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

}  // namespace bridge
