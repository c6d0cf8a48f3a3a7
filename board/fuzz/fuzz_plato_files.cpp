// board/fuzz/fuzz_plato_files.cpp: any bytes as a contour file and as a dimension file, read with
// the solid-model collection on and the table coordinates in use.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/tvl_nvxplato.h"
#include "board/tvl_openscad.h"

namespace {
class Quiet : public tvl::TPlatoMessages {
public:
    void warning(const std::string&, const std::string&) override {}
    void error(const std::string&, const std::string&) override {}
    void errorBox(const std::string&, const std::string&) override {}
    void popUp(const std::string&, const std::string&, int) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = [] {
        // In the temporary folder the run names (the corpus replay removes its own).
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_plato_XXXXXX").string();
        return std::string(mkdtemp(tmpl.data()));
    }();
    const std::string file = dir + "/TIRVELO.CTR";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Quiet quiet;
    tvl::TNvxPlatoModel model;
    tvl::TOpenSCADModels scad;
    tvl::TPlatoPorts ports;
    ports.messages = &quiet;
    ports.openscad = &scad;
    ports.surfCoord = [](std::int32_t id, tvl::TPointF& a, tvl::TPointF& b) {
        a = {float(id % 7), float(id % 5)};
        b = {float(id % 11), float(id % 3)};
        return id % 13 != 0;
    };
    tvl::TPlatoLoadSettings settings;
    settings.contourFile = file;
    settings.dimensionFile = file;
    settings.contourMakeOption = true;
    settings.useProjectXYcoordLock = (size % 2) == 0;
    model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite, settings, ports);
    model.LoadDimensionsFromFileDIM(settings, ports);
    (void)scad.fileText(1, false);
    return 0;
}
