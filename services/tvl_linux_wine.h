// services/tvl_linux_wine.h: what the program knows of the system it runs on: never Wine here,
// and the system's long name from os-release.
#pragma once

#include <QString>

namespace tvl {

/// The program runs natively; there is no Wine layer to detect.
inline bool Is_running_on_wine() { return false; }
/// The fixed font the main window gives its rich-text memos under Wine (the memo's font is set by
/// ChangeRichMemoFontNameFor_Wine of services/tvl_wine_memo.h, a GUI service).
inline const QString _Wine_Mono_Font_ = QStringLiteral("Courier New");
/// Empty: there is no Wine.
QString GetWineVersion();
/// The first line of `osRelease` holding "PRETTY_NAME=", from its 13th character on (quotes
/// kept); empty when no line has it; "linux" when the file is missing.
QString GetLongLinuxNameAndVersion(const QString& osRelease = QStringLiteral("/etc/os-release"));

}  // namespace tvl
