// cadlink/tvl_ettemplate.h: the processing-stage template: the table of stage rows 2..12
// (accuracy grades, roughness and minimum allowance), its stored ETP string of 55 values, the
// built-in default, the editor's grid checks and the system library "TIRVELO.ETT" (INI, CP866).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tvl::cad {

constexpr int ETTtableRows = 55;
constexpr char ETPdelimeter = ',';
constexpr int kETTfirstRow = 2, kETTlastRow = 12, kETTfields = 5;
constexpr int kNotGivenTable = -10000;

struct T_technologyETT {
    std::int32_t ITmin = 0, ITmax = 0;
    float RAmin = 0, RAmax = 0, Zmin = 0;
};
/// Rows 2..12 are used (index = row).
using TETTtable = std::array<T_technologyETT, 13>;

extern const std::string _default_ETT_template;
extern const std::array<const char*, 12> _default_ETP_template_als;  ///< rows 1..12
extern const std::array<const char*, 14> kETTrowCaptions;            ///< rows 0..13
extern const std::array<const char*, 14> kETTrowHints;               ///< rows 1..13 (row 0 has none)
extern const std::array<const char*, 6> kETTcolumnHints;             ///< columns 1..5 (column 0 has none)

bool isETlineReadOnly(int row);
bool isETTlineIsMOonly(int row);
std::int32_t GetETT_TEMPLATE_IT(const TETTtable& t, int row);
float GetETT_TEMPLATE_Zmin(const TETTtable& t, int row);

/// The values of an ETP string, trimmed ("," separated; empty words dropped, as a word count does).
std::vector<std::string> SplitETP(const std::string& etp);
/// True when the cell text passes the format of its column (1..5): grades integers 0..17 in 3
/// characters, Ra reals 0..80 and Zmin 0..10 in 7 characters with at most 3 decimals. An empty
/// cell (not given) passes.
bool CheckETPCell(int col, const std::string& text);
/// True when the string has 55 values and every one passes its column's format.
bool IsETPStringValid(const std::string& etp);
/// Fills the table. An empty string is replaced by the default text first (and the caller's
/// string receives it). A damaged string fills the table from the default and gives false.
bool LoadETTtablefromETPString(std::string& etp, TETTtable& table);

/// The editor grid GETP: 6 columns by 14 rows of texts and error marks.
struct TETPGrid {
    // No "{}" here: the strings start empty anyway, and clang 14 crashes on that initializer in C++20.
    std::array<std::array<std::string, 6>, 14> cells;  ///< [row][col]
    std::array<std::array<int, 6>, 14> marks{};
};
bool RestoreGETPfromString(const std::string& etp, TETPGrid& grid);
std::string SaveGETPtoString(const TETPGrid& grid);

/// The system library of named templates.
class TETPLibrary {
public:
    explicit TETPLibrary(std::string fileName) : m_file(std::move(fileName)) {}
    /// The names (UTF-8) in file order; creates a missing library. False when it was missing,
    /// empty or unreadable; `error` then holds the reason when it could not be created.
    bool LoadNames(std::vector<std::string>& names, std::string* error = nullptr);
    /// The stored string of a name, empty when missing.
    std::string ReadTemplate(const std::string& name) const;
    /// Adds or overwrites a named template; false when the file cannot be written.
    bool WriteTemplate(const std::string& name, const std::string& etp);
    const std::string& fileName() const { return m_file; }

private:
    std::string m_file;
};

}  // namespace tvl::cad
