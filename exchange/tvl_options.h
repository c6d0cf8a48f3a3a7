// exchange/tvl_options.h: the project options: the options table `tvlOPT` (one row per option, each
// naming its INI section and key), the project record `TIRVELOx`, the reader and writer of the
// option sections of a project file and of the calculation core's options file "TIRVELO.OPT", and
// the names of new project files.
//
// Files hold the option values in code page 866 as "KEY=value" lines (no blanks around "="), the
// form the core's options reader finds; in memory the values are UTF-8.
#pragma once

#include "exchange/tnvx_colorgamma.h"
#include "exchange/tvl_options_rows.inc"
#include "model/tvl_data_grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TMessageService;
class TIniFile;

/// One option.
struct TtvlOPT {
    std::string sec;  ///< "OPTIONS" or "NORLITH-VX"
    std::string key;
    std::string df;         ///< default (UTF-8)
    std::string v;          ///< current value (UTF-8); "*" ("[*]" for list options) until first read
    std::uint8_t kind = 2;  ///< 0 integer or 0/1 flag, 1 real, 2 text
};

/// Row indices of the options table: "i" followed by the key ("-" and "$" become "_").
enum TOptIndex : int {
#define TVL_OPT_ENUM(ident, key, sec, df, kind) i##ident,
    TVL_OPTION_ROWS(TVL_OPT_ENUM)
#undef TVL_OPT_ENUM
        kOptionCount
};

/// The current error record of the project (filled by the result read-back).
struct TWarnErrTIRVELO {
    std::int32_t errKEY = 0;
    std::string errCODE;  ///< at most 4 characters
    std::string warn_errMSG, warnMSG, errMSGonly;
    std::uint16_t Table = 1;
    std::int32_t errRow = 1, errCol = 1;
    /// Back to no warning: the fields as a fresh record has them (Table, errRow, errCol 1).
    void clear() { *this = TWarnErrTIRVELO{}; }
};

/// The project record `TIRVELOx`.
struct TTirvelo {
    std::string TVLxSystemDir;     ///< program folder, ends with "/"
    std::string TVLxFileName;      ///< the open project file
    std::string TVLxRootFileName;  ///< that name without its extension
    std::string TVLxProjectDir;    ///< its folder, ends with "/"; the work folder is this + "TVLs.tmp/"
    std::string TVLxExeVersion, TVLxPublicVersion, TVLxBuildDateInfo;
    TWarnErrTIRVELO WarnErr;
    class TOptionsTable* TVLxOptions = nullptr;  ///< the options table (observed)
    TTKR_TTR* TKR = nullptr;                     ///< the drawing table `aTKR` (observed)
    TTKR_TTR* TTR = nullptr;                     ///< the technology table `aTTR` (observed)
    /// Sets the file name and the names derived from it.
    void setProjectFile(const std::string& fileName);
    /// Zeroes the error record, then Table, errRow and errCol := 1.
    void ClearWarnErr();
};

/// The names of the open project as its readers use them, read-only: what most of the program
/// needs of the project record.
class TProjectNames {
public:
    explicit TProjectNames(const TTirvelo& record) : m_record(record) {}
    /// The open project file ("" when none is open).
    const std::string& file() const { return m_record.TVLxFileName; }
    /// That name without its extension.
    const std::string& rootName() const { return m_record.TVLxRootFileName; }
    /// Its folder, with a trailing "/".
    const std::string& folder() const { return m_record.TVLxProjectDir; }
    /// The program folder, with a trailing "/".
    const std::string& systemDir() const { return m_record.TVLxSystemDir; }

private:
    const TTirvelo& m_record;
};

/// The switches of the calculation commands for this session (not kept in the project): after a
/// classic calculation the board is not built, the part's topology is checked after a
/// calculation, the technology table the core generated is imported (cleared when the user
/// declines the import). All start off.
enum class TCalcSwitch { NotShowKTMafterCLASSIC, TOPOLOGY_CONTROL, IMPORTTTR };
inline constexpr int kCalcSwitchCount = 3;

