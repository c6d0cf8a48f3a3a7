// fuzz/fuzz_expcad.cpp: any bytes as the dimension file exported by a CAD system (expCAD import):
// its operation labels, the rows of each label and the rows of every operation line.
#include "cadlink/tvl_load_expcad_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = tvl::fuzz::inputFile("expcad.DIM", data, size);
    const std::vector<int> cols{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (const std::string& label : tvl::cad::ListExpCADOperations(file))
        (void)tvl::cad::_Load_TECH_Dims_From_expCAD_file(file, label, cols);
    for (auto mode : {tvl::cad::TLoad_DIM_file_mode::_dim_ONLY_, tvl::cad::TLoad_DIM_file_mode::_bien_ONLY_,
                      tvl::cad::TLoad_DIM_file_mode::_dim_and_bien_})
        (void)tvl::cad::Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(file, cols, mode);
    return 0;
}
