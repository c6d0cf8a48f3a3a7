// cadlink/tvl_cadselect.h: the supported CAD kinds (`CADlist`), the current kind and the drawing
// extension and name masks that follow from it, the override of the TAVRIK row from
// "EXT/TIRVELO.CAD", and the start-up link restored from the settings store.
#pragma once

#include <functional>
#include <string>

namespace tvl::cad {

enum class TsetOfCAD : int {
    AutoCAD = 0,
    BricsCAD = 1,
    nanoCAD = 2,
    GstarCAD = 3,
    TavrikCAD = 4,
    ZWCAD = 5,
    emptyCAD = 6
};
constexpr int kCADcount = 7;
inline bool isDWGkind(TsetOfCAD k) { return k != TsetOfCAD::TavrikCAD && k != TsetOfCAD::emptyCAD; }

struct TCADdef {
    TsetOfCAD CADid = TsetOfCAD::emptyCAD;
    std::string CADbrandName;
    double CADver = 0;
    std::string CADexe, CADfullExeFileName, CADlnk, CADlnkWorkDir, CADlnkParams, CADNVXLoader, CADext, CADdwt,
        CADdwtExt, CADparam, CADloadKey, CADScriptFile;
};

enum class TTavrikKind : int { pureTAVRIK = 0, extcadTAVRIK = 1 };

// Constants of the CAD link.
inline const std::string extLNK = ".LNK", extBAK = ".BAK", extLSP = ".LSP", extSCR = ".SCR", fnNVX = "$NVX",
                         _extDWG = ".DWG", _extDWGT = ".DWT", _extTavrik = ".FRW", _extTavrikT = ".FRT",
                         _extEmpty = ".???", LispStartUpFile = "$NVX.LSP", ScriptStartUpFile = "$NVX.SCR",
                         op_0000_mask = "????", _TAVRIK = "ТАВРИК", _TAVRIX = "TAVRIX",
                         TVL_NVX_loader = "TVL-NVX-Loader.LSP", TvlSysError = "TvlSysError:", sectionCAD = "CAD";

/// The built-in row of a kind.
TCADdef BuiltInCADdef(TsetOfCAD id);

/// Where the CAD link keeps its persistent choice (the registry values "CAD-system" and
/// "OpenSCAD" of the program's key) and how it learns of shortcuts and versions.
struct TCadSelectPorts {
    std::function<std::string(const std::string& name)> getSetting;
    std::function<void(const std::string& name, const std::string& value)> setSetting;
    /// Shows a warning (caption, text); may be empty in tests.
    std::function<void(const std::string& caption, const std::string& text)> warn;
};

/// The CAD choice of one application: table, current kind, extensions and masks.
class TCadSelect {
public:
    /// `systemDir`: the program folder with a trailing "/" (its "EXT/" holds "TIRVELO.CAD").
    TCadSelect(std::string systemDir, TCadSelectPorts ports);

    TCADdef CADlist[kCADcount];
    TsetOfCAD currCADsystem = TsetOfCAD::emptyCAD;
    std::string extCAD = ".DWG", K_extCAD = "K.DWG", cad_0000_mask = "_????.???", cad_0000K_mask = "_????K.???";
    std::string CAD_NOT_VALID_VERSION = TvlSysError;
    bool show_CAD_NOT_VALID_VERSION = false;
    bool IsGoodCADLnk = false;
    std::string regCADfullFileName_EXE_or_LNK;
    std::string OpenSCADlnk_exeName = "OpenSCAD/OpenSCAD";

    const TCADdef& current() const { return CADlist[int(currCADsystem)]; }
    const std::string& systemDir() const { return m_systemDir; }

    void ReInit_extCAD_viaCurrCADsystem(TsetOfCAD currCAD);
    TTavrikKind LoadExtEXTCADdefinition(TsetOfCAD idCAD);
    TsetOfCAD LoadCADsystemSetDef(const std::string& fullCADname);
    TsetOfCAD SetCADsystemDefinition(const std::string& NewCADfullFileName_EXE_or_LNK);
    void _UpDateCurrCADsystem(const std::string& exe, const std::string& lnk, const std::string& workdir,
                              const std::string& params);
    /// The start-up step: link from the settings, "NORLITH-VX"="LOAD" in the environment, OpenSCAD.
    void InitTIRVELO_CAD_OpenSCAD_ENV_REG();
    /// The TAVRIK button of the choice window; true when the override file was used.
    bool SelectTavrik();
    /// The reset button (after the user's Yes).
    void ResetCAD();
    /// Whether the CAD system TAVRIK can be reached on this computer: the bridge drives TAVRIK's
    /// automation here through a journal named by the setting "TAVRIK_JOURNAL"; without it the
    /// bridge finds no TAVRIK.
    static bool TavrikReachable();
    /// The text telling that TAVRIK is not found (nothing is started, no drawing is made).
    static std::string TavrikNotFoundText();

private:
    std::string m_systemDir;
    TCadSelectPorts m_ports;
    TCADdef m_savedOriginalTAVRIK;
};

}  // namespace tvl::cad
