// board/tests/ktm_grids.cpp: grids with undo histories for the board window tests.
#include "board/tests/ktm_grids.h"

#include "model/tvl_model.h"
#include "gridsvc/tvl_gridundo.h"

namespace ktmtest {

// Wraps four cell models in grid controls, each with its own undo history, behind the table
// interface the board calls. Indexes 0 to 3 stand for GSURF, GTKR, GTTR and GPLN throughout. Each
// history is built on its grid, so undo is declared after grids and is destroyed first.
struct Grids::Impl {
    std::array<std::unique_ptr<tvl::TStringGrid>, 4> grids;
    std::array<std::unique_ptr<tvl::TGridUndoRedo>, 4> undo;
    tvl::TTvlModel model;
};

Grids::Grids() : m(std::make_unique<Impl>())
{
    const char* names[4] = {"GSURF", "GTKR", "GTTR", "GPLN"};
    for (std::size_t i = 0; i < 4; ++i) {
        m->grids[i] = std::make_unique<tvl::TStringGrid>(cells[i], names[i]);
        m->undo[i] = std::make_unique<tvl::TGridUndoRedo>(*m->grids[i], -1, nullptr, nullptr, nullptr);
    }
}

Grids::~Grids() = default;

tvl::TKtmTables Grids::port()
{
    // The tables point into this object, so it must outlive them; the surfaces are the same ones
    // dimsInDirection and surfaceDirection read.
    tvl::TKtmTables t;
    t.GSURF = &cells[0];
    t.GTKR = &cells[1];
    t.GTTR = &cells[2];
    t.GPLN = &cells[3];
    t.surfaces = &m->model.surfaces();
    return t;
}

void Grids::RefreshUndoRedo(int g) { m->undo[std::size_t(g)]->CreateGridControlPoint(); }

void Grids::startHistory(int grid) { m->undo[std::size_t(grid)]->InitGridUndoRedoSystem(); }
void Grids::undo(int grid) { m->undo[std::size_t(grid)]->UndoExecute(); }

std::vector<std::string> Grids::ttrOps() const
{
    std::vector<std::string> r;
    for (int row = 1; row < cells[2].rowCount(); ++row)
        if (!cells[2].isRowEmpty(row)) r.push_back(cells[2].cell(1, row));
    return r;
}

void Grids::addTTRRow(const std::string& op, const std::string& nr)
{
    tvl::TStringGridModel& g = cells[2];
    // The last row is reused while empty: in a new two-row grid the first entry goes to row 1, the
    // second grows it to three rows and lands in row 2.
    int row = g.rowCount() - 1;
    if (!g.isRowEmpty(row)) {
        g.setRowCount(g.rowCount() + 1);
        row = g.rowCount() - 1;
    }
    g.setCell(1, row, op);
    g.setCell(4, row, nr);
}

int Grids::dimsInDirection(int dir) const { return m->model.surfaces().SurfDirsArr()[std::size_t(dir)]; }
int Grids::surfaceDirection(int surf) const
{
    return m->model.surfaces().SurfWeightAndDir()[tvl::_surfDir_][std::size_t(surf)];
}

}  // namespace ktmtest
