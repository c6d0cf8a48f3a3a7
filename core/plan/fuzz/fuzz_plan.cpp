// Fuzz target of the stage plan's readers of outside data. The first byte chooses: even the
// records of a plan file (layout of the plan file), odd a free-format option text (item split
// and number reads, as for ETPTABLE, PLAN_DIFFPROF and the roughness lists).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/plan/plan_text.h"
#include "core/plan/planet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        static auto pl = std::make_unique<core::planet>();
        core::read_plan_records("(I10,13(2I10,F10.2),2I10)", bytes, *pl);
        return 0;
    }
    for (const auto& item : core::plan_text::split_free(bytes)) {
        (void)core::plan_text::to_int(item.text);
        (void)core::plan_text::to_real(item.text);
    }
    return 0;
}
