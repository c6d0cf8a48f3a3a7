// model/tests/model_test_access.h: the model's tables as a test fills them by hand, row by row,
// where the program fills them only from a project file or the grids.
#pragma once

#include "model/tvl_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvl {

class TTvlModelTestAccess {
public:
    static TModelRows<TModelRow>& surfaces(TTvlModel& m) { return m.surfaces().m_rows; }
    static TypeDimsPARAM& dims(TTvlModel& m) { return m.dimensions().m_rows; }
    static TypeDimsPARAM& techDims(TTvlModel& m) { return m.technology().m_rows; }
    static TModelRows<std::string>& surfaceList(TTvlModel& m) { return m.surfaces().m_list; }
    static std::vector<std::int32_t>& roots(TTvlModel& m) { return m.surfaces().m_roots; }
};

}  // namespace tvl
