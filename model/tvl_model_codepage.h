// model/tvl_model_codepage.h: the code page of the open project's texts and the conversions of a
// model cell between it, code page 866 (the grid tables and the core's files) and UTF-8 (the grids).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

/// The project's code page (`_CP866_`, `_CP1251_`, `_UTF8_`; 0 before the first project is read,
/// which converts as UTF-8) and the surface-type lists in it.
class TModelCodePage {
public:
    TModelCodePage();

    std::int32_t ModelCodePage() const { return m_codePage; }
    /// Sets the code page; the type lists follow only with SetPovAndBienTypeListCodePage.
    void setModelCodePage(std::int32_t cp) { m_codePage = cp; }
    /// Puts the surface-type lists into the current code page.
    void SetPovAndBienTypeListCodePage();

    std::string FromInternalCP866toModelCodePage(std::string_view s) const;
    std::string fromModelCodePageToInternalCP866(std::string_view s) const;
    std::string FromUTF8toModelCodePage(std::string_view s) const;
    std::string FromModelCodePageToUTF8(std::string_view s) const;

    /// The surface types that are no runout kind, and the runout kinds, in the project code page.
    const std::string& surfaceTypes() const { return m_surfaceTypes; }
    const std::string& runoutTypes() const { return m_runoutTypes; }

private:
    std::int32_t m_codePage = 0;
    std::string m_surfaceTypes, m_runoutTypes;
};

}  // namespace tvl