/// The listeners of a model: a copy of the model has none of them.
class TModelListeners {
public:
    using Listener = std::function<void(int what)>;
    TModelListeners() = default;
    TModelListeners(const TModelListeners&) {}
    TModelListeners& operator=(const TModelListeners&) { return *this; }
    int add(Listener f)
    {
        m_items.push_back({++m_last, std::move(f)});
        return m_last;
    }
    void remove(int id)
    {
        std::erase_if(m_items, [id](const auto& e) { return e.first == id; });
    }
    void tell(int what) const
    {
        // A listener may add or remove listeners: the list is walked on a copy.
        const auto items = m_items;
        for (const auto& e : items) e.second(what);
    }

private:
    std::vector<std::pair<int, Listener>> m_items;
    int m_last = 0;
};

/// The version text of this build ("1.0.0").
std::string GetTIRVELOversion();

/// The options table with its reader and writer.
class TOptionsTable {
public:
    /// `record` gives the project file name written as PROJECT_NAME; `colors` receives the board
    /// colours when the options are read; `messages` shows error -25 (each may be null).
    explicit TOptionsTable(TTirvelo* record = nullptr, TKtmColorState* colors = nullptr,
                           TMessageService* messages = nullptr);

    std::vector<TtvlOPT> tvlOPT;
    TTirvelo* record;
    TKtmColorState* colors;
    TMessageService* messages;

    const std::string& value(TOptIndex i) const { return tvlOPT[std::size_t(i)].v; }
    /// Sets a value; the listeners hear of the row when its text changed.
    void setValue(TOptIndex i, std::string v);

    // --- the table as the model of the options: the logic reads and sets it, the option controls
    // bind to it. A listener hears the row that changed, `kAllRows` after a file was read, or
    // `kSwitchesRow` after a switch of the calculation commands changed.
    static constexpr int kAllRows = -1, kSwitchesRow = -2;
    int listen(TModelListeners::Listener f) { return m_listeners.add(std::move(f)); }
    void unlisten(int id) { m_listeners.remove(id); }
    bool calcSwitch(TCalcSwitch s) const { return m_switches[std::size_t(s)]; }
    void setCalcSwitch(TCalcSwitch s, bool on);
    /// The row of a key (exact), or -1.
    int indexOf(std::string_view key) const;

    /// Reads the option sections of a project or options file into the values; 4 when the file
    /// does not exist, else 0. Reading never changes the file.
    std::int32_t Read_ProjectOPtions(const std::string& optFName, bool ClearOPTFlags);
    /// Writes every option into the INI file and removes the classic table sections; 0 written,
    /// -1 not (after three tries, with error -25).
    std::int32_t SaveOptionsAndClearTVLxSECTIONS(const std::string& TvlxFName);
    /// The writes of one try, on an INI already in memory.
    void writeOptions(TIniFile& ini);
    /// The options and the removal of the classic drawing and technology sections, on the project
    /// file's content in memory (the project save writes it whole); `TvlxFName` is the file it goes
    /// to. The stage plan section stays for the plan writer. Always 0.
    std::int32_t WriteOptionsAndClearTVLxSECTIONS(TIniFile& ini, const std::string& TvlxFName);
    /// OPTFL back to "3, 6".
    void SetOptimizationGoodFlagsSet() { setValue(iOPTFL, "3, 6"); }
    /// The board options from the current board state (KTMENTITYCOLOR, KTMENTITYSIZE and the two
    /// drawing switches).
    void DownLoad_KTM_CONFIG();
    /// How a file write is tried: the program writes the file atomically; tests may fail it.
    std::function<bool(const TIniFile&, const std::string&)> fileWriter;

private:
    TModelListeners m_listeners;
    std::array<bool, kCalcSwitchCount> m_switches{};
    /// Files whose stored grid layouts of an older program are dropped at their next write.
    std::vector<std::string> m_dropOldGridLayouts;
};

/// The folder for new projects: the setting TVLxUSETMPDIRFORNEW trimmed, else the temporary folder.
std::string GetTirveloNewFileDir(const std::string& TVLxUSETMPDIRFORNEW);
/// A file name BaseFileName + tail + Ext that does not exist yet (tails "ABC1", "AB10", "A100", "1000").
std::string CreateTireloNewFileName_TVLq(const std::string& BaseFileName, const std::string& Ext,
                                         bool AlwaysUseNumber = true, std::uint16_t TailSize = 4);
/// A new project file name "TVL_" + tail + extension in DirName (empty: the temporary folder).
std::string GetTIRVELOxUniqFileName(const std::string& DirName, const std::string& ext = ".TVLq");

}  // namespace tvl
