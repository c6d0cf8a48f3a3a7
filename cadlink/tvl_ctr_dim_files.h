// cadlink/tvl_ctr_dim_files.h: the main program's access to the contour files ("TIRVELO.CTR",
// ".LTR", ".ETR") and the dimension file ("TIRVELO.DIM") of a project's work folder: readers of
// the part-drawing portion, the fixed-width line writer and the free-format line reader, the
// field-line builder, the stages contour file maker, the repair of lines without a contour and
// the write-back of the drawing normaliser's answer.
//
// Readers never throw: a value that does not read gives a coded result with the 1-based line
// number, so a damaged file from outside ends in a clear message instead of a crash.
#pragma once

#include "ctrfile/tvl_ctrfile.h"
#include "model/tvl_dimfile.h"
#include "model/tvl_model_defs.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tvl::cad {

// --- field positions of a contour line (1-based, as in the file) ---------------------------------
constexpr int indCTR_sID = 1, indCTR_coordDir = 2, indCTR_Contour_ID = 3, indCTR_type = 4, indCTR_Attr = 5,
              indCTR_OwnerID = 6, indCTR_ExtAxeLineID = 7, indCTR_x1 = 8, CTR_y1 = 9, indCTR_x2 = 10, CTR_y2 = 11;
constexpr int FirstInConeSidePair = 1, SecondInConeSidePair = 2, indexOfDETAIL = 1;

/// Operation id of the part drawing and the contour ids of lines without a contour.
constexpr std::int32_t kOperDETAIL = -1000;
constexpr std::int32_t kNoContourID = -11111;
constexpr std::int32_t kNoContourRepairedID = -11112;
constexpr double kNotGivenCoord = -11111.0;
/// Integer value of a dimension-file field that is absent or not a number.
constexpr std::int32_t kBadFieldInt = -10000;

/// One dimension as exchanged in the dimension file (the one record of the model).
using tvl::TDimensionSet;

/// Why a contour or dimension file could not be read (the contour-file reader's codes).
using ctr::CtrReadCode;
using ctr::CtrReadStatus;
/// The user's text for a failed read of `fileName` (empty for ok).
std::string CtrReadErrorText(const CtrReadStatus& st, std::string_view fileName);

// --- single lines (the one contour-line reader and writer) ------------------------------------
using ctr::CtrHeaderLine;
/// A header line read free-format (two reals, two integers, the rest skipped).
using ctr::read_CTR_header;
/// A segment line read free-format into the first eleven fields; the other fields keep their
/// values. False when a value does not read.
using ctr::read_CTR_LTR_ETR_file_SurfLine;
/// The fixed-width header and segment lines (as strings, or written with CR LF to a stream).
using ctr::write_CTR_LTR_ETR_file_operHeader;
using ctr::write_CTR_LTR_ETR_file_SurfLine;

// --- field lines ---------------------------------------------------------------------------------
/// `s` in double quotes, unchanged inside (the caller has refused texts that a line cannot carry).
std::string Quote2(std::string_view s);
/// (("K1" . v1 )("K2" . v2 )): pairs for the indices both lists have.
std::string MakeFLDstringLine(const std::vector<std::string>& Keys, const std::vector<std::string>& Values);

// --- part portions -------------------------------------------------------------------------------
struct CtrDetailPortion {
    bool found = false;  ///< a part-drawing portion was read
    float xm = 0, ym = 0;
    std::int32_t segSize = 0;
    std::vector<TCTRline> SurfsCTR_ONE_oper_Data;  ///< entries 0..segSize-1 (line i at i-1)
    CtrReadStatus status;
};
CtrDetailPortion Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(const std::string& fName_CTR);
/// The same over a file's bytes (the fuzz entry point).
CtrDetailPortion Read_CTR_DETAIL_PORTION_from_bytes(std::string_view bytes);

struct DimDetailPortion {
    std::int32_t segSize = -1;  ///< kept part dimensions; -1 when the file cannot be opened
    std::vector<TDimensionSet> DimsDIM_ONE_oper_Data;
};
/// One dimension-file line into a record (every key of the file's key set; a missing real is 0).
using tvl::ReadDimensionLine;
DimDetailPortion Read_DIM_DETAIL_PORTION_to_DimsDIM_ONE_oper_Data(const std::string& fName_DIM);
DimDetailPortion Read_DIM_DETAIL_PORTION_from_bytes(std::string_view bytes);

// --- whole-file processing -----------------------------------------------------------------------
/// Writes the stages contour file: every portion shifted so that the part drawing's smallest
/// coordinates are 0, missing stages up to `lastETAP` filled with copies of the stage before
/// (operation id negated, bits 8 and 16 cleared). Written atomically.
CtrReadStatus PreProcess_CTR_LTR_file_to_ETR_added_file(const std::string& fNameLTR_CTR, const std::string& fNameETR,
                                                        std::int32_t lastETAP);

/// The surface-table lookup: the segment ends of a surface, false when it has none.
using SurfCoordLookup = std::function<bool(std::int32_t sID, float& x1, float& y1, float& x2, float& y2)>;
/// Completes the coordinates -11111.0 of lines without a contour from the surface table; such a
/// line gets the contour id -11112. Keeps a ".BAK" copy; the file is replaced atomically.
CtrReadStatus PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords(
    const std::string& fNameCTR, const SurfCoordLookup& lookup);

/// Writes the drawing normaliser's text answer back into the contour file (see the .cpp);
/// the number of answer lines taken, 0 when nothing was done.
std::int32_t LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(
    const std::string& FileNameTXT, const std::string& FileNameCTR, CtrReadStatus* status = nullptr);

// --- small file helpers shared by the folder -----------------------------------------------------
/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& fileName);
/// The lines of a text (CR LF or LF), without their ends; no last empty line for a final break.
std::vector<std::string> SplitLines(std::string_view text);
/// Writes bytes to a temporary file beside `fileName`, then renames it over the file.
bool WriteFileAtomic(const std::string& fileName, std::string_view bytes);
/// Copies a file, replacing the target.
bool CopyFileReplace(const std::string& from, const std::string& to);

}  // namespace tvl::cad
