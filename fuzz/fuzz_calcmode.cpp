// fuzz/fuzz_calcmode.cpp: any bytes as the INI file holding the calculation-mode choice of the
// operations and the stored substitute-value grid.
#include "model/tvl_calcmodeselect.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = tvl::fuzz::inputFile("calcmode.INI", data, size);
    tvl::TCalcModeSelect select;
    (void)select.LoadInit_calcModeSelectGrid(file);
    select.set_calcmodeselect_firsttimeload_from_ini(file);
    tvl::TTextGrid grid{{"", "", ""}, {"", "", ""}};
    (void)tvl::LoadGridFromFileIni(grid, file, "CALCMODESELECT", "GRID");
    return 0;
}
