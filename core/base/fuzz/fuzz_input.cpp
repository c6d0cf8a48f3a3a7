// Fuzz target of the input side's readers of outside data. The first byte chooses: 0 a norm
// table (every cell is then read), 1 the notation decoders on a table text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/decod_m.h"
#include "core/base/ipsfort.h"
#include "core/base/tvl_literals.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        core::DbfTable t;
        if (core::dbf_from_bytes(bytes, "FUZZ.DBF", t)) {
            double sum = 0;
            for (long r = 1; r <= t.numrcr; ++r)
                for (int f = 1; f <= t.colchm; ++f) sum += t.cell(r, f).asReal();
            (void)sum;
        }
        return 0;
    }
    const std::string text(bytes.substr(0, 60));
    std::int16_t a = 0, b = 0, c = 0;
    float x = 0, y = 0, z = 0, w = 0;
    core::decodnop(text, a, b, c);
    core::decodnom(text, x, y);
    core::decodnomminmax(text, x, y, z, w);
    for (std::int16_t system : {1, 2}) core::decodnomisooct(system, text, x, y, a, b);
    core::decodnombien(text, x);
    core::decod_z(text, x, y);
    std::string r = text;
    core::decodsherr(r);
    core::ffzls_kind(text.substr(0, 4));
    std::string out, kind;
    core::isitbien_sign_in_dim_nom(text, out, kind);
    return 0;
}
