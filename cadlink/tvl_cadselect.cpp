// cadlink/tvl_cadselect.cpp: CAD kinds and the CAD choice.
#include "cadlink/tvl_cadselect.h"

#include "services/os_lnk.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace tvl::cad {

namespace {

// Keeps a table of CAD definitions and works out which of them a program file, a link or a stored
// setting refers to. The constructor fills CADlist with the built-in rows; at startup the stored
// setting goes through the same path as a file picked by the user. SetCADsystemDefinition resolves
// a link to its program, LoadCADsystemSetDef finds the row, and _UpDateCurrCADsystem stores the
// choice and writes the paths into that row. The current kind, the table and the drawing
// extensions derived from them are shared state and have to change together.
std::string upper(std::string s)
{
    // The unsigned char parameter matters: toupper is undefined for the negative values that bytes
    // above 127 can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

/// Upper case of UTF-8 text (brand names may be Cyrillic).
std::string upperUtf8(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

// Drops the folder and the last extension only: "/opt/x/ncad.exe" gives "ncad", and "a.b.exe"
// gives "a.b".
std::string baseNameNoExt(const std::string& path)
{
    std::filesystem::path p(path);
    return p.stem().string();
}

// The result includes the dot, as in ".DESKTOP", and is empty for a name without an extension.
std::string extUpper(const std::string& path) { return upper(std::filesystem::path(path).extension().string()); }

}  // namespace

// Returns a fresh copy of the built-in row for a kind. The values in the braces are positional, so
// they must keep the order in which TCADdef takes them.
TCADdef BuiltInCADdef(TsetOfCAD id)
{
    TCADdef d;
    d.CADid = id;
    const std::string dwgMask = ".DWG|*.DWT;*.DWG";
    switch (id) {
    case TsetOfCAD::AutoCAD:
        d = {id,     "AutoCAD",     21.0,    "ACAD.EXE", "***", "",        "", "", TVL_NVX_loader,
             ".DWT", "AutoCAD.DWT", dwgMask, "/nologo",  "/b",  "$NVX.SCR"};
        break;
    case TsetOfCAD::BricsCAD:
        d = {id,     "BricsCAD",     12.0,    "BRICSCAD.EXE", "***", "",        "", "", TVL_NVX_loader,
             ".DWT", "BricsCAD.DWT", dwgMask, "/L",           "/b",  "$NVX.SCR"};
        break;
    case TsetOfCAD::nanoCAD:
        d = {id,     "NanoCAD",     8.5,     "NCAD.EXE", "***", "",        "", "", TVL_NVX_loader,
             ".DWT", "NanoCAD.DWT", dwgMask, "",         "-g",  "$NVX.LSP"};
        break;
    case TsetOfCAD::GstarCAD:
        d = {id,     "GstarCAD",     8.0,     "GCAD.EXE", "***", "",        "", "", TVL_NVX_loader,
             ".DWT", "GstarCAD.DWT", dwgMask, "/nologo",  "/b",  "$NVX.LSP"};
        break;
    case TsetOfCAD::TavrikCAD:
        d = {id, _TAVRIK, 1.0, "tavrix", "tavrix", "", "", "", TVL_NVX_loader, ".FRW", "Tavrix.FRT", ".FRW|*.FRT;*.FRW",
             "", "",      ""};
        break;
    case TsetOfCAD::ZWCAD:
        d = {id,     "ZWCAD",     22.0,    "ZWCAD.EXE", "***", "",        "", "", TVL_NVX_loader,
             ".DWT", "ZWCAD.DWT", dwgMask, "/nologo",   "/b",  "$NVX.SCR"};
        break;
    case TsetOfCAD::emptyCAD:
        d = {id, "???", 0.0, "emptyCAD.EXE", "***", "", "", "", "", ".???", "emptyCAD.???", ".???|*.???;*.???",
             "", "",    ""};
        break;
    }
    return d;
}

TCadSelect::TCadSelect(std::string systemDir, TCadSelectPorts ports)
    : m_systemDir(std::move(systemDir)), m_ports(std::move(ports))
{
    // A row's index is the number of its kind; the lookups by CADlist[int(kind)] rely on this.
    for (int i = 0; i < kCADcount; ++i) CADlist[i] = BuiltInCADdef(TsetOfCAD(i));
    // An external definition overwrites the row in CADlist, so this copy is what brings the
    // built-in one back.
    m_savedOriginalTAVRIK = CADlist[int(TsetOfCAD::TavrikCAD)];
}

void TCadSelect::ReInit_extCAD_viaCurrCADsystem(TsetOfCAD currCAD)
{
    if (currCAD == TsetOfCAD::emptyCAD)
        extCAD = _extEmpty;
    else if (currCAD == TsetOfCAD::TavrikCAD)
        extCAD = CADlist[int(currCAD)].CADext;
    else
        extCAD = _extDWG;
    K_extCAD = "K" + extCAD;
    cad_0000_mask = "_????" + extCAD;
    cad_0000K_mask = "_????K" + extCAD;
}

// Fills the row from the external definition file if it exists, otherwise restores the built-in
// one. The return value tells which of the two happened.
TTavrikKind TCadSelect::LoadExtEXTCADdefinition(TsetOfCAD idCAD)
{
    const std::string file = m_systemDir + "EXT/TIRVELO.CAD";
    TCADdef& row = CADlist[int(idCAD)];
    if (!std::filesystem::exists(file)) {
        row = m_savedOriginalTAVRIK;
        // The parts are joined without a separator, so m_systemDir has to end with one: "/opt/t/"
        // and "tavrix" give "/opt/t/tavrix".
        row.CADfullExeFileName = m_systemDir + row.CADexe;
        return TTavrikKind::pureTAVRIK;
    }
    TIniFile ini(file);
    auto rd = [&](const char* key) { return ini.readString(sectionCAD, key, ""); };
    // The definition is built from scratch and replaces the whole row. A key absent from the file
    // therefore ends up empty, or 1.0 for the version, and does not fall back to the built-in
    // value.
    TCADdef d;
    d.CADid = idCAD;
    d.CADbrandName = CP866ToUTF8(rd("CADBRANDNAME"));
    d.CADver = ini.readFloat(sectionCAD, "CADVER", 1.0);
    d.CADexe = upper(rd("CADEXEFILE"));
    d.CADfullExeFileName = upper(rd("CADFULLEXEFILE"));
    d.CADlnk = rd("CADLNK");
    d.CADlnkWorkDir = rd("CADLNKWORKDIR");
    d.CADlnkParams = rd("CADLNKPARAMS");
    d.CADNVXLoader = rd("CADNVXLOADER");
    d.CADext = rd("CADEXT");
    d.CADdwt = rd("CADDWT");
    d.CADdwtExt = rd("CADDWTEXT");
    d.CADparam = rd("CADPARAM");
    d.CADloadKey = rd("CADLOADKEY");
    d.CADScriptFile = rd("CADSCRIPTFILE");
    row = d;
    // Has to follow the assignment of the row, because the extension is read back from CADlist.
    ReInit_extCAD_viaCurrCADsystem(idCAD);
    return TTavrikKind::extcadTAVRIK;
}

// Finds the kind for a program path by its bare name, ignoring case. It does not set
// currCADsystem, but it does refresh the extensions and may reload the TAVRIK row.
TsetOfCAD TCadSelect::LoadCADsystemSetDef(const std::string& fullCADname)
{
    const std::string key = upperUtf8(baseNameNoExt(fullCADname));
    TsetOfCAD result = TsetOfCAD::emptyCAD;
    bool found = false;
    // An empty key skips the loop, so an empty path goes straight to the external definition
    // below. Otherwise the first matching row wins.
    for (int i = 0; i <= int(TsetOfCAD::ZWCAD) && !key.empty(); ++i) {
        const TCADdef& r = CADlist[i];
        // Either the program's name or the brand will do: "/opt/x/ncad.exe" gives the key "NCAD",
        // which equals the stem of "NCAD.EXE", and the key "NANOCAD" matches by brand.
        if (key == upperUtf8(baseNameNoExt(r.CADexe)) || key == upperUtf8(r.CADbrandName)) {
            result = TsetOfCAD(i);
            found = true;
            break;
        }
    }
    // An unknown program counts as TAVRIK when the external definition file exists, and as no CAD
    // otherwise.
    if (!found)
        result = LoadExtEXTCADdefinition(TsetOfCAD::TavrikCAD) == TTavrikKind::extcadTAVRIK ? TsetOfCAD::TavrikCAD
                                                                                            : TsetOfCAD::emptyCAD;
    ReInit_extCAD_viaCurrCADsystem(result);
    return result;
}

// Takes a program or a link, works out the kind, checks the version and stores the result. A
// problem with the link or the version is recorded and possibly shown, but the choice is still
// carried through.
TsetOfCAD TCadSelect::SetCADsystemDefinition(const std::string& path)
{
    std::string exe = path, lnk, workdir, params;
    if (extUpper(path) == ".DESKTOP" || extUpper(path) == extLNK) {
        std::string link = path;
        if (!std::filesystem::exists(link)) {
            // A link made for one user is looked for on the shared desktop and the reverse.
            const char* up = std::getenv("USERPROFILE");
            const char* all = std::getenv("ALLUSERSPROFILE");
            std::string alt = path;
            auto swap = [&](const char* a, const char* b) {
                if (!a || !b || !*a) return;
                QString q = QString::fromStdString(path);
                int pos = q.indexOf(QString::fromUtf8(a), 0, Qt::CaseInsensitive);
                if (pos >= 0) alt = q.replace(pos, int(std::string(a).size()), QString::fromUtf8(b)).toStdString();
            };
            // Both calls start from the original path, and each changes `alt` only if its own root
            // occurs there; if neither does, the path stays the same.
            swap(up, all);
            swap(all, up);
            link = alt;
            if (!std::filesystem::exists(link)) {
                CAD_NOT_VALID_VERSION = "Ошибка обработки файла-ярлыка CAD-системы:\r" + path;
                if (show_CAD_NOT_VALID_VERSION && m_ports.warn)
                    m_ports.warn("«A'TIRVELO-Норлит ВХ»", CAD_NOT_VALID_VERSION);
            }
        }
        lnk = link;
        bool good = false;
        // From here on `exe` is the link's target, which serves for the lookup and the version
        // check, while `lnk` keeps the link for storing.
        exe = CheckGetFileNameFromLink(QString::fromStdString(link), good).toStdString();
        IsGoodCADLnk = good;
        workdir = GetFileWorkingDirectoryFromLink(QString::fromStdString(link)).toStdString();
        params = GetFileArgumentsFromLink(QString::fromStdString(link)).toStdString();
    }
    currCADsystem = LoadCADsystemSetDef(exe);
    const TCADdef& row = CADlist[int(currCADsystem)];
    // An empty program name, as when nothing is stored yet, has no version to check and gives no
    // message.
    if (!exe.empty() && !IsFileVersionGood(row.CADver, QString::fromStdString(exe))) {
        CAD_NOT_VALID_VERSION =
            "Выбранная CAD-система имеет не соответствующую системе \rНорлит ВХ версию: " + row.CADbrandName;
        if (show_CAD_NOT_VALID_VERSION && m_ports.warn) m_ports.warn("«A'TIRVELO-Норлит ВХ»", CAD_NOT_VALID_VERSION);
    }
    _UpDateCurrCADsystem(exe, lnk, workdir, params);
    return currCADsystem;
}

// Stores the choice in the settings and in the table. A link is stored in preference to its
// target, so the next start resolves the link anew.
void TCadSelect::_UpDateCurrCADsystem(const std::string& exe, const std::string& lnk, const std::string& workdir,
                                      const std::string& params)
{
    if (m_ports.setSetting) m_ports.setSetting("CAD-system", lnk.empty() ? exe : lnk);
    // The lookup may reload the TAVRIK row from the file or the saved copy, so the paths have to
    // be written into the row after it.
    currCADsystem = LoadCADsystemSetDef(exe);
    TCADdef& row = CADlist[int(currCADsystem)];
    row.CADfullExeFileName = exe;
    row.CADlnk = lnk;
    row.CADlnkWorkDir = workdir;
    row.CADlnkParams = params;
}

// Restores the stored CAD and OpenSCAD paths at startup. Without a getSetting port both count as
// empty.
void TCadSelect::InitTIRVELO_CAD_OpenSCAD_ENV_REG()
{
    regCADfullFileName_EXE_or_LNK = m_ports.getSetting ? m_ports.getSetting("CAD-system") : std::string();
    currCADsystem = SetCADsystemDefinition(regCADfullFileName_EXE_or_LNK);
    // The variable is set for this process, and programs started from it afterwards inherit it.
    if (::setenv("NORLITH-VX", "LOAD", 1) != 0)
        CAD_NOT_VALID_VERSION += "\rОшибка при установке переменных среды исполнения SETENV NORLITH-VX=LOAD";
    // Set after the stored choice has been handled, so that messages about later choices also
    // reach the warn port.
    show_CAD_NOT_VALID_VERSION = true;
    std::string scad = m_ports.getSetting ? m_ports.getSetting("OpenSCAD") : std::string();
    OpenSCADlnk_exeName = scad.empty() ? m_systemDir + "OpenSCAD/OpenSCAD" : scad;
}

// Links TAVRIK without a file: loads its row first, since the path passed on comes from that row,
// then stores it with empty link fields. Returns true when the external definition was used.
bool TCadSelect::SelectTavrik()
{
    bool ext = LoadExtEXTCADdefinition(TsetOfCAD::TavrikCAD) == TTavrikKind::extcadTAVRIK;
    currCADsystem = TsetOfCAD::TavrikCAD;
    _UpDateCurrCADsystem(CADlist[int(TsetOfCAD::TavrikCAD)].CADfullExeFileName, "", "", "");
    return ext;
}

// Judges by the environment variable alone, which must be set and not empty; the disk is not
// searched.
bool TCadSelect::TavrikReachable()
{
    const char* journal = std::getenv("TAVRIK_JOURNAL");
    return journal && *journal;
}

std::string TCadSelect::TavrikNotFoundText()
{
    return "CAD-система " + std::string(_TAVRIK) +
           " не найдена на этом компьютере.\rСвязь с CAD-системой не установлена.";
}

// Empties the stored setting, so the next start finds no path, and switches the kind and the
// extensions. The rows of CADlist keep their paths.
void TCadSelect::ResetCAD()
{
    if (m_ports.setSetting) m_ports.setSetting("CAD-system", "");
    currCADsystem = TsetOfCAD::emptyCAD;
    ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::emptyCAD);
}

}  // namespace tvl::cad
