// gridsvc/tests/gridsvc_test_support.h: small fixtures of the grid-service tests: grids built from
// rows of texts and a recording geometry port (the application comes from testsupport).
#pragma once

#include "gridsvc/componentscommfunc.h"
#include "gridsvc/tvl_gridgeometry.h"

#include "testsupport/tvl_qt_app.h"

#include <string>
#include <vector>

namespace tvl::testing {

/// A grid model from rows of texts (row 0 the header); every row must have the same length.
inline TStringGridModel makeCells(const std::vector<std::vector<std::string>>& rows)
{
    TStringGridModel m(int(rows.front().size()), int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) m.setCell(int(c), int(r), rows[r][c]);
    return m;
}

/// Column `col` of the data rows joined by "/".
inline std::string column(const TStringGridModel& m, int col)
{
    std::string out;
    for (int r = 1; r < m.rowCount(); ++r) {
        if (r > 1) out += '/';
        out += m.cell(col, r);
    }
    return out;
}

/// Geometry of a grid kept in vectors; text width is 7 pixels per character.
class FakeGeometry : public GridGeometryPort {
public:
    FakeGeometry(std::vector<QString> t, std::vector<int> w, int rows)
        : titles(std::move(t)), widths(std::move(w)), heights(std::size_t(rows), 20)
    {
    }
    int colCount() const override { return int(widths.size()); }
    int rowCount() const override { return int(heights.size()); }
    int colWidth(int c) const override { return widths[std::size_t(c)]; }
    void setColWidth(int c, int w) override { widths[std::size_t(c)] = w; }
    void setRowHeight(int r, int h) override { heights[std::size_t(r)] = h; }
    QString title(int c) const override { return titles[std::size_t(c)]; }
    int textWidth(const QString& s) const override { return 7 * int(s.size()); }
    void releaseTitleRow() override { titleReleased = true; }
    void repaint() override { ++repaints; }

    std::vector<QString> titles;
    std::vector<int> widths;
    std::vector<int> heights;
    bool titleReleased = false;
    int repaints = 0;
};

}  // namespace tvl::testing
