// cadlink/tvl_load_expcad_file.h: the CAD update file "<root>.expCAD" that the CAD side leaves next
// to the project (technology dimensions changed or created in the drawings, one field line each),
// and the import of a 3-D CAD export: the part portion of its contour file into the surface grid
// and the part lines of its ".DIM" file into the part-dimension grid.
//
// An operation label is the operation number, with "K" for a control operation; the part drawing's
// NOP -1000 is listed as "1000K" like any other. Loading a label takes the lines of the operation
// and of its control operation alike (NOP 2 and -2 under "2"), at most 100 of them; clearing takes
// out only the lines whose own label was loaded.
#pragma once

#include "cadlink/tvl_ctr_dim_files.h"
#include "model/tvl_data_grid.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl {
class TTechGridOps;
}

namespace tvl::cad {

/// Shows one error line (the plain message routine); may be empty.
using TErrorSink = std::function<void(const std::string&)>;

enum class TLoad_DIM_file_mode : int { _dim_ONLY_ = 0, _bien_ONLY_ = 1, _dim_and_bien_ = 2 };

/// The file's lines as UTF-8 text: taken as UTF-8 when they are valid UTF-8, else as code page 1251
/// (the CAD side's code page).
std::vector<std::string> ReadExpCADLines(const std::string& fileName, bool* exists = nullptr);
/// The label of an operation number: "10", "2K".
std::string ExpCADLabel(std::int32_t nop);
/// The labels found, in text order, each once.
std::vector<std::string> ListExpCADOperations(const std::string& fileName, const TErrorSink& error = {});
/// The choice of the check group: every label when "Все операции" is ticked, else the ticked ones.
std::vector<std::string> Get_Select_Load_expCAD_operations(const std::vector<std::string>& labels, bool allTicked,
                                                           const std::vector<bool>& ticked);

/// The most rows one operation of the file gives the technology grid.
constexpr int kMaxExpCADRowsPerOperation = 100;
/// The rows of one label for the technology grid columns `cols` (column 1 holds the label): the
/// lines whose NOP, taken without its sign, is the label's number; at most
/// `kMaxExpCADRowsPerOperation`, then an empty closing row.
TGridValues _Load_TECH_Dims_From_expCAD_file(const std::string& fileName, const std::string& label,
                                             const std::vector<int>& cols, const TErrorSink& error = {});
/// The rows of every operation line (not the part drawing), column 1 the signed NOP. Every line is
/// read, however many: the dimension names of a large project must all reach their rows.
TGridValues Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(const std::string& fileName, const std::vector<int>& cols,
                                                          TLoad_DIM_file_mode mode, const TErrorSink& error = {});
/// Replaces each chosen operation's rows of the technology grid by the file's lines.
void LoadExpCADOperationsIntoGrid(const std::string& fileName, const std::vector<std::string>& labels,
                                  TStringGridModel& GTTR, TTechGridOps& ops, const TErrorSink& error = {});
/// Takes the loaded labels' lines out of the file; deletes it when nothing is left.
bool Clear_expCAD_fileName(const std::string& fileName, const std::vector<std::string>& loadedLabels,
                           const TErrorSink& error = {});

// --- 3-D CAD export ------------------------------------------------------------------------------
constexpr int kMaxImportContours = 5;
/// Fills the surface grid from the part portion; the contour lists "n=..." of the contours used.
std::vector<std::string> imp_Read_DETAIL_SurfsCTR_ONE_oper_Data_to_SURF_Grid(TStringGridModel& GSURF,
                                                                             const std::vector<TCTRline>& lines);
/// The part-drawing rows of a ".DIM" file of the 3-D export for the part grid columns `iTKRs`.
TGridValues imp_Read_DETAIL_and_Load_DimsParams_From_expCAD_file(const std::string& expCADfileName,
                                                                 const std::vector<int>& iTKRs,
                                                                 const TErrorSink& error = {});
void load_DETAIL_expCAD_file_to_GTKR(const std::string& fileName, TStringGridModel& GTKR, const TErrorSink& error = {});

}  // namespace tvl::cad
