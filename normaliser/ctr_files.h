// normaliser/ctr_files.h: the normaliser's file layer. Reads the part block of a contour
// file into the current model (placeholders for missing coordinates, complex-cone lines set
// aside), writes the debug listing, and writes the model back as the TXT and CTR answers with
// the set-aside cone lines in their places. Also reads a plain segment list.
#pragma once

#include "normaliser/geom_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nrm {

/// One contour line as the normaliser uses it: the seven integers and the four coordinates.
struct TCTRline {
    std::int32_t sID = 0, coordDir = 0, sContour_ID = 0, stype = 0, sAttr = 0, sOwnerID = 0, sExtAxeLineID = 0;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

/// Operation identifier of the part drawing's block.
constexpr std::int32_t kPartDrawingOperation = -1000;
/// The not-given marker of coordinates and fields.
constexpr std::int32_t kNotGiven = -11111;
/// Capacities of one load: lines of the part block, third-category cone lines in it.
constexpr int kMaxLoadedCtrLines = 300;
constexpr int kMaxComplexCones = 31;
/// Attribute words of the lines that are loaded: a real surface, and one that is also a cone side.
constexpr std::int32_t kAttrRealSurf = 1;
constexpr std::int32_t kAttrRealConeSide = 257;
/// Placeholder coordinates for missing values advance by this step.
constexpr float kPlaceholderStep = 10.0f;

/// Why a file operation failed. Values are stable.
enum class FileCode : std::uint8_t {
    ok = 0,
    cannotOpen = 1,
    notNumber = 2,          ///< a field is not a number of its kind
    endsInsidePortion = 3,  ///< the wanted block has fewer lines than its header says
    tooManyLines = 4,       ///< more than kMaxLoadedCtrLines lines in the part block
    tooManyConeLines = 5,   ///< more than kMaxComplexCones complex-cone lines in the part block
    cannotWrite = 6,
    negativeCount = 7,  ///< a block header with a negative line count
    emptyFile = 8,      ///< the contour file holds no block at all
};

struct FileResult {
    FileCode code = FileCode::ok;
    int count = 0;        ///< what the operation counts (lines of the block, lines written ...)
    int line = 0;         ///< 1-based line of the file where reading failed
    std::string message;  ///< the whole text for the user, empty when ok
    bool ok() const { return code == FileCode::ok; }
};

/// \name Line forms of the contour files (fixed widths; a value too wide widens its field)
std::string make_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                             std::int32_t segSize);
std::string make_CTR_LTR_ETR_SurfLine(std::int32_t surfID, std::int32_t surfType, float x1, float y1, float x2,
                                      float y2);
/// Appends the header line of a block and its line end to `out`.
void WriteCtrOperHeader(std::string& out, std::int32_t operationID, std::int32_t segSize, float MAXpointX,
                        float MAXpointY);
/// A real right-aligned in `width` with `decimals` decimals and "."; ties round away from 0.
std::string FormatFixed(double value, int width, int decimals);
std::string FormatInt(std::int64_t value, int width);

/// The window's join veto: a pair with a second- or third-category cone line is never joined.
bool RejectComplexConeCollapse(std::int32_t IdA, std::int32_t IdB);

/// Writes every (path, text) pair to a temporary file beside its path and renames them into
/// place only when all were written, so a reader never sees a partial or mixed answer.
FileResult WriteFilesAtomically(const std::vector<std::pair<std::string, std::string>>& files);
/// Removes the given files when they exist; fails when one cannot be removed.
FileResult RemoveFiles(const std::vector<std::string>& paths);

class TNormaliserFiles {
public:
    /// \name Loading
    /// Reads the first block with this operation id into LoadedCtrLines; count = its N (0 when
    /// absent). Refuses a block of more than kMaxLoadedCtrLines lines.
    FileResult ReadCtrOperation(const std::string& FileName, std::int32_t OperationID);
    /// The same on a file's bytes; FileName only names the file in messages. Every contour
    /// file the normaliser reads passes through here.
    FileResult ReadCtrOperationText(const std::string& text, const std::string& FileName, std::int32_t OperationID);
    /// Loads the part block into CurrentGeomModel, writes FileName + ".dbg.txt" and runs the
    /// processing run. On a failure the model is left as it was and nothing is written.
    FileResult LoadCtrModel(const std::string& FileName);
    /// The loading step of LoadCtrModel on a file's bytes: fills CurrentGeomModel and returns the
    /// debug listing's text, writes nothing and does not run the processing.
    FileResult LoadCtrText(const std::string& text, const std::string& FileName, std::string& listing);
    /// Reads "id type x1 y1 x2 y2" lines into CurrentGeomModel and runs the processing run;
    /// count 0 and no run when the file does not exist.
    FileResult LoadSegmentsFile(const std::string& FileName);

    /// \name Answers (texts are built whole first, then written atomically)
    std::string ModelTxtText(int* visited = nullptr);
    std::string ModelCtrText(bool ViaLoaded, int* linesWritten = nullptr);
    FileResult SaveModelTxt(const std::string& FileName);
    FileResult SaveModelCtr(const std::string& FileName, bool ViaLoaded);
    std::string make_CTR_LTR_ETR_SurfLine_via_Loaded_CTR_file(std::int32_t surfID, float x1, float y1, float x2,
                                                              float y2);

    /// \name Complex cones
    bool IsComplexConeSurface(std::int32_t ID) const;
    /// The restored cone line after surface i: ID + 1000, the style of the surface before,
    /// from the end of surface i to the start of the next. For the first surface the style is
    /// its own; for the last the line ends where it starts.
    TLine GetRemovedConeLine(std::int32_t i) const;

    /// \name Set-up
    void SetGeomSourceFile(const std::string& name);
    /// Makes the model current and installs the complex-cone join veto on it.
    void SetCurrentGeomModel(TGeomModel* model);

    std::vector<TCTRline> LoadedCtrLines;      ///< lines of the block last read (LoadedCtrLineCount = size)
    std::vector<std::int32_t> ComplexConeIds;  ///< ComplexConeCount = size, at most kMaxComplexCones
    TGeomModel* CurrentGeomModel = nullptr;    ///< observed, not owned
    int GEOM_LOAD_MODE = 0;                    ///< 0 not set, 1 contour file, 2 segment list
    std::string GeomSourceFile = "_NULL_";
    /// Diagnostics of the loaders and writers (the program sends them to stderr).
    std::function<void(const std::string&)> DebugLog;

    int LoadedCtrLineCount() const { return int(LoadedCtrLines.size()); }
    int ComplexConeCount() const { return int(ComplexConeIds.size()); }

private:
    void debug(const std::string& text) const;
};

}  // namespace nrm
