// exchange/tvl_exchange_data.h: what the exchange with the calculation core shares beyond the
// model's grid tables and cell marks: the row marks of column 0, the root rows of the drawing
// table, and the port through which the exchange reads and writes the project options.
#pragma once

#include "exchange/tvl_options.h"
#include "model/tvl_data_grid.h"

#include <string>

namespace tvl {

/// The empty-row mark of column 0: one NUL character.
inline const std::string kEmptyRowMark(1, '\0');

/// Column 0 holds the comment mark "*" or the empty-row mark: the row is not given to the core.
bool isRowMarked(const TTKR_TTR& t, int r);

/// A root surface of one processed direction (`chkRoots_from_tvl_model` with what the drawing
/// file's root row needs of it): surface number, type literal (UTF-8), direction.
struct TRootSurface {
    int surface = 0;
    std::string typeLiteral;
    int dir = 0;
};

/// The project options as the exchange needs them: values are text ("1"/"0" flags).
class OptionsPort {
public:
    virtual ~OptionsPort() = default;
    virtual std::string option(const std::string& key) const = 0;
    virtual void setOption(const std::string& key, const std::string& value) = 0;
    /// One try at writing the core's options file; 0 when written.
    virtual int saveOptionsFile(const std::string& path) = 0;
    /// The switches of the calculation commands for this session (not written to any file).
    virtual bool calcSwitch(TCalcSwitch s) const = 0;
    virtual void setCalcSwitch(TCalcSwitch s, bool on) = 0;
};

/// The options table of the project as the exchange's port.
class TOptionsTablePort : public OptionsPort {
public:
    explicit TOptionsTablePort(TOptionsTable& table) : m_table(table) {}
    std::string option(const std::string& key) const override;
    void setOption(const std::string& key, const std::string& value) override;
    int saveOptionsFile(const std::string& path) override;
    bool calcSwitch(TCalcSwitch s) const override { return m_table.calcSwitch(s); }
    void setCalcSwitch(TCalcSwitch s, bool on) override { m_table.setCalcSwitch(s, on); }

private:
    TOptionsTable& m_table;
};

}  // namespace tvl
