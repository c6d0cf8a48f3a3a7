// board/tvl_openscad.h: the OpenSCAD models of the part and of its operations, built while the
// contour file is read (one rotation solid per contour, machining bands of the main contour,
// the sub-contour placements and the assembly), and the writer of one model as a .scad file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tvl {

class TPlatoMessages;
class TZororaContourPort;

constexpr int kOpenSCADModels = 500;
constexpr int kOpenSCADContours = 5;

/// Options and project data the builder and the writer read.
struct TOpenSCADSettings {
    std::array<std::string, 4> contourSeq;  ///< CONTOUR_SEQ1 .. CONTOUR_SEQ4
    std::string fn = "72";                  ///< OPENSCAD$FN
    std::filesystem::path projectDir;       ///< TVLxProjectDir
    std::string projectFileName;            ///< TVLxFileName
    std::string signature;                  ///< openSCADtvlnvxID
    /// Date and time texts of the program's formats; the clock is injectable for tests.
    std::function<std::string()> dateTimeText;
};

class TOpenSCADModels {
public:
    TOpenSCADModels();

    bool OpenSCAD_STATUS = true;
    bool mainAxeIsHorizontal = false;  ///< set by the contour reader
    TOpenSCADSettings settings;
    TPlatoMessages* messages = nullptr;    ///< error boxes of the band rules
    TZororaContourPort* zorora = nullptr;  ///< takes the part's 3-D type

    // --- building -------------------------------------------------------------------------------
    void InitOpenSCAD();
    void ResetOpenSCAD();
    bool Is_OpenSCAD_exists() const;
    /// Each operation returns false (and changes nothing) for an index outside 1..500 or a
    /// contour number outside 1..5: the model could not hold it.
    bool addStrOpenSCAD(int operind, const std::string& s);
    bool addSegToArrOpenSCAD(int operind, float x, float y, const std::string& sSurf, int surftype, bool Machinig,
                             bool reverse, const std::string& sXTO_COAT);
    bool delSegFromArrOpenSCAD(int operind, const std::string& comment);
    bool adddXdYToArrOpenSCAD(int operind, int currsContour_ID, float x, float y);
    bool AddSolidModuleBeginOpenSCAD(int operind, int currsContour_ID, int operID, bool ModuleAxeDirFlag);
    bool AddSolidModuleEndOpenSCAD(int operind, int currsContour_ID, const std::string& comment);
    bool makeSolidAssembleOpenSCAD(int operind, int operID);

    // --- reading ---------------------------------------------------------------------------------
    const std::vector<std::string>& lines(int operind) const { return scadArr.at(std::size_t(operind - 1)); }
    int ctrIDviaOper(int operind, int contour) const
    {
        return ctrIDviaOperArr.at(std::size_t(operind - 1)).at(std::size_t(contour - 1));
    }
    /// The file text (UTF-8) of the model, as MakeOpenSCADfile writes it.
    std::string fileText(int ioper, bool OpenSCADmode) const;
    /// Writes the model as projectDir / OpenSCADmodelFilePart in UTF-8 (what OpenSCAD reads), CR
    /// LF, no line end after the last line; returns the full name, empty when the file cannot be
    /// written.
    std::string MakeOpenSCADfile(int ioper, const std::string& OpenSCADmodelFilePart, bool OpenSCADmode);
    std::string openSCADheader;

private:
    static bool validIndex(int operind) { return operind >= 1 && operind <= kOpenSCADModels; }
    std::string _getCoordStringModify(int operind, int ind, int type) const;

    std::vector<std::vector<std::string>> scadArr;
    std::vector<std::array<int, 2>> scadBoldSurfArr;
    std::vector<std::array<int, kOpenSCADContours>> ctrIDviaOperArr;
    std::array<std::string, 4> sAngleNumberArr;
};

/// "ModuleSolid_2_15()"; the part (-1000) is "DET".
std::string getSolidModuleName(int contour, int operID);
/// "%7.3F" with a decimal point.
std::string scadCoord(float v);
/// The angle-and-count line of a sub-contour option for variable number n (empty without "@").
std::string GetAngleAndNumberVars(const std::string& v, int n);

/// The texts the contour reader writes into the models.
namespace scadtext {
inline const std::string cMainOS = " ОСЬ";
inline const std::string cSubOS = " ось";
inline const std::string ItIsConeSide = " вторая сторона конуса";
inline const std::string vrenaALGA = " коррекция пересечения тел";
inline const std::string NeedVrenaALGA = "//Необходима коррекция пересечения м телом главного контура (VrenaALG):";
inline const std::string signaturePrefix = "//Модель интерфейса OpenSCAD и системы «A'TIRVELO-Норлит ВХ» ";
}  // namespace scadtext

/// Whether a 3-D model of the part can be made; shows the reason through the messages when not.
bool openSCAD_3D_ROTATE_CHECK(const TOpenSCADModels& models, bool rotationDetail, int lastCalcMode,
                              TPlatoMessages& messages);

}  // namespace tvl

namespace tvl {
/// The OpenSCAD program to start: the configured path when it exists, else "openscad" found on
/// PATH; empty when there is neither.
std::string ResolveOpenSCADprogram(const std::string& configured);
/// Starts OpenSCAD (`ResolveOpenSCADprogram` of the configured path) on the model file with
/// "--viewall" and "--autocenter", without waiting; false when no program could be started.
bool ExecOpenSCADsystem(const std::string& exePath, const std::string& modelFile);
}  // namespace tvl
