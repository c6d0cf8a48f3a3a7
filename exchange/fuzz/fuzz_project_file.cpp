// exchange/fuzz/fuzz_project_file.cpp: feeds arbitrary bytes as a project file through the options
// reader, the lock reload and the model's load (sections, heads, rows, checks, transfers), after
// the check that decides whether the bytes can be a project at all.
#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "model/tvl_model.h"
#include "model/tvl_project_check.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("tvl_fuzz_project_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "EXT");
        return d.string() + "/";
    }();
    (void)tvl::CheckProjectBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string file = dir + "p.TVLq";
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tvl::TTirvelo record;
    record.setProjectFile(file);
    tvl::TKtmColorState colors;
    tvl::TOptionsTable options(&record, &colors, nullptr);
    tvl::TModelConfig locks(options);
    tvl::TProjectOptions projectOptions(options, locks);
    tvl::TTvlModel model({nullptr, &locks, &projectOptions, nullptr, nullptr});
    model.TVLxSystemDir = dir;
    model.Read_TVLT_file(file);
    std::int32_t err = 0;
    model.HorizontalSortDimNR_KRforTIRVELO(err);
    model.MakeSurfCoordXYarr(true);
    return 0;
}
