// servicebase/tvl_qstr.h: the one conversion of the program's UTF-8 texts to QString.
#pragma once

#include <QString>
#include <string_view>

namespace tvl {

/// The UTF-8 text as a QString (embedded NULs kept; a std::string, a literal or a view alike).
inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace tvl
