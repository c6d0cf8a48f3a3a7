// model/tvl_project_check.h: whether a file can be opened as a project at all, decided before
// anything of the project that is open is touched: a missing, empty, binary, foreign or cut-off file
// is refused with the reason, so nothing is half-loaded and the backup of a good project is never
// replaced by a damaged one.
#pragma once

#include <string>
#include <string_view>

namespace tvl {

/// What is wrong with a file offered as a project.
enum class TProjectFileFault { none, missing, notRegular, unreadable, empty, binary, notProject, truncated };

struct TProjectFileCheck {
    TProjectFileFault fault = TProjectFileFault::none;
    /// What is wrong, in Russian, for the user's message ("" when nothing is).
    std::string reason;
    bool ok() const { return fault == TProjectFileFault::none; }
};

/// Reads the file and checks its bytes (see CheckProjectBytes).
TProjectFileCheck CheckProjectFile(const std::string& fileName);

/// The checks on the content (the entry point of the fuzz target):
///  - empty: no bytes, or blanks and line ends only;
///  - binary: a NUL byte, or control characters that a text file does not hold;
///  - not a project: none of the model's sections (COMMONDATA, SURFS, DIMS, DIMS.T, surfsPARAM,
///    dimsPARAM, dimsPARAM.T, TABLPLN);
///  - cut off: the stage plan section ends with the file before its end line, or the last line has
///    no line end and is a broken piece (a section name without "]", a line without "=", or a table
///    row with fewer fields than the row before it).
TProjectFileCheck CheckProjectBytes(std::string_view bytes);

}  // namespace tvl
