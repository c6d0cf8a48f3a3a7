// cadlink/tvl_cadinterface.h: the logic of the CAD export and import window: preparing the
// operation list, which export modes a drawing allows, the question and backup before an
// existing drawing is reused, the template copies, the start of the CAD with its scripts and
// the options file, the import start, the copy of a project's drawings on "save as", and the
// start of the drawing normaliser. The window is a thin layer over TCADinterface.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "cadlink/tvl_nvx.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl::cad {

constexpr int ModelExportMODE = 1, ModelImportMODE = 2, ModelBathMODE = 3;
constexpr int irbContourAndDims = 0, irbOnlyContour = 1, irbOnlyDims = 2, irbOnlyDimParams = 3, irbCADloadOnly = 4,
              irbCAD3D = 5, irbCADAPI = 6;
constexpr int kExportModeCount = 7;
/// The longest project root name that the CAD side carries unchanged (in characters).
constexpr int kMaxRootNameChars = 45;
/// Modal results of the questions.
constexpr int mrYes = mr::Yes, mrNo = mr::No, mrCancel = mr::Cancel;

/// What the window "Перенос CAD-файлов проекта" shows and what the user chose there.
struct TProjectCADfilesChoice {
    /// The old and the new project folder (the labels "Из" and "В").
    std::string fromDir, toDir;
    /// The entries of the check group: the drawings' file names, the project template as
    /// "<" + its file name + ">".
    std::vector<std::string> items;
    /// One tick per entry: all ticked when the window opens, the user's choice when it closes.
    std::vector<bool> ticked;
};

/// What the window asks of the user and of the rest of the program.
struct TCADinterfacePorts {
    /// Question with Yes/No/Cancel or Yes/No; returns mrYes, mrNo or mrCancel.
    std::function<int(const std::string& caption, const std::string& text, bool withCancel)> ask;
    std::function<void(const std::string& caption, const std::string& text)> warn;
    std::function<void(const std::string& caption, const std::string& text)> popUp;
    /// Project option of section "NORLITH-VX" (read, write).
    std::function<std::string(const std::string& key)> getOption;
    std::function<void(const std::string& key, const std::string& value)> setOption;
    /// Takes every option from the main window and writes the options file; false on failure.
    std::function<bool(const std::string& optFile)> saveOptionsFile;
    /// Is the executable running / a window title holding the name shown (platform probes).
    std::function<bool(const std::string& exe)> isRunning;
    std::function<std::string(const std::string& titlePart)> windowTitleWith;
    /// The batch picker: the aliases of all entries in, one tick flag per entry out; false when cancelled.
    std::function<bool(const std::vector<std::string>& aliases, std::vector<int>& ticks)> pickBatch;
    /// The window of the drawings that go with a project saved under a new name; mrYes (copy the
    /// ticked entries), mrNo (save without them) or mrCancel. Unset: nothing is copied (mrNo).
    std::function<int(TProjectCADfilesChoice& choice)> pickProjectCADfiles;
};

/// Sets the running-program and window probes of the ports to the platform's (/proc and the
/// window titles of the display).
void UsePlatformProbes(TCADinterfacePorts& ports);

/// Which export modes and controls an entry allows.
struct TExportEnables {
    bool mode[kExportModeCount] = {};
    bool openSCAD = false, useProjectDWT = false;
};

class TCADinterface {
public:
    TCADinterface(TNvx& nvx, TCADinterfacePorts ports);
    TNvx& nvx;

    int selected = 0;  ///< selected item (entry selected + 1)
    int exportMode = irbContourAndDims;
    int CADEXPORTMODE = 4, CADFILEMODE = 0;

    int PrepareCADexport_importForm(int Model_MODE);
    /// The enables of the selected entry; `ctrExists`/`dimExists` of the last run.
    TExportEnables EnablesFor(int item) const;
    /// The warning text for a long project root name, or empty.
    std::string RootNameWarning() const;
    /// Says the warning of a long project root name through the warning port, when there is one.
    void WarnRootName() const
    {
        const std::string w = RootNameWarning();
        if (!w.empty()) warn(w);
    }

