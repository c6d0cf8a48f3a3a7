// core/structure/getcep_m.cpp: chain accessors.
#include "core/structure/getcep_m.h"

#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_literals.h"
#include "core/structure/row_scan.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

/// "оп." in code page 866: the operation of a chain that has no member.
const std::string kNoOperation = "\xAE\xAF.";
constexpr float kHalfCoefficient = 1.9f;  // |tcoff| above this: the dimension is held at half
constexpr int kRunoutTermsMax = 16;
constexpr std::size_t kRunoutLineLen = 80;

/// The number in four characters, right-adjusted; of a longer one its last four.
void i4(int v, char* out)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    const auto n = std::size_t(end - digits);
    if (n >= 4) {
        std::memcpy(out, end - 4, 4);
    } else {
        std::memset(out, ' ', 4 - n);
        std::memcpy(out + 4 - n, digits, n);
    }
}

std::string i4(int v)
{
    std::string s(4, ' ');
    i4(v, s.data());
    return s;
}

using ChainMatrix = FixedArray2<i16, 1, 400, 1, 400>;

int lastMember(const ChainMatrix& m, int it, int j)
{
    if (it < 1) return 0;
    const i16* row = m.row(j);  // checks j as the first element would
    int k = it;
    for (; k > ChainMatrix::row_length; --k)
        if (m(j, k) != 0) return k;  // beyond the row: the bounds check stops the run
    // Four entries at a time while they are all zero, from the end.
    while (k >= 4) {
        std::uint64_t four;
        std::memcpy(&four, row + (k - 4), sizeof four);
        if (four != 0) break;
        k -= 4;
    }
    for (; k >= 1; --k)
        if (row[k - 1] != 0) return k;
    return 0;
}

}  // namespace

int getlastmember(const StructureContext& ctx, int j) { return lastMember(ctx.tmr03.tmr, ctx.ttr.it, j); }

int getlastmember_no_ud_bien(const StructureContext& ctx, int j)
{
    return lastMember(ctx.tmr03.tmr_no_ud_bien, ctx.ttr.it, j);
}

std::string closingLinkName(const StructureContext& ctx, int kind, int index, int last)
{
    const bool runoutPass = ctx.tvl.prinbien == 1;
    // Thirteen characters: the kind, the first number, the separator, the second number (or
    // "оп." and a blank) and ")".
    std::string s(kClosingNameLen, ' ');
    char* p = s.data();
    auto second = [&](bool given, int v) {
        if (given) {
            i4(v, p + 8);
        } else {
            std::memcpy(p + 8, kNoOperation.data(), kNoOperation.size());
            p[8 + kNoOperation.size()] = ' ';
        }
        p[12] = ')';
    };
    if (kind == 1) {
        std::memcpy(p, runoutPass ? "wZ(" : " Z(", 3);
        i4(ctx.ttr.zh[index], p + 3);
        p[7] = '/';
        second(last > 0, last > 0 ? int(ctx.ttr.nop[last]) : 0);
    } else {
        const int kk = ctx.common.kk[index];
        std::memcpy(p, runoutPass ? " B(" : " K(", 3);
        i4(ctx.common.kh[index], p + 3);
        p[7] = '-';
        second(kk != 0, kk);
    }
    return s;
}

std::string getzam(StructureContext& ctx, int j)
{
    std::int16_t kind = 0;
    const int h = gettmri(ctx.run, std::int16_t(j), kind);
    const int it = ctx.ttr.it;
    if (kind == 1) return closingLinkName(ctx, 1, h - it - ctx.common.ik, getlastmember(ctx, j));
    return closingLinkName(ctx, 0, h - it, 0);
}

int getzamkindex(StructureContext& ctx, int j)
{
    std::int16_t kind = 0;
    const int h = gettmri(ctx.run, std::int16_t(j), kind);
    return kind == 1 ? h - ctx.common.ik - ctx.ttr.it : h - ctx.ttr.it;
}

