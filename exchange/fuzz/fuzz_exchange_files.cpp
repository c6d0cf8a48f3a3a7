// exchange/fuzz/fuzz_exchange_files.cpp: any bytes as the report, the error file, a generated
// technology table, a plan file and a classic table section: no crash, no hang.
#include "exchange/tvl_core_input.h"
#include "exchange/tvl_core_results.h"
#include "exchange/tvl_planet.h"
#include "exchange/tvl_ttp_classic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Runs one input through five kinds of reader in turn. The raw bytes go to the report and
// error-file parsers first; then the lines cut from them go to the technology, plan and classic
// table readers. The row tables and cell marks are shared, so a later reader meets what an earlier
// one left.
std::vector<std::string> lines(std::string_view bytes)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Empty input gives no lines, and a closing newline adds no empty one: "a\n" gives only "a",
    // while "a\n\nb" gives three.
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        std::string l(bytes.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tvl::TResultsView view;
    tvl::AppendCalcRezultsText(view, bytes, {});

    // Static tables outlive the call: only maxRow is set again for the next input.
    static tvl::TTKR_TTR aTKR, aTTR;
    aTKR.maxRow = 20;
    aTTR.maxRow = 20;
    tvl::TErrRowMapping map{&aTKR, &aTTR, 2, false};
    tvl::TWarnErrTIRVELO w;
    tvl::ParseTIRVELO_Warn_and_Err(bytes, w, map);

    const std::vector<std::string> ls = lines(bytes);
    tvl::TGridCellMarks marks;
    (void)tvl::readTTPLines(ls, aTTR, &marks);

    tvl::TPlanTable plan;
    plan.marks = &marks;
    (void)plan.loadPlanLines(ls);
    (void)plan._readTABLE_PLN(ls, tvl::kSectionPLN);

    tvl::TClassicTables ct;
    ct.marks = &marks;
    std::size_t pos = 0;
    (void)tvl::_readTABLE(ls, pos, "TABLTKR", 10, aTKR, tvl::indTableTKR, ct);
    return 0;
}
