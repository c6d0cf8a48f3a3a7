// core/structure/isrt_m.cpp: key sort of matrix rows (a stable bubble sort on 16-bit keys).
#include "core/structure/isrt_m.h"

#include <utility>

namespace core {

void ffloc(int i, int j, int& ir, int n, int /*ms*/) { ir = i + n * (j - 1); }

void isrt(const std::int16_t* a, const std::int16_t* b, std::int16_t* r, int n, int m, int ms)
{
    if (n <= 0) return;
    // r(1..n) the keys, r(n+1..2n) the input row numbers.
    for (int i = 1; i <= n; ++i) {
        r[i - 1] = b[i - 1];
        r[n + i - 1] = std::int16_t(i);
    }
    for (int last = n; last >= 2; --last) {
        bool swapped = false;
        for (int j = 2; j <= last; ++j)
            if (r[j - 1] < r[j - 2]) {
                std::swap(r[j - 1], r[j - 2]);
                std::swap(r[n + j - 1], r[n + j - 2]);
                swapped = true;
            }
        if (!swapped) break;
    }
    for (int i = 1; i <= n; ++i) {
        const int s = r[n + i - 1];  // read before row i is written
        for (int j = 1; j <= m; ++j) {
            int pos = 0;
            ffloc(s, j, pos, n, ms);
            r[i + n * (j - 1) - 1] = a[pos - 1];
        }
    }
}

}  // namespace core
