// Fuzz target: contour files, contour sequences and dimension-file field lines from any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/nvx_options.h"
#include "core/sketches/contour_drivers.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/dim_file.h"

// Feeds one arbitrary byte string to each text parser and drops the results, so only a crash or
// sanitizer report counts. The sequence parsers see at most kContourSeqLen bytes; substr at
// position 0 accepts shorter or empty input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)core::parse_ctr_file(text);
    (void)core::parse_contour_sequence(text.substr(0, core::kContourSeqLen));
    (void)core::sequence_text_lines(text.substr(0, core::kContourSeqLen));
    for (const char* key : {"NOP", "NR", "KR", "METRIX", "ABSMETRIX", "DNAME"}) (void)core::dim_field(text, key);
    return 0;
}
