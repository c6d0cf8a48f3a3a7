// core/control/pipeline.h: the run after its start: banner, title, option prints, pre-read,
// dispatch of the core command, the procedures of the sketch, plan and topology commands, and
// the calculation pipeline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct RunContext;
struct RunSteps;

/// Level-7 progress marks of the error protocol.
enum ProgressMark : int {
    kMarkRunoutPass = 50,
    kMarkDrawingTable = 51,
    kMarkTechnologyTable = 52,
    kMarkGraphs = 53,
    kMarkSchemes = 54,
    kMarkChains = 55,
    kMarkTolerances = 56,
    kMarkNominals = 57,
    kMarkResults = 58,
    kMarkDetailContours = 59,
    kMarkOperationContours = 60,
    kMarkDetailContoursDone = 64,
    kMarkPlanRead = 65,
    kMarkTtpFromPlan = 66,
    kMarkPlanBanner = 165,
};

/// Everything after the "/INFO" test: banner, title, prints, pre-read, dispatch and the
/// command's work. Returns the exit status of a normal end (coded stops end the process).
int dimsolv_dispatch(RunContext& ctx);

/// The calculation pipeline (commands 0, 2, -1, and 4 and 5 after their plan procedure).
int pipeline(RunSteps& s);

/// The text without its trailing blanks, as trimr gives it, 64 and then 16 bytes at a time
/// through the padding: for a text padded far past its end (the results keep their generated
/// lines without padding, so the generated technology and the dimension file take them with
/// trimr, which is quicker for the few blanks their last fields leave).
std::string_view trim_padded_line(std::string_view s);

/// Writes the text of progress mark (7, n) to the error protocol, with the value when given.
void progress_mark(RunContext& ctx, int n, const std::int16_t* value = nullptr);

/// The calculation-mode note of the project (WCM0) when it is not blank.
void print_calcmode(RunContext& ctx);

/// Title of the run: the text of format (13, n) for the command, or the command's name when
/// that text is blank.
std::string run_title(const RunContext& ctx);

}  // namespace core
