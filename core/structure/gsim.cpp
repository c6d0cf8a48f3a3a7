// core/structure/gsim.cpp: the linear-equation solver of the nominal calculation.
#include "core/structure/normend_m.h"

#include "core/structure/row_scan.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace core {

namespace {

/// A non-zero right of the diagonal of a pivot row once it is the pivot row.
struct Upper {
    int column;  // 1-based
    std::int16_t value;
};

/// The working space of the elimination, kept from call to call so that its bit sets need not be
/// cleared for each (at the limits of the tables they are tens of kilobytes, and a call sets a few
/// thousand bits in them). What keeps it valid: the bit sets are all zeros outside a call, as every
/// call clears the bits it leaves set on each way out (see eliminate); the lists are filled afresh
/// by each call before they are read.
struct EliminationSpace {
    std::vector<int> rows;
    std::vector<Upper> upper;
    std::vector<std::size_t> upperStart;
    std::vector<std::uint64_t> rowBits, columnBits;
};

EliminationSpace& eliminationSpace()
{
    thread_local EliminationSpace space;
    return space;
}

/// The elimination of gsim; `nonZeros(mark)` calls mark(i, j) for every element a(i, j) of the
/// matrix that is not zero (it may put the element in just before it names it: it is called
/// once, before any element is read). With `zeroAfter` every element it may have left other than
/// zero is set back to zero on the way out (the matrix is then all zeros, where `nonZeros` named
/// every element that was not zero).
template <bool zeroAfter, class NonZeros>
void eliminate(std::int16_t* a, float* b, int n, int& ks, NonZeros&& nonZeros)
{
    // a(i, j) of the column-major matrix, 1-based.
    auto at = [&](int i, int j) -> std::int16_t& {
        return a[std::size_t(j - 1) * std::size_t(n) + std::size_t(i - 1)];
    };
    ks = 0;
    if (n <= 0) return;
    const auto size = std::size_t(n);
    EliminationSpace& space = eliminationSpace();
    // The rows below the pivot where its column is not zero (0-based), and the non-zeros right of
    // the diagonal of each row once it is the pivot row (its final values, by increasing column);
    // every entry of upperStart 0..n is written before the back substitution reads it.
    std::vector<int>& rows = space.rows;
    rows.clear();
    rows.reserve(size);
    std::vector<Upper>& upper = space.upper;
    upper.clear();
    std::vector<std::size_t>& upperStart = space.upperStart;
    if (upperStart.size() < size + 1) upperStart.resize(size + 1);
    // The columns where each row is not zero (bit l - 1 of the row's words), kept for the columns
    // right of the current one: every element the elimination below changes updates its bit.
    // A column where both rows of an exchange are zero is left as it is by the exchange and the
    // division, and one where the pivot row is zero by the elimination: only the columns where
    // either row is not zero are visited, in increasing order as the full sweep visits them.
    // The rows where each column is not zero are kept the same way (bit i - 1 of the column's
    // words), so that the rows of the pivot's column are read off its words. Both sets name the
    // same elements (mark sets or clears a bit in each), all zeros outside a call; a set kept
    // from a call of another size is as good, its words being zero.
    const std::size_t words = (size + 63) / 64;
    if (space.rowBits.size() < size * words) {
        space.rowBits.resize(size * words, 0);
        space.columnBits.resize(size * words, 0);
    }
    std::uint64_t* const rowBits = space.rowBits.data();
    std::uint64_t* const columnBits = space.columnBits.data();
    auto bitsOfRow = [&](int row) { return rowBits + std::size_t(row - 1) * words; };
    auto bitsOfColumn = [&](int l) { return columnBits + std::size_t(l - 1) * words; };
    auto mark = [&](int row, int l, bool nonZero) {
        std::uint64_t& w = bitsOfRow(row)[std::size_t(l - 1) / 64];
        const std::uint64_t bit = std::uint64_t(1) << (std::size_t(l - 1) % 64);
        w = nonZero ? (w | bit) : (w & ~bit);
        std::uint64_t& c = bitsOfColumn(l)[std::size_t(row - 1) / 64];
        const std::uint64_t rowBit = std::uint64_t(1) << (std::size_t(row - 1) % 64);
        c = nonZero ? (c | rowBit) : (c & ~rowBit);
    };
    // On every way out the bits left set are cleared, found from the columns' words (a row's
    // word of column l holds only bits that its column's words hold too, so it is cleared
    // whole), with the elements they stand for where zeroAfter asks it.
    //
    // Where the elements other than zero lie on the way out: a column right of the last pivot
    // (or of the one that stopped) is where its bits say, as every element the elimination
    // writes updates its bit. A column j once it is the pivot's keeps its bits as they stood
    // before its exchange, and nothing writes it after its own step: the exchange only swaps
    // its elements j and pivotRow (both among those bits when pivotRow is not j, the pivot
    // not being zero) and divides element j, so it ends with its bits and element j at most.
    struct Cleared {
        std::int16_t* a;
        std::size_t size, words;
        std::uint64_t* rowBits;
        std::uint64_t* columnBits;
        ~Cleared()
        {
            for (std::size_t l = 0; l < size; ++l) {
                std::int16_t* column = a + l * size;
                if constexpr (zeroAfter) column[l] = 0;
                std::uint64_t* bits = columnBits + l * words;
                for (std::size_t w = 0; w < words; ++w) {
                    for (std::uint64_t v = bits[w]; v != 0; v &= v - 1) {
                        const auto row = w * 64 + std::size_t(std::countr_zero(v));
                        if constexpr (zeroAfter) column[row] = 0;
                        rowBits[row * words + l / 64] = 0;
                    }
                    bits[w] = 0;
                }
            }
        }
    } cleared{a, size, words, rowBits, columnBits};
    nonZeros([&](int row, int l) { mark(row, l, true); });
    for (int j = 1; j <= n; ++j) {
        // The non-zero rows of column j on and below the diagonal, and the first of them of the
        // largest magnitude.
        std::int16_t* colJ = &at(1, j);
        rows.clear();
        {
            const std::uint64_t* c = bitsOfColumn(j);
            for (std::size_t w = std::size_t(j - 1) / 64; w < words; ++w) {
                std::uint64_t bits = c[w];
                if (w == std::size_t(j - 1) / 64) bits &= ~std::uint64_t(0) << (std::size_t(j - 1) % 64);  // i >= j
                for (; bits != 0; bits &= bits - 1) rows.push_back(int(w * 64) + std::countr_zero(bits));
            }
        }
        if (rows.empty()) {
            ks = 1;
            return;
        }
        int largest = 0, pivotRow = j;
        for (int i : rows)
            if (std::abs(int(colJ[i])) > largest) {
                largest = std::abs(int(colJ[i]));
                pivotRow = i + 1;
            }
        const int pivot = colJ[pivotRow - 1];
        // Rows j and pivotRow exchanged in column l and row j divided by the pivot: the quotient
        // in floating point, held as a single-precision real, truncated (a zero stays zero). A
        // pivot of 1 in its own row changes nothing. By a pivot of 1 or -1 the quotient is the
        // element or its negation, which the division gives exactly (a 16-bit whole number is
        // exact in either precision), so it is not worked out in floating point.
        const bool rowChanges = pivotRow != j || pivot != 1;
        const bool unitPivot = pivot == 1 || pivot == -1;
        auto exchangeAndDivide = [&](int l) {
            const std::int16_t save = at(pivotRow, l);
            at(pivotRow, l) = at(j, l);
            at(j, l) = save == 0   ? std::int16_t(0)
                       : unitPivot ? std::int16_t(int(save) * pivot)
                                   : std::int16_t(std::trunc(float(double(save) / double(pivot))));
        };
        if (rowChanges) exchangeAndDivide(j);
        std::swap(b[j - 1], b[pivotRow - 1]);
        b[j - 1] = b[j - 1] / float(pivot);
        upperStart[std::size_t(j - 1)] = upper.size();
        if (j == n) break;
        // The non-zero rows below the diagonal now: the exchange moved the diagonal's element to
        // pivotRow.
        const bool diagonal = rows.front() == j - 1;
        std::size_t below = 0;
        for (int i : rows)
            if (i != j - 1 && i != pivotRow - 1) rows[below++] = i;
        rows.resize(below);
        if (diagonal && pivotRow != j) rows.push_back(pivotRow - 1);
        // Eliminate column j below the pivot. The matrices are sparse: a zero multiplier or a zero
        // in the pivot row leaves an element as it is, so those are skipped; every other element is
        // updated once with the same integer arithmetic as a full sweep, so the result is the same.
        // The sweep runs down the columns, where the column-major matrix is contiguous, over the
        // rows where the pivot's column is not zero; each column's exchange and division come
        // just before its sweep. The columns of a word are taken as the two rows' bits stand
        // before the word is gone through: the work on column l changes the bits of column l
        // alone.
        const std::uint64_t* rowJ = bitsOfRow(j);
        const std::uint64_t* rowP = bitsOfRow(rowChanges ? pivotRow : j);
        for (std::size_t w = std::size_t(j) / 64; w < words; ++w) {
            std::uint64_t bits = rowJ[w] | rowP[w];
            if (w == std::size_t(j) / 64) bits &= ~std::uint64_t(0) << (std::size_t(j) % 64);  // l > j
            for (; bits != 0; bits &= bits - 1) {
                const int l = int(w * 64) + std::countr_zero(bits) + 1;
                // An element's bit changes only where it turns zero or stops being zero (the bits
                // of a column right of the pivot's name its elements other than zero).
                if (rowChanges) {
                    const bool wasJ = at(j, l) != 0, wasPivotRow = at(pivotRow, l) != 0;
                    exchangeAndDivide(l);
                    if ((at(j, l) != 0) != wasJ) mark(j, l, !wasJ);
                    if ((at(pivotRow, l) != 0) != wasPivotRow) mark(pivotRow, l, !wasPivotRow);
                }
                const int pivotRowValue = at(j, l);
                if (pivotRowValue == 0) continue;
                upper.push_back({l, std::int16_t(pivotRowValue)});
                std::int16_t* colL = &at(1, l);
                for (int i : rows) {
                    const bool was = colL[i] != 0;
                    colL[i] = std::int16_t(colL[i] - colJ[i] * pivotRowValue);
                    if ((colL[i] != 0) != was) mark(i + 1, l, !was);
                }
            }
        }
        // b(i) - b(j) x 0 is b(i) itself for a finite b(j) of positive sign (-0 - (+0) is -0);
        // otherwise (a zero that would turn -0 into +0, an infinity that makes NaN) every row
        // takes the subtraction.
        const float bj = b[j - 1];
        if (std::isfinite(bj) && !std::signbit(bj)) {
            for (int i : rows) b[i] = b[i] - bj * float(colJ[i]);
        } else {
            for (int i = j + 1; i <= n; ++i) b[i - 1] = b[i - 1] - bj * float(colJ[i - 1]);
        }
    }
    upperStart[size - 1] = upper.size();
    upperStart[size] = upper.size();
    // Back substitution, each row's terms from the last column down. A zero term leaves b(i) as
    // it is while every b(l) is finite and b(i) is not -0 (which a -0 term would turn into +0):
    // a row is summed over its non-zeros alone, and again over every column where b(i) meets -0
    // or the sum leaves the finite numbers.
    bool finite = true;
    for (int i = 0; i < n; ++i) finite = finite && std::isfinite(b[i]);
    for (int j = 1; j <= n - 1; ++j) {
        const int i = n - j;
        if (finite) {
            float v = b[i - 1];
            bool negativeZero = v == 0.0f && std::signbit(v);
            for (std::size_t k = upperStart[std::size_t(i)]; k-- > upperStart[std::size_t(i - 1)];) {
                v = v - float(upper[k].value) * b[upper[k].column - 1];
                negativeZero = negativeZero || (v == 0.0f && std::signbit(v));
            }
            if (!negativeZero && std::isfinite(v)) {
                b[i - 1] = v;
                continue;
            }
        }
        for (int l = n; l >= n - j + 1; --l) b[i - 1] = b[i - 1] - float(at(i, l)) * b[l - 1];
        finite = finite && std::isfinite(b[i - 1]);
    }
}

/// The solve of a system whose elimination only exchanges rows: every column, taken in turn,
/// holds exactly one element in the rows not yet taken as pivot rows, and that element is 1 or
/// -1 (the chain systems of the nominal calculation, whose rows can be taken so that each fixes
/// one dimension more). Each step of the elimination then exchanges two rows and divides the
/// pivot row by its 1 or -1, never taking one row from another, and a row taken as the pivot row
/// of column j holds nothing left of j. So the solution is worked out here from the rows as
/// given, with the operations of the elimination on b in their order (the exchanges, the
/// divisions, the subtractions of b(j) x 0 from the rows below where b(j) is not a finite number
/// of positive sign, the back substitution over each row's terms right of its pivot, and its
/// full sweep where that meets -0 or leaves the finite numbers), and the matrix is not written.
///
/// Row r (1..n) holds `coefficient(r, k)` in column members[k], k in memberStart[r] ..
/// memberStart[r + 1], the columns increasing; `columns`, where given, holds the same elements
/// column by column (else they are gathered here). Returns false, with b unchanged, where the
/// system is not of this kind (the elimination is then to solve it, singular or not).
template <class Coefficient>
bool solveByExchanges(int n, float* b, std::span<const int> memberStart, std::span<const int> members,
                      Coefficient&& coefficient, const ChainColumns& columns)
{
    const auto size = std::size_t(n);
    // The rows of each column (columnStart[s] .. columnStart[s + 1]), with their coefficients.
    std::span<const int> columnStart = columns.start, columnRow = columns.rows,
                         columnCoefficient = columns.coefficients;
    std::vector<int> gatheredStart, gatheredRow, gatheredCoefficient;
    if (columnStart.empty()) {
        gatheredStart.assign(size + 2, 0);
        const std::size_t total = std::size_t(memberStart[size + 1] - memberStart[1]);
        gatheredRow.resize(total);
        gatheredCoefficient.resize(total);
        for (int r = 1; r <= n; ++r)
            for (int k = memberStart[std::size_t(r)]; k < memberStart[std::size_t(r) + 1]; ++k)
                ++gatheredStart[std::size_t(members[std::size_t(k)]) + 1];
        for (std::size_t c = 1; c <= size; ++c) gatheredStart[c + 1] += gatheredStart[c];
        std::vector<int> next(gatheredStart.begin(), gatheredStart.end());
        for (int r = 1; r <= n; ++r)
            for (int k = memberStart[std::size_t(r)]; k < memberStart[std::size_t(r) + 1]; ++k) {
                const auto slot = std::size_t(next[std::size_t(members[std::size_t(k)])]++);
                gatheredRow[slot] = r;
                gatheredCoefficient[slot] = coefficient(r, k);
            }
        columnStart = gatheredStart;
        columnRow = gatheredRow;
        columnCoefficient = gatheredCoefficient;
    }
    // The pivot of each column: the row at each position as the exchanges leave it, the position
    // of each row, and for each step the position it exchanges with and its pivot.
    std::vector<int> rowAt(size + 1), positionOf(size + 1), exchangedWith(size + 1), pivotOf(size + 1);
    for (std::size_t i = 0; i <= size; ++i) rowAt[i] = positionOf[i] = int(i);
    for (int j = 1; j <= n; ++j) {
        int count = 0, row = 0, value = 0;
        for (int e = columnStart[std::size_t(j)]; e < columnStart[std::size_t(j) + 1]; ++e)
            if (positionOf[std::size_t(columnRow[std::size_t(e)])] >= j) {
                ++count;
                row = columnRow[std::size_t(e)];
                value = columnCoefficient[std::size_t(e)];
            }
        // A row taken for column j holds nothing left of it (it would have been the one row of
        // that column), so its first member is j; checked, as the back substitution reads it so.
        if (count != 1 || (value != 1 && value != -1)) return false;
        if (members[std::size_t(memberStart[std::size_t(row)])] != j) return false;
        const int p = positionOf[std::size_t(row)];
        const int displaced = rowAt[std::size_t(j)];
        rowAt[std::size_t(p)] = displaced;
        positionOf[std::size_t(displaced)] = p;
        rowAt[std::size_t(j)] = row;
        positionOf[std::size_t(row)] = j;
        exchangedWith[std::size_t(j)] = p;
        pivotOf[std::size_t(j)] = value;
    }
    // The elimination's work on b: below the pivot every element of its column is zero.
    for (int j = 1; j <= n; ++j) {
        std::swap(b[j - 1], b[exchangedWith[std::size_t(j)] - 1]);
        b[j - 1] = b[j - 1] / float(pivotOf[std::size_t(j)]);
        if (j == n) break;
        const float bj = b[j - 1];
        if (!(std::isfinite(bj) && !std::signbit(bj)))
            for (int i = j + 1; i <= n; ++i) b[i - 1] = b[i - 1] - bj * 0.0f;
    }
    // The back substitution, as the elimination's: the terms of the row at position i are its
    // coefficients right of its pivot (its first member), divided by the pivot.
    bool finite = true;
    for (int i = 0; i < n; ++i) finite = finite && std::isfinite(b[i]);
    for (int j = 1; j <= n - 1; ++j) {
        const int i = n - j;
        const auto row = std::size_t(rowAt[std::size_t(i)]);
        const int pivot = pivotOf[std::size_t(i)];
        const int first = memberStart[row] + 1, end = memberStart[row + 1];
        auto term = [&](int k) { return int(std::int16_t(coefficient(int(row), k) * pivot)); };
        if (finite) {
            float v = b[i - 1];
            bool negativeZero = v == 0.0f && std::signbit(v);
            for (int k = end; k-- > first;) {
                const int value = term(k);
                if (value == 0) continue;
                v = v - float(value) * b[members[std::size_t(k)] - 1];
                negativeZero = negativeZero || (v == 0.0f && std::signbit(v));
            }
            if (!negativeZero && std::isfinite(v)) {
                b[i - 1] = v;
                continue;
            }
        }
        int k = end - 1;
        for (int l = n; l >= i + 1; --l) {
            int value = 0;
            if (k >= first && members[std::size_t(k)] == l) value = term(k--);
            b[i - 1] = b[i - 1] - float(value) * b[l - 1];
        }
        finite = finite && std::isfinite(b[i - 1]);
    }
    return true;
}

/// The non-zeros of a column-major n x n matrix, column after column.
auto scanned(const std::int16_t* a, int n)
{
    return [a, n](auto&& mark) {
        for (int l = 1; l <= n; ++l) {
            const std::int16_t* colL = a + std::size_t(l - 1) * std::size_t(n);
            for (int r = nextNonZero(colL, 1, n); r <= n; r = nextNonZero(colL, r + 1, n)) mark(r, l);
        }
    };
}

}  // namespace

