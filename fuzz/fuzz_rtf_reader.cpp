// fuzz/fuzz_rtf_reader.cpp: any bytes as an RTF project note or report, read into a document.
#include "reports/tvl_docio.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument doc;
    (void)tvl::reports::ReadRtfIntoDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), doc);
    return 0;
}
