// bridge/fuzz/fuzz_readers.cpp: libFuzzer target over the readers of the bridge's input files:
// the contour file, dimension-file lines, INI files, [dimsPARAM] values and the command line.
#include "bridge/bridge_text.h"
#include "bridge/contour.h"
#include "bridge/dim_file.h"
#include "bridge/ini_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The part's portion and an operation's, as the contour step reads them.
    bridge::ReadCtrPortion(bytes, -1000);
    bridge::ReadCtrPortion(bytes, 10);

    std::istringstream dims(bytes);
    std::string line;
    while (std::getline(dims, line)) {
        bridge::ParseDimLine(bridge::ToUtf8(line, bridge::CodePage::cp866));
        bridge::ParseDimsParam(bridge::ToUtf8(line, bridge::CodePage::cp1251));
        bridge::SplitCommandLine(line);
    }

    bridge::IniReader ini;
    ini.LoadText(bytes);
    ini.ReadIniInt("NORLITH-VX", "CADEXPORTMODE");
    ini.Value("dimsPARAM", "1", bridge::ProjectCodePage(ini), bridge::kIniLongValueMax);
    return 0;
}
