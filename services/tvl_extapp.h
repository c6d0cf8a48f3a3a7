// services/tvl_extapp.h: the launcher of an outside program configured in EXT/TIRVELO.APP.
#pragma once

#include <QString>

namespace tvl {

/// Starts the outside program that EXT/TIRVELO.APP of the program folder (never the current
/// folder) names under `sAppName` in section "EXTAPP": "program, parameters[, WAIT]".
/// Always -1.
int CallExtApplication(const QString& programDir, const QString& sAppName);

}  // namespace tvl
