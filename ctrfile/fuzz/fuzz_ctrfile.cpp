// ctrfile/fuzz/fuzz_ctrfile.cpp: any bytes as a contour file, read by portions with both blank-line
// rules, and every line read back after the fixed-width writer wrote it.
#include "ctrfile/tvl_ctrfile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tvl::ctr;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ReadCtrPortion(bytes, -1000);
    (void)ReadAllCtrPortions(bytes, BlankLines::refuseBeforeHeader);
    const CtrPortions all = ReadAllCtrPortions(bytes);
    for (const CtrPortion& p : all.portions) {
        const float xm = float(p.header.xm), ym = float(p.header.ym);
        if (std::isfinite(xm) && std::isfinite(ym)) {
            // What the writer writes, the reader reads: a header that does not read back is a fault.
            const auto h =
                read_CTR_header(write_CTR_LTR_ETR_file_operHeader(xm, ym, p.header.operationID, p.header.segSize));
            if (!h || h->operationID != p.header.operationID || h->segSize != p.header.segSize) std::abort();
        }
        for (const tvl::TCTRline& l : p.lines) {
            tvl::TCTRline back;
            if (!read_CTR_LTR_ETR_file_SurfLine(write_CTR_LTR_ETR_file_SurfLine(l), back) || back.sID != l.sID ||
                back.sExtAxeLineID != l.sExtAxeLineID)
                std::abort();
        }
    }
    return 0;
}
