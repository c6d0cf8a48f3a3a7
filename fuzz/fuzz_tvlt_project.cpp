// fuzz/fuzz_tvlt_project.cpp: any bytes as a project of the previous version (".TVLt"), read by the
// old-format loaders of the model (surfaces, drawing and technology dimensions of the old sections),
// then sorted and given coordinates as after an open.
#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "fuzz/fuzz_support.h"
#include "model/tvl_model.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = [] {
        std::filesystem::create_directories(tvl::fuzz::scratchFolder() / "EXT");
        return tvl::fuzz::scratchFolder().string() + "/";
    }();
    const std::string file = tvl::fuzz::inputFile("p.TVLt", data, size);
    tvl::TTirvelo record;
    record.setProjectFile(file);
    tvl::TKtmColorState colors;
    tvl::TOptionsTable options(&record, &colors, nullptr);
    tvl::TModelConfig locks(options);
    tvl::TProjectOptions projectOptions(options, locks);
    tvl::TTvlModel model({nullptr, &locks, &projectOptions, nullptr, nullptr});
    model.TVLxSystemDir = dir;
    model.OLD_STYLE_FORMAT_TVLt = true;
    model.Read_TVLT_file(file);
    std::int32_t err = 0;
    model.HorizontalSortDimNR_KRforTIRVELO(err);
    model.MakeSurfCoordXYarr(true);
    return 0;
}
