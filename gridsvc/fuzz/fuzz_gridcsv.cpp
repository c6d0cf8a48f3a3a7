// gridsvc/fuzz/fuzz_gridcsv.cpp: any bytes as a grid snapshot: no crash, and a grid loaded from
// them writes a snapshot that loads back to the same cells.
#include "gridsvc/tvl_gridutils.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tvl::TStringGridModel grid(3, 2);
    tvl::GridFromCsv(grid, bytes);
    const std::string again = tvl::GridToCsv(grid);
    tvl::TStringGridModel copy(3, 2);
    tvl::GridFromCsv(copy, again);
    if (tvl::GridToCsv(copy) != again) std::abort();
    return 0;
}
