// model/tvl_project_check.h: whether a file can be opened as a project at all, decided before
// anything of the project that is open is touched: a missing, empty, binary, foreign or cut-off file
// is refused with the reason, so nothing is half-loaded and the backup of a good project is never
// replaced by a damaged one.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvl {

/// What is wrong with a file offered as a project.
enum class TProjectFileFault {
    none,
    missing,
    notRegular,
    unreadable,
    empty,
    binary,
    notProject,
    truncated,
    incomplete
};

/// What the bytes are offered as: a project the user opens, or the program's own template of a new
/// project (which holds the heads and common data only, no table rows).
enum class TProjectFileKind { project, newProjectTemplate };

struct TProjectFileCheck {
    TProjectFileFault fault = TProjectFileFault::none;
    /// What is wrong, in Russian, for the user's message ("" when nothing is).
    std::string reason;
    bool ok() const { return fault == TProjectFileFault::none; }
};

/// Reads the file and checks its bytes (see CheckProjectBytes).
TProjectFileCheck CheckProjectFile(const std::string& fileName, TProjectFileKind kind = TProjectFileKind::project);

/// The checks on the content (the entry point of the fuzz target):
///  - empty: no bytes, or blanks and line ends only;
///  - binary: a NUL byte, or control characters that a text file does not hold;
///  - not a project: none of the model's table sections (SURFS, DIMS, DIMS.T, surfsPARAM, dimsPARAM,
///    dimsPARAM.T, TABLPLN); common data alone is no project (the template may hold COMMONDATA only);
///  - incomplete: a saved project (one with the options section or any of the row sections) lacks
///    one of the row sections surfsPARAM, dimsPARAM, dimsPARAM.T, which every save writes: the file
///    was cut at a line end before it;
///  - cut off: the stage plan section ends with the file before its end line, or the last line has
///    no line end and is a broken piece (a section name without "]", a line without "=", or a table
///    row with fewer fields than the row before it or, for the first row, than its table's head);
///    or the file ends in the notes section, which a save writes with its picture only: right after
///    its name, or inside the picture (a Base64 text that is not whole, or a PNG without its end).
/// A file whose save record matches (SaveRecordOf) is whole: only the first three checks apply.
TProjectFileCheck CheckProjectBytes(std::string_view bytes, TProjectFileKind kind = TProjectFileKind::project);

/// The record a save puts at the end of a project file: the section "TVLqSAVED" with the number of
/// bytes before it ("SIZE") and their CRC-32 ("CRC32", eight hexadecimal digits). A file whose record
/// matches its bytes is whole as the program wrote it; a file cut anywhere has lost it. Readers that
/// do not know the section pass over it, as over any section they do not read.
inline constexpr std::string_view kSaveRecordSection = "TVLqSAVED";

enum class TSaveRecord {
    none,     ///< no record: written before records were kept, by another program, or cut
    whole,    ///< the record matches: the file is as the program saved it
    mismatch  ///< a record that does not match: the file was changed (or damaged) after the save
};

/// The bytes with any record they hold removed and a new record for them appended (with the line
/// end the bytes use).
std::string WithSaveRecord(std::string_view bytes);

/// Whether the bytes end with a record that matches them.
TSaveRecord SaveRecordOf(std::string_view bytes);

/// What a project file holds, for comparing two versions of it: the sections and the number of
/// entries of each (table rows for the row sections).
struct TProjectContent {
    std::vector<std::pair<std::string, std::size_t>> sections;  ///< name (as written), entries
};
TProjectContent ProjectContentOf(std::string_view bytes);

/// Whether `older` holds something `newer` does not: a section that is missing in `newer`, or a
/// table (surfsPARAM, dimsPARAM, dimsPARAM.T, TABLPLN) with more rows. Returns "" when it does not,
/// else what is missing, in Russian, for the user's message.
std::string ProjectHoldsLess(const TProjectContent& newer, const TProjectContent& older);

}  // namespace tvl
