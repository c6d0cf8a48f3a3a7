// mainwin/tvl_cad_area_detail.h: what the sources of the CAD area share (tvl_cad_area.cpp and
// tvl_cad_area_outline.cpp): captions and texts of its messages and a grid helper.
#pragma once

#include "model/tvl_data_grid.h"
#include "servicebase/tvl_text.h"

#include <QString>

namespace tvl::cad_area_detail {

inline const QString kCaptionPreprocessor = QStringLiteral("Dariz AZO <Препроцессор>");
inline const QString kCoordinatesWarning = QStringLiteral(
    "В конфигурации модели установлен режим использования координат из\rтаблицы \"Поверхности\", но они либо не "
    "заданы, либо вырождены в точку.\rСмените режим в \"Конфигурации модели\" или уточните координаты.");

/// True when no cell of the row after its first (the comment mark) holds more than blanks.
inline bool isRowBlank(const TStringGridModel& g, int row)
{
    for (int c = 1; c < g.colCount(); ++c)
        if (!trimBlanks(g.cell(c, row)).empty()) return false;
    return true;
}

}  // namespace tvl::cad_area_detail
