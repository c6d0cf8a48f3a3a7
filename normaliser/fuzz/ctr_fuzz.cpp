// normaliser/fuzz/ctr_fuzz.cpp: libFuzzer target over the contour-file input of the drawing
// normaliser: any bytes are read as a contour file, the part block is loaded and processed,
// and both answers are built. Nothing may crash, hang or write out of bounds.
#include "normaliser/ctr_files.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    nrm::TNormaliserFiles files;
    files.DebugLog = [](const std::string&) {};
    nrm::TGeomModel model("UtilModel", 800, 600);
    files.CurrentGeomModel = &model;
    std::string listing;
    if (files.LoadCtrText(text, "fuzz.ctr", listing).ok()) {
        model.ProcessGeomModel();
        (void)files.ModelTxtText();
        (void)files.ModelCtrText(true);
        model.FitOutput();
    }
    return 0;
}
