// fuzz/fuzz_stage_template.cpp: any bytes as a stored processing-stage template (the ETP string).
#include "cadlink/tvl_ettemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string etp(reinterpret_cast<const char*>(data), size);
    (void)tvl::cad::IsETPStringValid(etp);
    tvl::cad::TETTtable table;
    (void)tvl::cad::LoadETTtablefromETPString(etp, table);
    return 0;
}
