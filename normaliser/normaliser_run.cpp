// normaliser/normaliser_run.cpp: command line and batch mode of the normaliser program.
#include "normaliser/normaliser_run.h"

#include <filesystem>
#include <memory>

namespace nrm {

// Reads the normaliser's command line, decides what kind of run it asks for, and does the work
// that needs no window. ParseCommandLine() fills a CommandLine, DecideRun() turns it into a
// RunKind, and then RunBatch() or PrepareWindowRun() acts on it. Both first delete the answers of
// an earlier run, and go no further if that fails.
std::string NotFindText(const std::string& SurfsFile) { return "File " + SurfsFile + " Not Find"; }

// "--CTR=1" is cut to "CTR" and matches. "-CTR=1" does not, because the one-dash form compares the
// whole rest.
bool IsOption(const std::string& arg, const std::string& NAME)
{
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
        std::string rest = arg.substr(2);
        const auto eq = rest.find('=');
        if (eq != std::string::npos) rest.erase(eq);
        if (rest == NAME) return true;
    }
    return arg.size() > 1 && arg[0] == '-' && arg.substr(1) == NAME;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    if (args.empty()) {
        return cl;
    }
    // The first argument is the file name whatever it looks like, yet the loop tests it as an
    // option too. Unknown arguments are ignored.
    cl.hasFile = true;
    cl.SurfsFile = args.front();
    for (const std::string& a : args) {
        cl.show = cl.show || IsOption(a, "SHOW");
        cl.ctr = cl.ctr || IsOption(a, "CTR");
    }
    return cl;
}

RunKind DecideRun(const CommandLine& cl)
{
    if (!cl.hasFile) {
        return RunKind::usage;
    }
    std::error_code ec;
    // With the error code this call does not throw; a path that cannot be examined counts as not
    // found.
    if (!std::filesystem::is_regular_file(cl.SurfsFile, ec)) {
        return RunKind::fileNotFound;
    }
    // Tested before ctr, so SHOW wins when both options are given.
    if (cl.show) {
        return RunKind::window;
    }
    return cl.ctr ? RunKind::batchCtr : RunKind::batchTxt;
}

// The suffixes go after the whole name, extension included: "part.ctr" gives "part.ctr.out.txt".
std::string DebugListingName(const std::string& f) { return f + ".dbg.txt"; }
std::string BatchTxtName(const std::string& f) { return f + ".out.txt"; }
std::string BatchCtrName(const std::string& f) { return f + ".out.ctr"; }
std::string WindowTxtName(const std::string& f) { return f + ".TXT"; }
std::string WindowCtrName(const std::string& f) { return f + ".CTR"; }

int RunUtilModel(TNormaliserFiles& files, const std::string& SurfsFile, const std::string& OutFile, int Mode,
                 FileResult* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SurfsFile, ec)) {
        return -1;
    }
    auto model = TGeomModel::CreateGeomModel(kBatchModelName, kBatchWidthScaled, kBatchHeightScaled);
    files.CurrentGeomModel = model.get();  // no join veto in batch runs
    FileResult r = files.LoadCtrModel(SurfsFile);
    int count = 0;
    if (r.ok()) {
        if (Mode == kBatchModeCtr) {
            r = files.SaveModelCtr(OutFile, true);
        } else if (Mode == kBatchModeTxt) {
            r = files.SaveModelTxt(OutFile);
        } else {
            // An unknown mode saves nothing; the fresh result keeps the load's count from being
            // returned as a save's.
            r = FileResult{};
        }
        count = r.count;
    }
    // files outlives the local model, so the pointer is cleared before either return below.
    files.CurrentGeomModel = nullptr;
    if (!r.ok()) {
        if (error) *error = r;
        return -1;
    }
    return count;
}

FileResult RunBatch(TNormaliserFiles& files, const CommandLine& cl)
{
    const bool ctr = cl.ctr;
    const std::string out = ctr ? BatchCtrName(cl.SurfsFile) : BatchTxtName(cl.SurfsFile);
    FileResult removed = RemoveFiles({out});
    if (!removed.ok()) {
        return removed;
    }
    FileResult error;
    RunUtilModel(files, cl.SurfsFile, out, ctr ? kBatchModeCtr : kBatchModeTxt, &error);
    return error;
}

FileResult PrepareWindowRun(TNormaliserFiles& files, const CommandLine& cl)
{
    FileResult removed = RemoveFiles({WindowTxtName(cl.SurfsFile), WindowCtrName(cl.SurfsFile)});
    if (removed.ok()) {
        // Must happen before the window is created, since its constructor loads this source.
        files.SetGeomSourceFile(cl.SurfsFile);
    }
    return removed;
}

}  // namespace nrm
