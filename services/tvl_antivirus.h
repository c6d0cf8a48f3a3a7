// services/tvl_antivirus.h: the start-up test whether something (an antivirus program) blocks
// the writing of INI files in the temporary folder, and its warning.
#pragma once

#include "services/tvl_os_bridge.h"

namespace tvl {

/// One try of the antivirus test: an INI file with the keys "A".."z" written into the
/// temporary folder and deleted again.
bool checkKasperskyBlock_INI_file_write();
/// The warning shown when every try failed.
void ShowKasperskyWarinig(const TShowMessage& show);
/// Up to 100 tries; the warning when none succeeded. Returns whether one succeeded.
bool runAntivirusWriteTest(const TShowMessage& show);

}  // namespace tvl
