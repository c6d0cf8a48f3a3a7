// servicebase/fuzz/fuzz_inifile.cpp: any bytes as an INI file: no crash, and the bytes come back.
#include "servicebase/tvl_inifile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Loads the input bytes as an INI file and aborts unless they come back unchanged, then reads what
// was found for crashes alone, and last edits the loaded file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tvl::TIniFile ini;
    ini.loadFromBytes(bytes);
    if (ini.toBytes() != bytes) std::abort();
    for (const std::string& s : ini.readSections()) {
        for (const std::string& line : ini.readSectionRaw(s, true)) (void)line;
        for (const std::string& k : ini.readSection(s)) {
            (void)ini.readString(s, k, "");
            (void)ini.readInteger(s, k, 0);
            (void)ini.readBinary(s, k);
        }
    }
    ini.writeString("OPTIONS", "PROJECT_NAME", "fuzz");
    ini.eraseSection("TABLTKR");
    // The names were written in upper case, so this also proves that lookup ignores letter case
    // after odd input.
    if (ini.readString("options", "project_name", "") != "fuzz") std::abort();
    return 0;
}
