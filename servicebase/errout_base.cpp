// servicebase/errout_base.cpp: the error-reporting base class.
#include "servicebase/errout_base.h"

namespace tvl {

// Returns the template, not the finished text. NOT_FIND_CODE tells the caller whether the last
// code looked up was unknown.
std::string TErr::_getERRORmsg(int CodeErr)
{
    m_state.NOT_FIND_CODE = false;
    if (CodeErr == ERR_VALUE) return "errCOMMON_Input_OutPut %s       ";
    if (CodeErr == NOerr) return "NOerr                           ";
    m_state.NOT_FIND_CODE = true;
    return "UnKNOWN_ERROR!! Code=" + std::to_string(CodeErr);
}

// Messages accumulate until a reset: the string joins them with _EOL_, while the list keeps each
// one apart. The code is handed back so that callers can return it directly.
int TErr::getERRORmsg(int CodeErr, const FormatArgs& Args)
{
    m_state.LAST_ERR_CODE = CodeErr;
    const std::string tmpl = _getERRORmsg(CodeErr);
    const FormatResult f = pascalFormat(tmpl, Args);
    // If the arguments do not fit, the raw template is still reported.
    const std::string msg = f.ok ? f.text : "BAD Args for ERROR MSG!!!\r\n" + tmpl;
    if (m_state.LAST_ERR_MSG.empty())
        m_state.LAST_ERR_MSG = msg;
    else
        m_state.LAST_ERR_MSG += _EOL_ + msg;
    m_state.LAST_ERR_LIST.push_back(msg);
    return CodeErr;
}

int TErr::getERRORmsg(int CodeErr, const FormatArgs& Args, const TIntArr& GridAddr)
{
    getERRORmsg(CodeErr, Args);
    const std::size_t n = GridAddr.size();
    // More than three coordinates adds a warning after the message and leaves the stored position
    // as it was; fewer than three updates just the leading ones.
    if (n > 3) {
        std::string warn = "SYSTEM WARNING!!! BAD GridAddr count:" + std::to_string(n);
        if (warn.size() > 255) warn.resize(255);
        m_state.LAST_ERR_MSG += _EOL_ + warn;
        m_state.LAST_ERR_LIST.push_back(warn);
        return CodeErr;
    }
    if (n >= 1) m_state.iTableGrid = GridAddr[0];
    if (n >= 2) m_state.iTableRow = GridAddr[1];
    if (n >= 3) m_state.iTableCol = GridAddr[2];
    return CodeErr;
}

// The one empty string fills the %s in the ERR_VALUE template.
int TErr::getERRORmsg(int CodeErr) { return getERRORmsg(CodeErr, FormatArgs{std::string()}); }

void TErr::resetLAST_ERR()
{
    m_state.LAST_ERR_CODE = 0;
    m_state.LAST_ERR_MSG.clear();
    m_state.LAST_ERR_LIST.clear();
    // ERR_VALUE marks the position as unset.
    m_state.iTableGrid = m_state.iTableRow = m_state.iTableCol = ERR_VALUE;
}

std::string TErr::getLAST_ERR_MSG(bool ResetMsg)
{
    // Copied first, because the reset empties the stored text; the list and code remain.
    std::string msg = m_state.LAST_ERR_MSG;
    if (ResetMsg) m_state.LAST_ERR_MSG.clear();
    return msg;
}

std::vector<std::string> TErr::getLAST_ERR_LIST(bool ResetMsg)
{
    std::vector<std::string> list = m_state.LAST_ERR_LIST;
    if (ResetMsg) m_state.LAST_ERR_LIST.clear();
    return list;
}

}  // namespace tvl