    /// -1 when `CheckCADAlreadyExec` finds the program and a window of the drawing, 1 the program
    /// only, 2 a window only (its title in `title`), 0 neither.
    int CheckCADAlreadyExec(const std::string& DWGfile, const std::string& CADapp, std::string* title = nullptr) const;
    TCAD_dwg_prepare AskAboutEraseDWG(int Oper, int exportMode);
    std::string AskUserMakeBackUpAndCopyDWT(int exportMode, const std::string& oper);
    /// With an empty name the selected entry in the selected mode; else that file in mode 4.
    /// True when the CAD was started.
    bool LoadCADfileToCADsystem(const std::string& CADfile);
    bool ImportModelFromCAD(const std::string& CADfile);

    /// Drawings of a project (root without extension) matching root + mask, numbered names only for
    /// the operation masks.
    std::vector<std::string> FindTVLxProjectDWGfiles(const std::string& TVLxName, const std::string& DWGmask) const;
    /// The drawings of the old project that go with it (the list "save as" offers).
    std::vector<std::string> ProjectCADfiles(const std::string& sTVLxName) const;
    /// The project template offered with the drawings: named, in use ("USEPROJECTDWT" is "1") and
    /// on another file system than the new project's folder (it would not travel with the
    /// project); else empty.
    std::string ProjectTemplateToCarry(const std::string& sTargetTVLxName) const;
    /// Saving as: offers the old project's drawings (and its template, see above) for copying to
    /// the new project's names in the window "Перенос CAD-файлов проекта". Both names are
    /// project paths without extension. mrYes to go on saving (also when nothing was to copy or
    /// the user chose No), mrCancel when the user cancelled.
    int CopyTVLxProjectCADfiles(const std::string& sTVLxName, const std::string& sTargetTVLxName);
    /// Copies the given drawings (full names; a template as "<" + full name + ">") to the new
    /// project's names; mrYes (go on) or mrCancel. A failed copy asks whether to go on.
    int CopyTickedProjectCADfiles(const std::string& sTVLxName, const std::string& sTargetTVLxName,
                                  const std::vector<std::string>& ticked);

    // --- the drawing and template controls of the window ----------------------------------------------
    /// Deletes the drawing of entry item (0-based) after the user's Yes; true when it was deleted.
    /// A drawing that cannot be deleted is said in a timed pop-up.
    bool DeleteProjectDrawing(int item);
    /// Copies the project template (option PROJECTDWTFILE) over the drawing of entry item after
    /// the user's Yes; true when copied (a failed copy shows the copy warning).
    bool CopyProjectTemplateToDrawing(int item);
    /// Opens the project template itself in the CAD after the user's Yes; true when started.
    bool LoadProjectTemplate();
    /// A chosen template file becomes the project template (blank names change nothing).
    bool SetProjectTemplate(const std::string& file);

    /// Project options as the window shows and stores them.
    std::string optionValue(const std::string& k) const { return option(k); }
    void setOptionValue(const std::string& k, const std::string& v) const { setOption(k, v); }
    /// "MAXDWGBACKUP" as a number (0 when not a number).
    int MaxDwgBackupOption() const;

private:
    TCADinterfacePorts m_ports;
    int ask(const std::string& t, bool withCancel) const
    {
        return m_ports.ask ? m_ports.ask("Dariz AZO", t, withCancel) : mrYes;
    }
    void warn(const std::string& t) const
    {
        if (m_ports.warn) m_ports.warn("Dariz AZO", t);
    }
    std::string option(const std::string& k) const { return m_ports.getOption ? m_ports.getOption(k) : std::string(); }
    void setOption(const std::string& k, const std::string& v) const
    {
        if (m_ports.setOption) m_ports.setOption(k, v);
    }
    bool copyTemplate(const std::string& templ, const std::string& target) const;
};

/// How long a program the main window waits for may run (the user works in it): one hour.
constexpr int kProgramWaitLimitMs = 60 * 60 * 1000;
/// Starts a program with an argument list and waits until it has ended, at most `limitMs`
/// (then it is stopped); false when it could not be started or did not end in time. Its exit
/// code is not looked at. The windows keep painting meanwhile (`WaitForProgramEnd`).
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& args,
                       int limitMs = kProgramWaitLimitMs);

/// Starts the drawing normaliser on a contour file and waits for it; the name of its contour
/// answer (`fNameCTR` + ".CTR"). `runAndWait` starts a program with arguments and waits.
std::string PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(
    const std::string& fNameCTR, const std::string& programDir,
    const std::function<bool(const std::string&, const std::vector<std::string>&)>& runAndWait);

}  // namespace tvl::cad
