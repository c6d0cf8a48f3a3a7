// cadlink/fuzz/fuzz_ctr_dim_files.cpp: the contour and dimension file readers on any bytes.
#include "cadlink/tvl_ctr_dim_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tvl::cad::Read_CTR_DETAIL_PORTION_from_bytes(bytes);
    (void)tvl::cad::Read_DIM_DETAIL_PORTION_from_bytes(bytes);
    return 0;
}
