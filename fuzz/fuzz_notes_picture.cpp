// fuzz/fuzz_notes_picture.cpp: any bytes as the picture of the project's notes: as the stored text
// of the picture (the value itself) and as a project file whose [NOTES] section holds the input.
#include "fuzz/fuzz_support.h"
#include "reports/notes_img_rtf.h"
#include "reports/tnvx_reports_ports.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Stands in for the reports' user interface so that a run never waits on a window. Messages are
// dropped, confirmations return 0, and both file checks let the caller go on with the name it
// gave.
class SilentUi : public tvl::reports::ReportsUiPort {
public:
    void message(const QString&) override {}
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    int confirmation(const QString&, const QString&) override { return 0; }
    std::string checkFileIsWriteAble(const std::string& fileName, const QString&) override { return fileName; }
    bool isFileReadyToRewrite(const std::string&) override { return true; }
    void openDocument(const QString&) override {}
    void fileRewriteError(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Must come before the application object, which picks its platform plugin on construction.
    // The last argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SilentUi ui;
    const QString temp = QString::fromStdString(tvl::fuzz::scratchFolder().string());
    {
        // The inner scope destroys this reader before the second one is built on the same folder.
        tvl::reports::TNotesImgRtf notes(temp, ui);
        (void)notes.Set_PNG_IMG_from_X_string(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    }
    // The bytes go in unescaped, so a line break in the input ends the PNG value and what follows
    // is read as further lines of the project file.
    const std::string text = "[NOTES]\r\nPNG=" + bytes + "\r\n";
    const std::string project =
        tvl::fuzz::inputFile("notes.TVLq", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    tvl::reports::TNotesImgRtf notes(temp, ui);
    (void)notes.Set_PNG_IMG_X_string_from_INI(project, "NOTES", "PNG");
    return 0;
}
