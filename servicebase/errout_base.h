// servicebase/errout_base.h: TErr, the error-reporting base of the main program's calculation
// modules. A module reports a code with arguments; the class turns the code into a message
// through a virtual lookup that each module's subclass overrides, and keeps the last code, the
// collected messages and the table cell of the error in a state that all reporters share.
#pragma once

#include "servicebase/tvl_format.h"
#include "servicebase/tvl_utils.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl {

constexpr const char* _EOL_ = "\r\n";
constexpr int NOerr = 0;
constexpr int ERR_VALUE = -65535;
constexpr int NOwarn = 0;
constexpr int WARN_VALUE = 0;
constexpr int WARN_LIMIT = -4095;

/// A code-to-template lookup, as subclasses supply it.
using TFuncErr = std::function<std::string(int CodeErr)>;

/// The state every TErr descendant reports into (one per application; tests make their own).
struct TErrState {
    int LAST_ERR_CODE = 0;
    std::string LAST_ERR_MSG;                ///< messages since the last reset, joined by CR LF
    std::vector<std::string> LAST_ERR_LIST;  ///< one entry per report and per address warning
    int iTableGrid = ERR_VALUE;
    int iTableRow = ERR_VALUE;
    int iTableCol = ERR_VALUE;
    bool NOT_FIND_CODE = false;  ///< set by the code lookup: the code has no message of its own
};

class TErr {
public:
    /// Reports into `state`, which the reporter only observes; it must outlive the reporter.
    explicit TErr(TErrState& state) : m_state(state) {}
    virtual ~TErr() = default;

    /// The message template of a code. The base answers -65535, 0 and "UnKNOWN_ERROR!! Code=<n>";
    /// a subclass answers its own codes and falls back on this.
    virtual std::string _getERRORmsg(int CodeErr);

    /// Reports an error formatted with Args; returns CodeErr. A template that does not fit its
    /// arguments gives "BAD Args for ERROR MSG!!!" CR LF and the unformatted template.
    int getERRORmsg(int CodeErr, const FormatArgs& Args);
    /// The same, storing up to three numbers of the table address (grid, row, column).
    int getERRORmsg(int CodeErr, const FormatArgs& Args, const TIntArr& GridAddr);
    /// The same with one empty text argument.
    int getERRORmsg(int CodeErr);

    void resetLAST_ERR();
    std::string getLAST_ERR_MSG(bool ResetMsg = true);
    std::vector<std::string> getLAST_ERR_LIST(bool ResetMsg);

    const TErrState& state() const { return m_state; }

protected:
    TErrState& m_state;
};

}  // namespace tvl
