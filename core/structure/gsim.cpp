// core/structure/gsim.cpp: the linear-equation solver of the nominal calculation.
#include "core/structure/normend_m.h"

#include "core/structure/structure_services.h"

#include <cmath>
#include <cstdlib>

namespace core {

void gsim(std::int16_t* a, float* b, int n, int& ks)
{
    // a(i, j) of the column-major matrix, 1-based.
    auto at = [&](int i, int j) -> std::int16_t& {
        return a[std::size_t(j - 1) * std::size_t(n) + std::size_t(i - 1)];
    };
    ks = 0;
    for (int j = 1; j <= n; ++j) {
        int pivotRow = j;
        int pivot = 0;
        for (int i = j; i <= n; ++i)
            if (std::abs(int(at(i, j))) > std::abs(pivot)) {
                pivot = at(i, j);
                pivotRow = i;
            }
        if (std::abs(pivot) <= 0) {
            ks = 1;
            return;
        }
        for (int l = j; l <= n; ++l) {
            const std::int16_t save = at(pivotRow, l);
            at(pivotRow, l) = at(j, l);
            // The quotient in floating point, held as a single-precision real, truncated.
            at(j, l) = std::int16_t(std::trunc(float(double(save) / double(pivot))));
        }
        std::swap(b[j - 1], b[pivotRow - 1]);
        b[j - 1] = b[j - 1] / float(pivot);
        if (j == n) break;
        // Eliminate column j below the pivot. The matrices are sparse: a zero multiplier or a zero
        // in the pivot row leaves an element as it is, so those are skipped; every other element is
        // updated once with the same integer arithmetic as a full sweep, so the result is the same.
        // The sweep runs down the columns, where the column-major matrix is contiguous.
        std::int16_t* colJ = &at(1, j);
        for (int l = j + 1; l <= n; ++l) {
            const int pivotRowValue = at(j, l);
            if (pivotRowValue == 0) continue;
            std::int16_t* colL = &at(1, l);
            for (int i = j + 1; i <= n; ++i)
                if (colJ[i - 1] != 0) colL[i - 1] = std::int16_t(colL[i - 1] - colJ[i - 1] * pivotRowValue);
        }
        for (int i = j + 1; i <= n; ++i) b[i - 1] = b[i - 1] - b[j - 1] * float(colJ[i - 1]);
    }
    for (int j = 1; j <= n - 1; ++j) {
        const int i = n - j;
        for (int l = n; l >= n - j + 1; --l) b[i - 1] = b[i - 1] - float(at(i, l)) * b[l - 1];
    }
}

void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b)
{
    if (n <= 0) return;
    if (n > kMaxChainLinks) bounds_failure("equations of the nominal calculation", n, 0, kMaxChainLinks);
    auto& tmk = ctx.tmr03.tmk;
    for (int s = 1; s <= n; ++s)
        for (int r = 1; r <= n; ++r) tmk[long(s - 1) * n + r] = ctx.tmr03.tmr(r, s);
    for (int i = 1; i <= n; ++i) x[i] = b[i];
    const bool debug = ctx.svc->debugOn();
    auto list = [&](const char* head) {
        if (!debug) return;
        ctx.svc->debug(head);
        TextLine line;
        for (int i = 1; i <= n; ++i) line << " " << x[i];
        ctx.svc->debug(line);
    };
    list("0DataSimq     (SimqNom(i),i=1,IT)");
    int ks = 0;
    gsim(tmk.data(), x.data(), n, ks);
    if (ks != 0) {
        ctx.svc->errout("E001");
        return;
    }
    list("1DataSimq     (SimqNom(i),i=1,IT)");
}

}  // namespace core
