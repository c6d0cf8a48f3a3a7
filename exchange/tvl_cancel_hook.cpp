// exchange/tvl_cancel_hook.cpp: a cancel request shared by a button and a running core process.
#include "exchange/tvl_cancel_hook.h"

#include <QAbstractButton>

namespace tvl {

void TCancelHook::bindButton(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, &TCancelHook::requestCancel);
}

void TCancelHook::bindProcess(QtCoreProcess& process)
{
    m_process = &process;
    // A request made while the core starts (before it can be ended) is seen by the run's check.
    process.setCancelCheck([this] { return m_requested; });
}

void TCancelHook::requestCancel()
{
    m_requested = true;
    if (m_process) m_process->cancel();
}

}  // namespace tvl
