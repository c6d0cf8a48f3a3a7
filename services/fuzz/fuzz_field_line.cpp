// services/fuzz/fuzz_field_line.cpp: any line as a field line: no crash, quoted values round-trip.
#include "model/tvl_data.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Runs the field readers over the raw input with their results dropped, then wraps the input as a
// DNAME value in a record and aborts unless reading it back gives the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    for (std::string_view key : {tvl::fldNOP, tvl::fldNR, tvl::fldKR, tvl::fldNOM, tvl::fldDNAME, tvl::fldCAD_ID}) {
        (void)tvl::ClearStartEndQuotes(tvl::fld(line, key));
        (void)tvl::fldALL(line, key);
    }
    std::string nom, it;
    (void)tvl::DeCodeNOM(line, nom, it);
    // Input for which FLDQuoteText returns nothing skips the round trip.
    if (const auto quoted = tvl::FLDQuoteText(line)) {
        const std::string record = "((\"NR\" . 3 )(\"DNAME\" . " + *quoted + " ))";
        if (tvl::ClearStartEndQuotes(tvl::fld(record, "DNAME")) != line) std::abort();
    }
    return 0;
}
