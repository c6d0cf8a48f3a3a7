// mainwin/tests/shipped_projects.h: the projects the program ships, found by walking the built
// program folder (the File menu's samples in EXT and every project of EXT/SAMPLES), so that a new
// sample is in every test that walks them without a change to the test.
#pragma once

#include "mainwin/tvl_mainform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tvl::testing {

struct ShippedProject {
    std::string name;    ///< the test's name
    std::string file;    ///< the file as shipped
    std::string action;  ///< the File menu's command that opens it; empty when none does
};

inline void PrintTo(const ShippedProject& p, std::ostream* os) { *os << p.file; }

/// The projects the program ships: the menu's samples present in EXT and every project of
/// EXT/SAMPLES, as the built program folder holds them.
inline std::vector<ShippedProject> shippedProjects()
{
    std::vector<ShippedProject> out;
    namespace fs = std::filesystem;
    const fs::path ext = fs::path(TVL_BIN_DIR) / "EXT";
    auto safe = [](std::string s) {
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    };
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ext, ec)) {
        if (!e.is_regular_file()) continue;
        const std::string n = e.path().filename().string();
        for (const auto& s : TTVLMainForm::kEtalonSamples)
            if (n == s.file) out.push_back({safe(n), e.path().string(), s.command});
        const std::string x = e.path().extension().string();
        if (x == ".TVLq" || x == ".TVLx") out.push_back({safe(n), e.path().string(), ""});
    }
    for (const auto& e : fs::directory_iterator(ext / "SAMPLES", ec)) {
        const std::string x = e.path().extension().string();
        if (!e.is_regular_file() || (x != ".TVLq" && x != ".tvlq")) continue;
        out.push_back({safe(e.path().stem().string()), e.path().string(), "LoadEtalon_" + e.path().stem().string()});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

}  // namespace tvl::testing
