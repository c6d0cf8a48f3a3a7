// bridge/bridge_app.h: the run of the CAD bridge `tavrix`.
//
// `CBrgprjApp` holds the state of one run: the command line and options, the link to the CAD
// system, the contour records of the drawing in work and the items of a body of revolution. Its
// `InitInstance` is the whole run: start checks, connection, one drawing or those of a list
// file, and the closing calls. For each drawing it draws the contour with surface attributes
// (`DrawContour`), the linear dimensions with dimension and link attributes (`DrawDimensions`)
// and, on request, a body of revolution (`BuildPart3D`), or reads the contour of an existing
// drawing back. Failures are shown through the Messages port; a start failure ends the run, a
// failure in one drawing's step lets it go on.
#pragma once

#include "bridge/attributes.h"
#include "bridge/cad_automation.h"
#include "bridge/contour.h"
#include "bridge/dim_file.h"
#include "bridge/messages.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bridge {

class IniReader;

// One item of the contour of a body of revolution.
struct ForBuild3D {
    int kind = 0;  // 1 segment, 3 arc
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::array<double, 7> arc{};
    short arcDirection = 0;
};

struct Point {
    double x = 0, y = 0;
};

// How the run ended; the program's exit status (the caller does not wait for it).
enum class RunEnd {
    done = 0,             // the run went through with the CAD system
    stoppedAtStart = 1,   // a start check ended the run
    cadNotFound = 3,      // no CAD system could be reached; nothing was drawn
    inputUnreadable = 4,  // a contour, dimension or project file could not be read; the CAD session was closed
};

// The identifier of the CAD system's automation server.
inline constexpr const char* kTavrikProgId = "TAVRIK.Application.5";

class CBrgprjApp {
public:
    CBrgprjApp(cad::ServerLocator& locator, Messages& messages) : locator_(locator), messages_(messages) {}

    // The whole run on the command line as one text.
    RunEnd InitInstance(const std::string& commandLine);

    // Steps of the run, also called alone by tests.
    void ConnectCad();
    void ReleaseCad();
    void BuildDrawing();
    void DrawContour(cad::Doc2D& doc);
    void DrawDimensions(cad::Doc2D& doc);
    int ReadContourFromDrawing(cad::Doc2D& doc);
    int ReadContour3DFromDrawing(cad::Doc2D& doc);
    void BuildPart3D();
    bool FindOpenDrawing(cad::Doc2D& doc, const std::string& path);
    bool FindOpenPart(cad::Doc2D* doc, const std::string& path);

    // Geometry of the dimension placement.
    struct Rect {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    bool ObjectsBox(cad::Doc2D& doc, Rect& box);
    bool ObjectRect(cad::Doc2D& doc, cad::Ref object, Rect& rect);
    struct Ends {
        int code = 12;
        Point q, s;    // the far end of the chosen segment and the second point
        double d = 0;  // offset of the dimension line
    };
    Ends NearestEnds(cad::Doc2D& doc, const StrCTR& a, const StrCTR& b, double metrix);
    int Orientation(double segmentAngle);
    double SegmentAngle(const StrCTR& r);
    int NominalSign(const StrCTR& a, const StrCTR& b);
    cad::Ref MakeLinearDim(cad::Doc2D& doc, double x1, double y1, double x2, double y2, double dx, double dy,
                           int orientation, const std::string& nominal, const std::string& upper,
                           const std::string& lower, int dtype);
    DimAttr DimToAttr(const DimRec& rec, int counter);
    SurfAttr CtrToSurfAttr(const StrCTR& r);
    // A contour record from a surface attribute's values and a segment's end points.
    StrCTR SetCtr(const SurfAttr& a, double x1, double y1, double x2, double y2);

    // A path of the project: absolute paths stay, relative ones count from the project folder.
    std::string InProject(const std::string& path) const;
    // The bytes of an exchange file (`rel`, as the messages name it, relative to the project
    // folder); none after the opening message, and the run then ends as unreadable input.
    std::optional<std::string> ReadWorkFile(const std::string& rel);

    // State of the run.
    std::shared_ptr<cad::Application> m_cad;
    std::string m_drawingFile;
    std::string m_projectFile;
    std::string m_partFile;
    int m_operation = 0;
    std::string m_projectFolder;
    int m_exportMode = 0;
    int m_fileMode = 0;
    std::vector<std::string> m_contourSeqs;
    std::vector<StrCTR> m_ctr;
    std::vector<ForBuild3D> m_build3D;
    // An input file of a drawing could not be read (the run ends with RunEnd::inputUnreadable).
    bool m_inputFailed = false;

private:
    std::string DimsParamIdentifier(const IniReader& project, int nr, int kr);
    void Show(const std::string& pattern, const std::vector<std::string>& args = {});

    cad::ServerLocator& locator_;
    Messages& messages_;
};

// Exchange files, relative to the project folder.
inline constexpr const char* kWorkFolder = "TVLs.tmp";
inline constexpr const char* kOptionsFile = "TIRVELO.OPT";
inline constexpr const char* kContourFile = "TIRVELO.CTR";
inline constexpr const char* kDimensionFile = "TIRVELO.DIM";
inline constexpr const char* kOptionsSection = "NORLITH-VX";

// Tolerance of the angle tests of the dimension placement, in degrees: wide enough for the
// rounding of drawn coordinates, far below any slope a sketch draws on purpose.
inline constexpr double kAngleTolerance = 0.1;

bool IsVerticalAngle(double angle, double tolerance);
bool IsHorizontalAngle(double angle);
bool IsHorizontalLine(double angle);
bool IsVerticalLine(double angle);

}  // namespace bridge
