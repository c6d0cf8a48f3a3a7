// mainwin/tvl_recent_projects.h: the list of the projects last saved, kept in the program's
// settings file TIRVELO.PRM and shown under "Файл/Последние проекты".
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TIniFile;

/// The recent-projects list: section and key stem of TIRVELO.PRM, and its length.
inline constexpr std::string_view kPrevSection = "PREV_TVLx";
inline constexpr std::string_view kPrevKey = "TVLx";
constexpr int kPrevCount = 7;

/// Puts the name at key 1 of the list and moves the others down (a listed name moves to the top).
void AddPreviosProjectFileName(TIniFile& prm, const std::string& fileName);
/// The seven names of keys 1..7 (empty when missing).
std::vector<std::string> ReadAllPreviosProjectFileNames(const TIniFile& prm);
/// The recent-list number a menu item's hint carries: 1..7, else 0.
int GetMenuLoadPreviosViaHint(const QString& hint);

/// The list in the settings file, when the program has one.
class TRecentProjects {
public:
    /// `prm` may be null: then no list is kept.
    explicit TRecentProjects(TIniFile* prm) : m_prm(prm) {}

    /// Whether a settings file keeps the list.
    bool kept() const { return m_prm != nullptr; }
    /// Puts a saved project at the top of the list and writes the settings file; false when no
    /// settings file keeps the list.
    bool add(const std::string& fileName);
    /// The seven names, empty ones where the list is shorter (all empty when no list is kept).
    std::vector<std::string> names() const;
    /// Writes the settings file, when there is one.
    void flush();

private:
    TIniFile* m_prm;
};

}  // namespace tvl
