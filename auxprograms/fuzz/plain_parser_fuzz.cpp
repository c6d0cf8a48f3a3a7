// plain_parser_fuzz.cpp: feeds arbitrary bytes to the plain-output parser and, when a graph
// comes back, to the node lookup. No input may crash or hang it.
#include "auxprograms/OGLGraphvizObjectSeeker.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const aux::PlainParseResult r = aux::TPlainTextParser::Parse(text, 96.0);
    if (r.graph) {
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 7) r.graph->NodeAt(x, y);
    }
    return 0;
}