void gsim(std::int16_t* a, float* b, int n, int& ks) { eliminate<false>(a, b, n, ks, scanned(a, n)); }

void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b)
{
    datasimq(ctx, n, x, b, {}, {});
}

void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b,
              std::span<const int> memberStart, std::span<const int> members, std::span<const i16> coefficients)
{
    datasimq(ctx, n, x, b, memberStart, members, coefficients, ChainColumns{});
}

void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b,
              std::span<const int> memberStart, std::span<const int> members, std::span<const i16> coefficients,
              const ChainColumns& columns)
{
    if (n <= 0) return;
    if (n > kMaxChainLinks) bounds_failure("equations of the nominal calculation", n, 0, kMaxChainLinks);
    auto& tmk = ctx.tmr03.tmk;
    // tmk(r, s) = tmr(r, s), column after column: zeros, then the few coefficients of each row
    // of the chain matrix (n is at most 400, so both fit their arrays). The matrix is the
    // solver's scratch, which nothing else reads or writes: it is all zeros outside this call
    // (as it starts), since the coefficients are put in by the elimination's own pass over the
    // non-zeros (nonZeros below, each one just before it is named) and every element it names
    // or leaves other than zero is zero again on its every way out.
    std::int16_t* a = tmk.data();
    // The members of each chain, where the caller has them (the non-zeros of rows 1..n of the
    // chain matrix in columns 1..n, found when the chains were prepared, with their coefficients
    // where given), else the rows loadtmr kept where they are rows 1..n of the matrix (see
    // loadedChainRows), else the rows scanned.
    const bool given = !memberStart.empty();
    const HeldChainRows* loaded = given ? nullptr : loadedChainRows(ctx, n);
    const bool fromLoaded = loaded && loaded->rows() >= std::size_t(n);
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
    // The coefficient of row r's member k, where the members are given.
    const bool withCoefficients = coefficients.size() == members.size();
    auto coefficient = [&](int r, int k) {
        return withCoefficients ? int(coefficients[std::size_t(k)]) : int(ctx.tmr03.tmr(r, members[std::size_t(k)]));
    };
    // A chain system whose elimination only exchanges rows is solved without the matrix.
    if (given && solveByExchanges(n, x.data(), memberStart, members, coefficient, columns)) {
        list("1DataSimq     (SimqNom(i),i=1,IT)");
        return;
    }
    int ks = 0;
    auto nonZeros = [&](auto&& mark) {
        auto put = [&](int r, int s, int c) {
            a[std::size_t(s - 1) * std::size_t(n) + std::size_t(r - 1)] = std::int16_t(c);
            mark(r, s);
        };
        if (given) {
            for (int r = 1; r <= n; ++r)
                for (int k = memberStart[std::size_t(r)]; k < memberStart[std::size_t(r) + 1]; ++k)
                    put(r, members[std::size_t(k)], coefficient(r, k));
        } else if (fromLoaded) {
            for (int r = 1; r <= n; ++r)
                for (std::size_t e = loaded->begin(std::size_t(r)); e < loaded->end(std::size_t(r)); ++e)
                    put(r, loaded->columns[e], loaded->coefs[e]);
        } else {
            for (int r = 1; r <= n; ++r) forEachNonZero(ctx.tmr03.tmr.row(r), n, [&](int s, int c) { put(r, s, c); });
        }
    };
    eliminate<true>(tmk.data(), x.data(), n, ks, nonZeros);
    if (ks != 0) {
        ctx.svc->errout("E001");
        return;
    }
    list("1DataSimq     (SimqNom(i),i=1,IT)");
}

}  // namespace core
