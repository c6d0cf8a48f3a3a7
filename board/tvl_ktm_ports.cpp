// board/tvl_ktm_ports.cpp: the adapter of the board's message port over the message service.
#include "board/tvl_ktm_ports.h"

#include <QString>

#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

namespace tvl {

// Each method converts its UTF-8 texts with q() and hands them to the matching call of the message
// service.
void TKtmMessageServiceAdapter::popUp(const std::string& caption, const std::string& text, int milliseconds)
{
    // The period is cut to 16 bits: 3333 passes unchanged, but 70000 would arrive as 4464.
    m_s.ShowTIRVELO_PopUp(q(caption), q(text), std::uint16_t(milliseconds));
}
void TKtmMessageServiceAdapter::warning(const std::string& caption, const std::string& text)
{
    m_s.ShowTIRVELO_Warning(q(caption), q(text));
}
void TKtmMessageServiceAdapter::errorBox(const std::string& caption, const std::string& text)
{
    m_s.TNVX_ErrorMessage(q(caption), q(text));
}
void TKtmMessageServiceAdapter::error(const std::string& caption, const std::string& text)
{
    m_s.ShowTIRVELO_Error(q(caption), q(text));
}
int TKtmMessageServiceAdapter::question(const std::string& caption, const std::string& text)
{
    // The answer is returned unchanged; callers compare it with kKtmYes, kKtmNo and kKtmCancel.
    return m_s.ShowTIRVELO_Confirmation(q(caption), q(text));
}

}  // namespace tvl
