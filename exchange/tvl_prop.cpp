// exchange/tvl_prop.cpp: the property storage and the column widths of string grids.
#include "exchange/tvl_prop.h"

#include "servicebase/tvl_inifile.h"

namespace tvl {

// Loads an INI file and hands it to the owner's callbacks, which can use the two grid functions to
// move column widths in and out. The file name and the callback must be set beforehand, otherwise
// restoring does nothing.
void TIniPropStorage::RestoreProperties() const
{
    if (IniFileName.empty() || !OnRestoreProperties) return;
    TIniFile ini;
    if (ini.load(IniFileName) != TIniFile::LoadStatus::ok) return;
    OnRestoreProperties(ini);
}

// Loads the file before the callback runs, so entries the callback does not touch are carried
// over. With no name or callback there is nothing to save, which counts as success.
bool TIniPropStorage::SaveProperties() const
{
    if (IniFileName.empty() || !OnSaveProperties) return true;
    TIniFile ini;
    if (ini.load(IniFileName) == TIniFile::LoadStatus::unreadable) return false;  // never overwrite what we cannot read
    OnSaveProperties(ini);
    return ini.saveToFile(IniFileName);
}

void SetPropertiesIniFileName(const std::string& propFileName, TIniPropStorage& PropertyStorage)
{
    PropertyStorage.IniFileName = propFileName;
}

void LoadPropertiesFromIni(const std::string& propFileName, TIniPropStorage& PropertyStorage)
{
    SetPropertiesIniFileName(propFileName, PropertyStorage);
    PropertyStorage.RestoreProperties();
}

void SaveStringGridColWidthToIni(const TGridColumns& SG, TIniFile& ini)
{
    const std::string section = GridSectionNamePrefix + SG.name;
    for (std::size_t i = 0; i < SG.widths.size(); ++i)
        ini.writeInteger(section, GridColumnsNamePrefix + std::to_string(i), SG.widths[i]);
}

void RestoreStringGridColWidthFromIni(TGridColumns& SG, const TIniFile& ini)
{
    const std::string section = GridSectionNamePrefix + SG.name;
    for (std::size_t i = 0; i < SG.widths.size(); ++i) {
        // A missing key yields the marker, so that column keeps its present width.
        const long w = ini.readInteger(section, GridColumnsNamePrefix + std::to_string(i), kNoStoredWidth);
        if (w != kNoStoredWidth) SG.widths[i] = int(w);
    }
}

}  // namespace tvl
