// exchange/tvl_cancel_hook.h: a cancel request shared by a button and a running core process.
// The process asks it between its waiting steps, in which the event loop runs, so a click on the
// bound button ends the run.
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
    /// Lets the process ask this hook; the hook must outlive the run.
    void bindProcess(QtCoreProcess& process);
    void requestCancel() { m_requested = true; }
    bool cancelRequested() const { return m_requested; }
    /// Clears the request before a new run.
    void reset() { m_requested = false; }

private:
    bool m_requested = false;
};

}  // namespace tvl
