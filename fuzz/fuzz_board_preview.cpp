// fuzz/fuzz_board_preview.cpp: any bytes as the stored drafting-board lines of a project shown in
// the recent-projects preview: as the stored text and as a project file.
#include "drafting/tvl_kulmanpreview.h"
#include "fuzz/fuzz_support.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        tvl::TZororaPreview p;
        (void)p.RestoreLinesFromStr(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    const std::string file = tvl::fuzz::inputFile("preview.TVLq", data, size);
    tvl::TZororaPreview p;
    (void)p.LoadZororaFromIni(file);
    (void)p.LoadZororaForPreview(160, 90, file);
    return 0;
}
