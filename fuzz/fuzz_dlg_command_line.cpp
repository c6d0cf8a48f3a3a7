// fuzz/fuzz_dlg_command_line.cpp: any bytes as the command line of TIRVELO_DLG (and, the same
// arguments, of Tirvelo_GraphViz): the arguments are the input's NUL-separated parts, UTF-8.
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_dialogs.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList args;
    const char* p = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i)
        if (i == size || p[i] == '\0') {
            args << QString::fromUtf8(p + start, qsizetype(i - start));
            start = i + 1;
        }
    (void)aux::ParseDlgCommandLine(args);
    (void)aux::ParseDlgCommandLine(args.mid(1));
    (void)aux::ParseViewerCommandLine(args);
    return 0;
}
