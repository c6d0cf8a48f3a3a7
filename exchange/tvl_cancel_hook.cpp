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
    process.setCancelCheck([this] { return m_requested; });
}

}  // namespace tvl
