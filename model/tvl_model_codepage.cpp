// model/tvl_model_codepage.cpp: the conversions of model cells between the project's code page,
// code page 866 and UTF-8.
#include "model/tvl_model_codepage.h"

#include "model/tvl_model_defs.h"

namespace tvl {

// Converts cell text by switching on the project code page, with UTF-8 as the default branch, so
// an unset page passes UTF-8 through unchanged. That is why the type lists can start as the plain
// constants. Once a page is set, the lists must be rebuilt before cells are compared with them.
TModelCodePage::TModelCodePage() : m_surfaceTypes(PovTypeNoBien), m_runoutTypes(PovTypeBienOnly) {}

std::string TModelCodePage::FromInternalCP866toModelCodePage(std::string_view s) const
{
    switch (m_codePage) {
    case _CP866_: return std::string(s);
    case _CP1251_: return CP866ToWinCP(s);
    default: return codePageToUtf8(s, CodePage::CP866);
    }
}

std::string TModelCodePage::fromModelCodePageToInternalCP866(std::string_view s) const
{
    switch (m_codePage) {
    case _CP866_: return std::string(s);
    case _CP1251_: return WinCPtoCP866(s);
    default: return utf8ToCodePage(s, CodePage::CP866);
    }
}

std::string TModelCodePage::FromUTF8toModelCodePage(std::string_view s) const
{
    switch (m_codePage) {
    case _CP866_: return utf8ToCodePage(s, CodePage::CP866);
    case _CP1251_: return utf8ToCodePage(s, CodePage::CP1251);
    default: return std::string(s);
    }
}

std::string TModelCodePage::FromModelCodePageToUTF8(std::string_view s) const
{
    switch (m_codePage) {
    case _CP866_: return codePageToUtf8(s, CodePage::CP866);
    case _CP1251_: return codePageToUtf8(s, CodePage::CP1251);
    default: return std::string(s);
    }
}

// Converts from the UTF-8 constants, not from the current lists, so it can be repeated after every
// change of code page without converting twice.
void TModelCodePage::SetPovAndBienTypeListCodePage()
{
    m_surfaceTypes = FromUTF8toModelCodePage(PovTypeNoBien);
    m_runoutTypes = FromUTF8toModelCodePage(PovTypeBienOnly);
}

}  // namespace tvl
