// normaliser/normaliser_run.h: the normaliser program's command line, the choice between
// window mode and batch mode, and the batch run that writes one answer without a window.
#pragma once

#include "normaliser/ctr_files.h"

#include <string>
#include <vector>

namespace nrm {

/// The program's usage text, shown when it is started without arguments.
inline constexpr const char* kUsageText = "Tirvelo_RaduVeriz.exe SurfsFile [--SHOW]|[--CTR]";
inline constexpr const char* kUsageCaption = "Warning";
inline constexpr const char* kNotFoundCaption = "Error";
/// "File " + name + " Not Find"
std::string NotFindText(const std::string& SurfsFile);

/// Names of the batch model and its target rectangle.
inline constexpr const char* kBatchModelName = "UtilModel";
inline constexpr int kBatchWidthScaled = 800;
inline constexpr int kBatchHeightScaled = 600;

struct CommandLine {
    bool hasFile = false;
    std::string SurfsFile;  ///< the first argument
    bool show = false;      ///< option SHOW: window mode
    bool ctr = false;       ///< option CTR: batch answer in contour form
};

/// True when `arg` is "-NAME" or "--NAME" (letter case counts); in the two-dash form
/// everything from the first "=" on is ignored.
bool IsOption(const std::string& arg, const std::string& NAME);
/// `args` are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

enum class RunKind { usage, fileNotFound, window, batchCtr, batchTxt };
/// Decides the run, in the program's order. A folder counts as a missing file; a link is followed.
RunKind DecideRun(const CommandLine& cl);

/// Names of the answers next to the input.
std::string DebugListingName(const std::string& SurfsFile);  ///< + ".dbg.txt"
std::string BatchTxtName(const std::string& SurfsFile);      ///< + ".out.txt"
std::string BatchCtrName(const std::string& SurfsFile);      ///< + ".out.ctr"
std::string WindowTxtName(const std::string& SurfsFile);     ///< + ".TXT"
std::string WindowCtrName(const std::string& SurfsFile);     ///< + ".CTR"

/// Batch modes of RunUtilModel.
inline constexpr int kBatchModeCtr = 1;
inline constexpr int kBatchModeTxt = 2;

/// Loads and processes SurfsFile in a fresh 800 × 600 model without a join veto, writes
/// OutFile in the mode's form and frees the model. Returns the save's count, -1 when the
/// input does not exist; a failure to read or write is returned in `error` (count -1).
int RunUtilModel(TNormaliserFiles& files, const std::string& SurfsFile, const std::string& OutFile, int Mode,
                 FileResult* error = nullptr);

/// The whole batch run for one command line: removes the answer it is about to write (so an
/// old one is never taken for a new one), then RunUtilModel. Returns the failure, if any.
FileResult RunBatch(TNormaliserFiles& files, const CommandLine& cl);

/// Before the window opens: removes the answers an earlier window run left (so that closing
/// without saving leaves nothing the caller could take for this run's answer) and makes
/// SurfsFile the window's contour-file source.
FileResult PrepareWindowRun(TNormaliserFiles& files, const CommandLine& cl);

}  // namespace nrm
