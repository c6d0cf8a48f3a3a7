// servicebase/tvl_codepage.h: the one place where the main program's programs convert text between
// UTF-8 and the code pages 866 and 1251 (exchange files, project files, console output).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>

namespace tvl {

/// The code pages the system's files use. The numeric values are stable: a project file names
/// its model code page by position in "866", "1251", "UTF8" (1 to 3).
enum class CodePage : int { CP866 = 1, CP1251 = 2, UTF8 = 3 };

/// The codec name Qt knows the code page by ("IBM866", "windows-1251", "UTF-8").
const char* codePageCodecName(CodePage cp);

/// Encodes text into the code page. A character the code page cannot hold becomes "?";
/// `ok` (when given) is then false. Never depends on the process locale.
QByteArray encodeText(const QString& text, CodePage cp, bool* ok = nullptr);

/// Decodes bytes of the code page. Every byte of 866 maps to a character; an unassigned byte of
/// 1251 (0x98) and invalid UTF-8 become U+FFFD and make `ok` false.
QString decodeText(QByteArrayView bytes, CodePage cp, bool* ok = nullptr);

/// The same on byte strings: UTF-8 text into code-page bytes and back.
std::string utf8ToCodePage(std::string_view utf8, CodePage cp, bool* ok = nullptr);
std::string codePageToUtf8(std::string_view bytes, CodePage cp, bool* ok = nullptr);

/// Bytes of one code page into another (identity when both are the same).
std::string recode(std::string_view bytes, CodePage from, CodePage to, bool* ok = nullptr);

/// Short forms for the two code pages every exchange uses.
inline std::string UTF8ToCP866(std::string_view s) { return utf8ToCodePage(s, CodePage::CP866); }
inline std::string CP866ToUTF8(std::string_view s) { return codePageToUtf8(s, CodePage::CP866); }
inline std::string UTF8ToCP1251(std::string_view s) { return utf8ToCodePage(s, CodePage::CP1251); }
inline std::string CP1251ToUTF8(std::string_view s) { return codePageToUtf8(s, CodePage::CP1251); }

}  // namespace tvl
