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
    static TModelRows<TModelRow>& surfaces(TTvlModel& m) { return m.m_surfsPARAMarr; }
    static TypeDimsPARAM& dims(TTvlModel& m) { return m.m_dimsPARAMarr; }
    static TypeDimsPARAM& techDims(TTvlModel& m) { return m.m_dimsTPARAMarr; }
    static TModelRows<std::string>& surfaceList(TTvlModel& m) { return m.m_surfsLISTarr; }
    static std::vector<std::int32_t>& roots(TTvlModel& m) { return m.m_roots; }
};

}  // namespace tvl
