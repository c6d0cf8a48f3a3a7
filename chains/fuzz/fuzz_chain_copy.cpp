// chains/fuzz/fuzz_chain_copy.cpp: any bytes as a project copy of the design dimension chain: no
// crash, no hang; a copy that reads and routes also computes, lays out and prints.
#include "chains/dimschain_data.h"

#include <cstdint>
#include <string>

namespace {
class SilentBox : public tvl::PlatformMessageBox {
public:
    int show(const QString&, const QString&, int) override { return 1; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SilentBox box;
    tvl::TErrState state;
    tvl::TDimsChain chain(state, box);
    if (chain.ReadProjectCopyBytes(std::string(reinterpret_cast<const char*>(data), size)) != 0) return 0;
    if (chain._Use_Loaded_SURF_DIM_arrs_and_Make_DimsChainsNativePath() != 0) return 0;
    if (chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath) != 0) return 0;
    chain.DimChainCalc_ReverseTask_LimValues_4_1_MINMAX();
    chain.DimChainCalc_ReverseTask_DeviationValues_4_3_probability(tvl::_0_27, tvl::_GAUSS_);
    chain.DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(tvl::kNoValue, tvl::kNoValue);
    chain.DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(tvl::kNoValue, tvl::kNoValue);
    (void)chain.Check_zamDimensionChain();
    (void)chain.GetDimChain();
    for (const tvl::T_DimensionChain& l : chain.arrDimensionChain)
        (void)chain.GetDimChainRezultString(l, chain.get_Dim_NR_KR_native_number_fmtSize());
    return 0;
}
