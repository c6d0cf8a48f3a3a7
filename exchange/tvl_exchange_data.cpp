// exchange/tvl_exchange_data.cpp: row marks and the options port over the options table.
#include "exchange/tvl_exchange_data.h"

#include "servicebase/tvl_inifile.h"

namespace tvl {

// Column 0 must equal a mark exactly: "*" followed by other text is not a mark.
bool isRowMarked(const TTKR_TTR& t, int r)
{
    const std::string& m = t.at(0, r);
    return m == "*" || m == kEmptyRowMark;
}

// An unknown key and an option with an empty value both give empty text.
std::string TOptionsTablePort::option(const std::string& key) const
{
    const int i = m_table.indexOf(key);
    return i < 0 ? std::string() : m_table.tvlOPT[std::size_t(i)].v;
}

// A key that indexOf does not find is ignored.
void TOptionsTablePort::setOption(const std::string& key, const std::string& value)
{
    const int i = m_table.indexOf(key);
    if (i >= 0) m_table.setValue(TOptIndex(i), value);
}

// Gives -1 when no fileWriter is set or when it reports failure.
int TOptionsTablePort::saveOptionsFile(const std::string& path)
{
    TIniFile ini(path);
    m_table.writeOptions(ini);
    return m_table.fileWriter && m_table.fileWriter(ini, path) ? 0 : -1;
}

}  // namespace tvl
