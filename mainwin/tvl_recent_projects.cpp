// mainwin/tvl_recent_projects.cpp: the recent-projects list (see the header).
#include "mainwin/tvl_recent_projects.h"

#include "servicebase/tvl_inifile.h"

namespace tvl {

namespace {
// Keeps the list as numbered keys of one settings section, the newest name at key 1; the class
// adds the null check and the writing of the file.
std::string prevKey(int i) { return std::string(kPrevKey) + std::to_string(i); }
}  // namespace

void AddPreviosProjectFileName(TIniFile& prm, const std::string& fileName)
{
    // A new name takes the last slot, so a full list loses its oldest entry; a name found at key 3
    // moves only keys 1 and 2 down.
    int pos = kPrevCount;
    for (int i = 1; i <= kPrevCount; ++i) {
        const std::string v = prm.readString(kPrevSection, prevKey(i), "@");
        if (v == "@") break;
        if (v == fileName) {
            pos = i;
            break;
        }
    }
    // Runs downwards so that each value is copied before its own key is overwritten; upwards, key
    // 1 would spread over the others.
    for (int i = pos - 1; i >= 1; --i)
        prm.writeString(kPrevSection, prevKey(i + 1), prm.readString(kPrevSection, prevKey(i), ""));
    prm.writeString(kPrevSection, prevKey(1), fileName);
}

std::vector<std::string> ReadAllPreviosProjectFileNames(const TIniFile& prm)
{
    std::vector<std::string> names;
    for (int i = 1; i <= kPrevCount; ++i) names.push_back(prm.readString(kPrevSection, prevKey(i), ""));
    return names;
}

int GetMenuLoadPreviosViaHint(const QString& hint)
{
    bool ok = false;
    const int n = hint.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= kPrevCount ? n : 0;
}

bool TRecentProjects::add(const std::string& fileName)
{
    if (!m_prm) return false;
    AddPreviosProjectFileName(*m_prm, fileName);
    m_prm->updateFile();
    return true;
}

std::vector<std::string> TRecentProjects::names() const
{
    return m_prm ? ReadAllPreviosProjectFileNames(*m_prm) : std::vector<std::string>(kPrevCount);
}

void TRecentProjects::flush()
{
    if (m_prm) m_prm->updateFile();
}

}  // namespace tvl
