// fuzz/fuzz_gv_copy.cpp: any bytes as a graph file of the core (code page 866), listed and copied to
// UTF-8 before it is rendered.
#include "chains/tvl_graphviz.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = tvl::fuzz::inputFile("TIRVELO.GV", data, size);
    (void)tvl::ListCoreGraphFiles(file);
    (void)tvl::FileDOStoUTF8(file, (tvl::fuzz::scratchFolder() / "TIRVELO.GV.utf8").string(), "fontname=\"",
                             "fontname=\"DejaVu Sans");
    return 0;
}
