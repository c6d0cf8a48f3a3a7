// fuzz/fuzz_graphviz_dot.cpp: any bytes as the DOT file of Tirvelo_GraphViz: the caption of its first
// line, the graph read and laid out by Graphviz (within the viewer's size bound), the picture and
// the plain rendering parsed back. Inputs above 4 KB are passed over: a layout takes long.
#include "auxprograms/OGLGraphvizWrapper.h"
#include "auxprograms/tnvx_GraphViz_View.h"
#include "fuzz/fuzz_support.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class SilentMessages : public aux::ViewerMessages {
public:
    void showMessage(const QString&) override {}
    void showError(const QString&) override {}
};

}  // namespace

// Graphviz keeps its plugins' and fontconfig's caches to the exit: their allocations are no leak of
// the viewer.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) return 0;
    static aux::GraphvizBinding binding;
    static const bool loaded = aux::TGVContext::LoadLibs(binding);
    static std::unique_ptr<aux::TGVContext> context = loaded ? std::make_unique<aux::TGVContext>(binding) : nullptr;
    const QString dot = QString::fromStdString(tvl::fuzz::inputFile("graph.dot", data, size));
    SilentMessages messages;
    (void)aux::DrawDotFile(context.get(), dot, QStringLiteral("svg"), QString(), messages);
    return 0;
}
