// A small sample project for the exchange tests: the drawing and technology grids as the main
// window holds them (UTF-8), with a commented row, an empty row and cells that need formatting.
#pragma once

#include "exchange/tvl_core_input.h"
#include "testsupport/tvl_scratch.h"

#include <array>
#include <map>
#include <fstream>
#include <string>

namespace tvl::sample {

/// Drawing grid: columns 0..13 (mark, NR, KR, type, dir, nominal, upper, lower, metric, tag,
/// CAD file, text x, text y, CAD id).
inline TGridTexts drawingGrid()
{
    return {
        {"", "NR", "KR", "Тип", "Н", "Номинал", "ВО", "НО", "Метрика", "Метка", "Файл", "Tx", "Ty", "ID"},
        {"", "10", "2", "ЛВ", "3", "40h12", "", "", "", "A1", "part.dwg", "", "", ""},
        {"*", "2", "3", "ЛВ", "3", "10", "0.1", "-0.1", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"", "1", "5", "ВАЛ", "1", "D20 h7", "0", "-0.021", "20.5", "Б 1", "", "12.5", "-3", "h 1 2"},
        {"", "5", "405", "ВАЛ", "1", "0.02", "", "", "", "", "", "", "", ""},
    };
}

/// Technology grid: columns 0..17.
inline TGridTexts technologyGrid()
{
    return {
        {"", "Оп", "Б", "Биен", "NR", "KR", "Н", "Номинал", "ВО", "НО", "IT", "Zmin", "Метр", "Метка", "Файл", "Tx",
         "Ty", "ID"},
        {"", "005", "", "", "10", "2", "3", "40", "", "", "12", "0.5", "", "T1", "", "", "", ""},
        {"", "", "", "", "1", "5", "1", "D20", "", "", "", "", "", "", "", "1.5", "2", "e7"},
        {"*", "010", "", "", "5", "405", "1", "0.02", "", "", "", "", "", "", "", "", "", ""},
        {"", "K010", "1", "0.05", "5", "405", "1", "=", "", "", "", "", "", "", "", "", "", ""},
    };
}

/// Roots of the directions 1 and 3 as the model checks find them.
inline std::vector<TRootSurface> roots() { return {{1, "ЛВ", 1}, {10, "ЛВ", 3}}; }

/// A stub options file writer: the two keys the core's run needs, CP866, CR LF.
class StubOptions : public OptionsPort {
public:
    std::map<std::string, std::string> values;
    int failuresLeft = 0;
    int saves = 0;
    std::string option(const std::string& key) const override
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    void setOption(const std::string& key, const std::string& value) override { values[key] = value; }
    std::array<bool, kCalcSwitchCount> switches{};
    bool calcSwitch(TCalcSwitch s) const override { return switches[std::size_t(s)]; }
    void setCalcSwitch(TCalcSwitch s, bool on) override { switches[std::size_t(s)] = on; }
    int saveOptionsFile(const std::string& path) override
    {
        ++saves;
        if (failuresLeft > 0) {
            --failuresLeft;
            return -1;
        }
        std::ofstream f(path, std::ios::binary);
        f << "[NORLITH-VX]\r\nNORLITH-VX_cmd=" << option("NORLITH-VX_cmd") << "\r\n";
        return f ? 0 : -1;
    }
};

}  // namespace tvl::sample
