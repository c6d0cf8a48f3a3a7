// services/tvl_linux_wine.h: what the program knows of the system it runs on: never Wine here,
// and the system's long name from os-release.
#pragma once

#include <QString>

class QTextEdit;

namespace tvl {

/// The program runs natively; there is no Wine layer to detect.
inline bool Is_running_on_wine() { return false; }
/// The fixed font the main window gives its rich-text memos under Wine.
inline const QString _Wine_Mono_Font_ = QStringLiteral("Courier New");

/// Sets the font family of a rich-text memo (the main window passes _Wine_Mono_Font_ under Wine).
void ChangeRichMemoFontNameFor_Wine(QTextEdit* RichMemo, const QString& FontName);
/// Empty: there is no Wine.
QString GetWineVersion();
/// The first line of `osRelease` holding "PRETTY_NAME=", from its 13th character on (quotes
/// kept); empty when no line has it; "linux" when the file is missing.
QString GetLongLinuxNameAndVersion(const QString& osRelease = QStringLiteral("/etc/os-release"));

}  // namespace tvl
