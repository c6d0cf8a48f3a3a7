// services/fuzz/fuzz_platform_files.cpp: any bytes as a ".desktop" link file and as a stored
// settings value: no crash; a string stored and read back comes back unchanged.
#include "services/os_lnk.h"
#include "servicebase/tvl_inifile.h"
#include "services/tvl_settings_store.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tvl::TDesktopEntry e = tvl::parseDesktopEntry(bytes);
    (void)tvl::splitDesktopExec(e.exec);
    (void)tvl::decodeSettingsValue(bytes);
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decode(bytes);
    const tvl::TSettingsStore::Value stored{tvl::TSettingsStore::Kind::string, text};
    // Through the INI file as the store keeps it: written, turned into bytes, read again.
    tvl::TIniFile ini;
    ini.writeString("Software\\A'TIRVELO-Q", "V", tvl::encodeSettingsValue(stored).toStdString());
    tvl::TIniFile again;
    again.loadFromBytes(ini.toBytes());
    const std::string back = again.readString("Software\\A'TIRVELO-Q", "V", "");
    if (tvl::decodeSettingsValue(QByteArray::fromStdString(back)).text != text) std::abort();
    return 0;
}
