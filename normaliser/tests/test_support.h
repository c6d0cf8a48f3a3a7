// normaliser/tests/test_support.h: small builders shared by the normaliser's tests.
#pragma once

#include "normaliser/geom_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace nrm::test {

inline TLine Seg(float x1, float y1, float x2, float y2, float tol = kStartGeomAccuracy, std::int32_t id = 0,
                 std::int32_t type = 0)
{
    PlaneGeometry g;
    g.GeomAccuracy = tol;
    TLine L;
    L.x1 = x1;
    L.y1 = y1;
    L.x2 = x2;
    L.y2 = y2;
    L.ID = id;
    L.SurfType = type;
    return g.NormalizeLine(L);
}

/// Adds the rectangle (x0, y0)-(x1, y1) as bottom, right, top, left with consecutive ids.
inline void AddRect(TGeomModel& m, float x0, float y0, float x1, float y1, std::int32_t firstId, std::int32_t type = 0)
{
    m.AddSurface(firstId, type, x0, y0, x1, y0);
    m.AddSurface(firstId + 1, type, x1, y0, x1, y1);
    m.AddSurface(firstId + 2, type, x1, y1, x0, y1);
    m.AddSurface(firstId + 3, type, x0, y1, x0, y0);
}

inline bool LogHas(const TGeomModel& m, const std::string& line)
{
    for (const std::string& l : m.Log) {
        if (l == line) return true;
    }
    return false;
}

}  // namespace nrm::test
