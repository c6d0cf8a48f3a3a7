// fuzz/fuzz_project_model.h: a project file read by the model as the window opens it (options,
// locks and model over one record), then sorted and given coordinates as after an open.
#pragma once

#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "model/tvl_model.h"

#include <cstdint>
#include <string>

namespace tvl::fuzz {

/// Reads `file` into a model whose program folder is `dir` (with its "EXT" folder); `oldStyle`
/// reads the sections of the previous version.
inline void readProjectModel(const std::string& file, const std::string& dir, bool oldStyle)
{
    TTirvelo record;
    record.setProjectFile(file);
    TKtmColorState colors;
    TOptionsTable options(&record, &colors, nullptr);
    TModelConfig locks(options);
    TProjectOptions projectOptions(options, locks);
    TTvlModel model({nullptr, &locks, &projectOptions, nullptr, nullptr});
    model.setSystemDir(dir);
    model.sections().setOldStyleFormat(oldStyle);
    model.Read_TVLT_file(file);
    std::int32_t err = 0;
    model.dimensions().HorizontalSortDimNR_KRforTIRVELO(err);
    model.surfaces().MakeSurfCoordXYarr(true);
}

}  // namespace tvl::fuzz
