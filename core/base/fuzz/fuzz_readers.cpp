// Fuzz target of the core's readers of outside files. The first byte chooses the reader:
// 0 the numbered-formats file (and every loaded layout, written and read back), 1 the message
// catalogue with its placeholder substitution, 2 the options file with its getters, 3 a
// layout and a record given by the input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errout_m.h"
#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/inifile.h"

namespace {

// Runs one layout through the writing paths and then the reading paths. The three writes must
// agree, and a difference traps, which the fuzzer reports as a crash. The read statuses are
// dropped, since a bad layout or field is an ordinary outcome there.
void exercise_layout(std::string_view layout, std::string_view record)
{
    std::vector<core::FmtValue> values = {std::int32_t{-12}, 3.25, std::string("text"), std::int32_t{7}};
    const core::FmtOutput out = core::format_records(layout, values);
    // The same records from a layout parsed once and from values that do not own their texts.
    const std::vector<core::FmtArg> args = {std::int32_t{-12}, 3.25, std::string_view("text"), std::int32_t{7}};
    core::FmtRecords byHandle, byArgs;
    core::format_records_into(core::FmtLayout(layout), values, byHandle);
    core::format_records_into(layout, std::span<const core::FmtArg>(args), byArgs);
    for (const core::FmtRecords* r : {&byHandle, &byArgs}) {
        // The record counts are compared before the loop below, so its index stays within both
        // results. A layout that is refused must be refused by every path.
        if (r->ok != out.ok || r->size() != out.records.size()) __builtin_trap();
        for (std::size_t k = 0; k < r->size(); ++k)
            if ((*r)[k] != out.records[k]) __builtin_trap();
    }
    std::int16_t i = 0;
    std::int32_t j = 0;
    float f = 0;
    double d = 0;
    std::string s;
    // The five targets cover each receiving kind once, whatever the layout's descriptors are, so
    // mismatched kinds are exercised too.
    core::read_record(layout, record, {core::into(i), core::into(f), core::into(s, 12), core::into(j), core::into(d)});
    core::read_free(record, {core::into(i), core::into(f), core::into(s, 5)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a selector byte there is nothing to choose by, and size - 1 below would wrap round.
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: {
        core::fout_table t;
        core::load_extekvo_fmt_text(t, bytes);
        // The error count of the load is ignored: whatever was loaded is exercised. The arrays
        // count from 1.
        for (long k = 1; k <= t.max_formats_loaded; ++k) {
            std::string f = core::fout(t, t.arr_level[k], t.arr_format[k]);
            // fout() pads to 1320 while the view is unpadded, so the view is padded before the two
            // are compared.
            if (core::fit(core::fout_view(t, t.arr_level[k], t.arr_format[k]), core::kFoutLen) != f) __builtin_trap();
            exercise_layout(f, bytes.substr(0, 300));
            core::sfout(t, t.arr_level[k], t.arr_format[k], "value");
        }
        break;
    }
    case 1: {
        std::vector<std::int16_t> levels(10, -10000);
        levels[0] = -1;
        for (const char* code : {"K053", "W010", "E999", "wC01"}) {
            core::CatalogueRecord rec = core::find_catalogue_record(bytes, code, levels);
            core::ErrParamTable p;
            for (int k = 0; k <= core::kErrParamMax; ++k) {
                p.mip[k] = k * 7;
                p.mrp[k] = 1.5f * static_cast<float>(k);
                p.mcp[k] = "[I3][A][*] text";
                // The tags cycle by k % 3: I0, R1, C2, I3 and so on.
                p.mt[k] = k % 3 == 0   ? "I" + std::to_string(k)
                          : k % 3 == 1 ? "R" + std::to_string(k)
                                       : "C" + std::to_string(k);
            }
            core::substitute_placeholders(code, rec.lines, p);
        }
        break;
    }
    case 2: {
        core::ini_state ini;
        core::loadini_text(ini, bytes, "OPTIONS");
        core::getini(ini, "OPTIONS", "NOMDIR", "-1");
        core::getiniint(ini, "OPTIONS", "DEBUG_PRN", 0);
        core::getinireal(ini, "OPTIONS", "POGR", 0.5f);
        // A section name of one NUL loads every section, replacing the buffer that held only
        // OPTIONS. It is built by count because a "\0" literal would convert to an empty name.
        core::loadini_text(ini, bytes, std::string(1, '\0'));
        core::getiniint(ini, "NORLITH-VX", "NORLITH-VX_cmd", 0);
        break;
    }
    default: {
        // The first line is the layout and the rest the record: "(I4)\n  12" gives "(I4)" and "
        // 12". Without a line end the record is empty, and the test below keeps substr from
        // starting past the end, which would throw.
        std::size_t cut = bytes.find('\n');
        if (cut == std::string_view::npos) cut = bytes.size();
        exercise_layout(bytes.substr(0, cut), cut < bytes.size() ? bytes.substr(cut + 1) : std::string_view());
        break;
    }
    }
    return 0;
}