void getz_nop_tk(StructureContext& ctx, int j, int& operation, int& surface, int& member)
{
    operation = -2;
    surface = -1;
    std::int16_t kind = 0;
    const int h = gettmri(ctx.run, std::int16_t(j), kind);
    if (kind != 1) return;
    surface = ctx.ttr.zh[h - ctx.ttr.it - ctx.common.ik];
    const int last = getlastmember(ctx, j);
    if (last > 0) {
        operation = ctx.ttr.nop[last];
        member = last;
    }
}

std::string getzstr_via_nop_tk(int operation, int surface)
{
    return fit(" Z(" + i4(surface) + "/" + i4(operation) + ")", kClosingNameLen);
}

std::string getcep(StructureContext& ctx, int j)
{
    std::string s = getzam(ctx, j) + "= 0";
    s.reserve(kEquationTextLen + 8);
    const bool runoutPass = ctx.tvl.prinbien == 1;
    bool first = true;
    // Terms are appended while the text is short of its buffer; only the first 255 characters
    // are returned, so the scan ends once they are filled (later terms could not show).
    forEachInRow(ctx.tmr03.tmr, j, ctx.ttr.it, [&](int k, int c) {
        if (s.size() >= kEquationTextLen) return;
        if (first) {
            s.resize(kClosingNameLen + 1);  // the terms start over the blank and the "0"
            first = false;
        }
        s += (c < 0 && !runoutPass) ? '-' : '+';
        const std::string label = dimLabel(ctx, k);
        s.append(label, 0, 4);
        if (label.size() < 4) s.append(4 - label.size(), ' ');
    });
    return fit(s, kEquationTextLen);
}

std::string getcepval(StructureContext& ctx, int j)
{
    std::string s(1, ' ');
    s += trim(rformat(ctx.area.zamdop[j] + ctx.area.totalpogr[j], "F10.3", false, false));
    s += " = ";
    bool first = true;
    for (int k = 1; k <= ctx.ttr.it; ++k) {
        if (ctx.tmr03.tmr(j, k) == 0) continue;
        std::string term(trim(rformat(std::fabs(ctx.area.texdop[k] * ctx.ttr.tcoff[k]), "F10.3", true, false)));
        if (std::fabs(ctx.ttr.tcoff[k]) > kHalfCoefficient) term += "/2";
        if (first) {
            if (!term.empty() && term[0] == '+') term[0] = ' ';
            first = false;
        }
        s += term;
        s += ' ';
    }
    return fit(s, kEquationTextLen);
}

std::string getbien(const StructureContext& ctx, int p, int q)
{
    const com_bin& b = ctx.bin;
    int r = 0;
    if (q != 0) {
        for (int i = 1; i <= b.DET_RING; ++i)
            if (b.kkh[i] == p && b.kkk[i] == q) r = i;
    } else {
        // Ring chains of allowances follow the ring pairs of the drawing; a ring pair's kkh
        // is a surface, not a technology line, so the search starts after them.
        for (int i = b.DET_RING + 1; i <= b.DET_K_wZ; ++i)
            if (b.kkh[i] == p) r = i;
    }
    if (r == 0) return blanks(kEquationTextLen);
    int pos = 1;
    for (int marks = 0; marks < r - 1;)
        if (b.dopur[pos++] == -1) ++marks;
    std::string line;
    for (int terms = 0; b.dopur[pos] != -1 && terms < kRunoutTermsMax; ++pos, ++terms) {
        const int m = b.dopur[pos];
        const std::string num = (m >= 0 && m <= 998) ? std::to_string(m) : std::string(3, ' ');
        line += fit("+b" + num, 5);
    }
    if (line.empty()) return blanks(kEquationTextLen);
    return fit(fit(line, kRunoutLineLen), kEquationTextLen);
}

int getktype(const StructureContext& ctx, int s)
{
    const tvl_common& c = ctx.common;
    for (int i = 1; i <= c.ik; ++i)
        if (c.kk[i] == s) return c.mzls[i];
    return c.mzls[c.ik + 1];
}

}  // namespace core
