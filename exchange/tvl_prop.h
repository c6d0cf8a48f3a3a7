// exchange/tvl_prop.h: the property storage bound to an INI file (the open project), which keeps
// the column widths of the string grids in sections "GRID_" + grid name, keys "cw" + column.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tvl {

class TIniFile;

inline constexpr const char* GridSectionNamePrefix = "GRID_";
inline constexpr const char* GridColumnsNamePrefix = "cw";
/// The stored width that counts as absent.
inline constexpr long kNoStoredWidth = -777;

/// A grid as the storage sees it: its component name and its column widths.
struct TGridColumns {
    std::string name;
    std::vector<int> widths;
};

/// The INI property storage: restore and save run the owner's events on the file.
class TIniPropStorage {
public:
    std::string IniFileName;
    std::function<void(const TIniFile&)> OnRestoreProperties;
    std::function<void(TIniFile&)> OnSaveProperties;
    /// Reads the file (a missing one restores nothing) and runs the restore event.
    void RestoreProperties() const;
    /// Runs the save event on the file's content and writes the file; false when it cannot be
    /// written (the file is then left as it was).
    bool SaveProperties() const;
};

void SetPropertiesIniFileName(const std::string& propFileName, TIniPropStorage& PropertyStorage);
void LoadPropertiesFromIni(const std::string& propFileName, TIniPropStorage& PropertyStorage);

void SaveStringGridColWidthToIni(const TGridColumns& SG, TIniFile& ini);
void RestoreStringGridColWidthFromIni(TGridColumns& SG, const TIniFile& ini);

}  // namespace tvl
