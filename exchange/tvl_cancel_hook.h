// exchange/tvl_cancel_hook.h: a cancel request shared by a button and a running core process.
// The event loop runs while the core does, so a click on the bound button ends the run at once.
#pragma once

#include "exchange/tvl_core_process.h"

#include <QObject>

class QAbstractButton;

namespace tvl {

class TCancelHook : public QObject {
    Q_OBJECT
public:
    explicit TCancelHook(QObject* parent = nullptr) : QObject(parent) {}
    /// A click on the button requests the cancel.
    void bindButton(QAbstractButton* button);
    /// A request ends the process's run under way; the process must outlive the hook's use.
    void bindProcess(QtCoreProcess& process);
    /// Records the request and ends the bound process's run, if one is under way.
    void requestCancel();
    bool cancelRequested() const { return m_requested; }
    /// Clears the request before a new run.
    void reset() { m_requested = false; }

private:
    bool m_requested = false;
    QtCoreProcess* m_process = nullptr;
};

}  // namespace tvl
