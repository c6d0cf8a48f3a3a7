// core/results/drchema_m.cpp: pseudo-graphic dimension schemes.
#include "core/results/drchema_m.h"

#include <algorithm>
#include <cmath>

#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/results/results_text.h"
#include "core/results/tolerances.h"

namespace core {
namespace {

constexpr std::size_t kBufferLen = 255;
constexpr int kLabelLen = 9;  ///< label characters before the positions
constexpr int kTailLen = 10;  ///< label characters after them
constexpr int kNoColumn = -100;
// Code page 866 box-drawing and block characters.
constexpr char kVert = '\xB3', kHoriz = '\xC4', kStartLeft = '\xB4', kStartRight = '\xC3';
constexpr char kBlockRight = '\xDE', kBlockLeft = '\xDD';

long roundPos(float x) { return std::lround(x); }

/// A picture line of W characters; position p (1..w) sits at index kLabelLen + p - 1.
struct Line {
    std::string s;
    explicit Line(int w) : s(std::size_t(w), ' ') {}
    void put(long p, char c)
    {
        const long i = kLabelLen + p - 1;
        if (i >= kLabelLen && i < long(s.size()) - kTailLen) s[std::size_t(i)] = c;
    }
    /// put(p, c) for every p from `from` to `to`.
    void put(long from, long to, char c)
    {
        const long i = std::max<long>(kLabelLen + from - 1, kLabelLen);
        const long j = std::min<long>(kLabelLen + to - 1, long(s.size()) - kTailLen - 1);
        if (i <= j) std::fill(s.begin() + i, s.begin() + j + 1, c);
    }
};

std::string op(std::int16_t nop, std::size_t width)
{
    return fit(cp866s(" оп.") + first_record("(I3)", std::int32_t(nop)), width);
}

std::string nnlc(float v, std::size_t width)
{
    const std::string t = first_record("(f10.3)", double(std::fabs(v)));
    return fit(t.substr(0, std::min<std::size_t>(9, width)), width);
}

}  // namespace

std::int16_t drchemaWidth(std::int16_t ik) { return ik <= 28 ? 132 : std::int16_t(2 * ik + 21); }

int stroy(std::vector<float>& xx, int right, int left, int step)
{
    const long n = long(xx.size());
    if (n == 0) return 0;
    if (right - left < (n - 1) * (step + 1)) return 1;
    const float shift = float(left - roundPos(xx[0]));
    for (float& x : xx) x += shift;
    long prev = left - 1 - step;
    for (float& x : xx) {
        const long lim = prev + step;
        if (roundPos(x) <= lim) x = float(lim + 1);
        prev = roundPos(x);
    }
    if (roundPos(xx.back()) >= right + step + 1) {
        long e = right + step + 1;
        for (long k = n - 1; k >= 0; --k) {
            e -= step;
            if (roundPos(xx[std::size_t(k)]) >= e) xx[std::size_t(k)] = float(e - 1);
            e = roundPos(xx[std::size_t(k)]);
        }
    }
    return roundPos(xx.front()) < left ? 1 : 0;
}

void drchema(ResultsContext& rc, std::int16_t W, std::int16_t R)
{
    RunContext& run = rc.run;
    StructureServices& svc = *rc.sc.svc;
    const com_ttr& t = rc.sc.ttr;
    const tvl_common& c = rc.sc.common;
    // The line buffers hold 255 characters: a wider picture is drawn 255 wide.
    const int width = std::min<int>(W, int(kBufferLen));
    const int w = width - kLabelLen - kTailLen;
    std::string out;  // the line being written, its room kept
    auto write = [&](std::string_view line) {
        out.assign(1, ' ');
        out += line;
        run.units.write_record(run.filesys.uout, out);
    };
    // Every way out of the pictures, W301 and W252 included, ends with the marker "@0": the
    // report's viewer shows the lines after "$-1" in the scheme's smaller size and returns to the
    // normal size only at "@0", so a picture left without it would shrink the rest of the report.
    auto close = [&] { changefontsizegraphchemeinrezults(run, 0); };

    svc.report(3, 6664, {});
    changefontsizegraphchemeinrezults(run, -1);

    // Columns: the finished part's surfaces in the order of the sorted vertex list.
    std::vector<std::int16_t> surf;
    std::vector<float> xx;
    const long vertices = std::min<long>(long(t.it) + 1, kTtrListMax);
    for (long k = 1; k <= vertices; ++k)
        if (t.et[k] == 0 && long(surf.size()) < kSchemeDimMax) {
            surf.push_back(t.npov[k]);
            xx.push_back(t.x[k]);
        }
    if (surf.empty() || w < 2) {
        svc.errout("W301");
        return close();
    }
    const auto [mn, mx] = std::minmax_element(xx.begin(), xx.end());
    const float lo = *mn, hi = *mx;
    if (hi - lo <= 0.0f) {
        // All surfaces at one coordinate: there is no axis to spread them along.
        svc.errout("W302");
        return close();
    }
    for (float& x : xx) x = (x - lo) * float(w - 1) / (hi - lo) + 1.0f;
    if (stroy(xx, w - 1, 1, 1) != 0) {
        svc.errout("W301");
        return close();
    }
    // The column of every surface (its first one when it has more): the columns are fixed from
    // here on, and the lines look up two surfaces each.
    const auto [sLo, sHi] = std::minmax_element(surf.begin(), surf.end());
    const int firstSurf = *sLo;
    std::vector<long> columnOf(std::size_t(*sHi - firstSurf + 1), kNoColumn);
    for (std::size_t j = surf.size(); j-- > 0;) columnOf[std::size_t(surf[j] - firstSurf)] = roundPos(xx[j]);
    auto kod = [&](std::int16_t s) -> long {
        const int i = s - firstSurf;
        return i >= 0 && i < int(columnOf.size()) ? columnOf[std::size_t(i)] : kNoColumn;
    };

    // Head buffers.
    Line colLine(width), oddCol(width), evenCol(width);
    std::string oddNum(std::size_t(width), ' '), evenNum(std::size_t(width), ' ');
    for (std::size_t j = 0; j < surf.size(); ++j) {
        const long p = roundPos(xx[j]);
        const bool odd = (j + 1) % 2 == 1;
        colLine.put(p, kVert);
        (odd ? oddCol : evenCol).put(p, kVert);
        const std::string num = first_record("(I4)", std::int32_t(surf[j]));
        std::string& nl = odd ? oddNum : evenNum;
        const long end = kLabelLen + p - 1;
        for (long k = 0; k < 4; ++k) {
            const long i = end - 3 + k;
            if (i >= 0 && i < width) nl[std::size_t(i)] = num[std::size_t(k)];
        }
    }
    const std::string lead(kLabelLen, ' ');
    auto positions = [&](const Line& l) { return std::string_view(l.s).substr(kLabelLen, std::size_t(w)); };
    std::string text;  // a picture line before it is written, its room kept
    // The label, the positions of a picture line and its tail.
    auto picture = [&](std::string_view label, const Line& l, std::string_view tail) {
        text.assign(label);
        text += positions(l);
        text += tail;
        write(text);
    };
    const std::string blankTail(kTailLen, ' ');
    auto head = [&] {
        picture(lead, colLine, blankTail);
        picture(lead, oddCol, blankTail);
        write(oddNum);
        write(evenNum);
        picture(lead, evenCol, blankTail);
    };
    Line dim = colLine;  // the line of one dimension, redrawn over the columns for each
    auto dimLine = [&](long s, long e, bool allowance, std::int16_t endSurface) -> const Line& {
        dim.s = colLine.s;
        if (s == kNoColumn || e == kNoColumn) return dim;  // a surface without a column: no line
        dim.put(std::min(s, e) + 1, std::max(s, e) - 1, kHoriz);
        if (s >= e) {
            dim.put(e + 1, '<');
            dim.put(s, kStartLeft);
        } else {
            dim.put(e - 1, '>');
            dim.put(s, kStartRight);
        }
        if (allowance) {
            bool left = false;
            for (long k = 1; k <= c.il && !left; ++k) left = c.zl[k] == endSurface;
            dim.put(e, left ? kBlockLeft : kBlockRight);
        }
        return dim;
    };

    head();
    int count = 0;
    for (long i = 1; i <= t.it; ++i) {
        if (t.tk[i] == t.th[i]) {
            svc.errout("W252", {MsgParam::I(t.th[i]), MsgParam::I(t.tk[i]), MsgParam::I(t.nop[i])});
            return close();
        }
        const Line& d = dimLine(kod(t.th[i]), kod(t.tk[i]), t.z[i] >= kAllowancePresent, t.tk[i]);
        const bool firstOfOperation = i == 1 || t.nop[i] != t.nop[i - 1];
        picture(firstOfOperation ? op(t.nop[i], kLabelLen) : lead, d, fit(" " + dimLabel(rc.sc, int(i)), kTailLen));
        if (++count == R) {
            head();
            count = 0;
        }
    }

    svc.report(3, 6667, {});
    head();
    for (long i = 1; i <= c.ik; ++i) {
        picture(lead, dimLine(kod(c.kh[i]), kod(c.kk[i]), false, 0), nnlc(c.p[i], kTailLen));
    }
    picture(lead, oddCol, blankTail);
    write(oddNum);
    write(evenNum);
    picture(lead, evenCol, blankTail);
    picture(lead, colLine, blankTail);
    close();
}

}  // namespace core
