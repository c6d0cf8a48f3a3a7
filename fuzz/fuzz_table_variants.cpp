// fuzz/fuzz_table_variants.cpp: any bytes as a compartment of the table-variant repository and as
// the two sides of a results comparison.
#include "reports/tnvx_rezultsdiff.h"
#include "reports/tnvx_tablevariants.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tvl::reports::ParseRepositText(bytes);
    tvl::reports::TRepositGrid grid;
    grid.grid = tvl::TStringGridModel(5, 4);
    tvl::reports::LoadRepositGridFromText(grid, bytes);
    (void)tvl::reports::GridToRepositText(grid);

    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    const qsizetype half = lines.size() / 2;
    tvl::reports::TRezultsDiffModel diff;
    diff.LoadRezult1(lines.mid(0, half));
    diff.LoadRezult2(lines.mid(half));
    diff.BuildHashList(true, true);
    diff.Compare();
    return 0;
}
