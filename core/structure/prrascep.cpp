// core/structure/prrascep.cpp: chain equations and their scratch file.
//
// The scratch file holds one record per chain: a 32-bit little-endian length (800), 400
// signed 16-bit little-endian coefficients, and the length again.
#include "core/structure/prrascep.h"

#include "core/base/fixed_text.h"
#include "core/structure/cntrlchains.h"
#include "core/structure/prudbien.h"
#include "core/structure/structure_services.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

constexpr std::uint32_t kRecordBytes = 2 * kTmrRecordWidth;
constexpr int kPairLimit = 3500;
constexpr int kRingChainLimit = 100;
constexpr int kLinkLimit = 8000;

void putU32(unsigned char* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t getU32(const unsigned char* b)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[i]) << (8 * i);
    return v;
}

void internalError(StructureContext& ctx, const char* text)
{
    ctx.svc->fatalmsg1(text);
    ctx.svc->errout("E999");
}

struct Link {
    float value = 0.0f;
    bool allowance = false;
    bool ring = false;
};

}  // namespace

/// Creates the scratch file exclusively under a name nobody can foresee (a link planted in the
/// shared temporary folder is never followed) and makes it the context's scratch file.
static std::FILE* createScratchFile(StructureContext& ctx)
{
    // The file of an earlier pass of this context goes first (a planted link is only unlinked).
    std::remove(tmrScratchPath(ctx).c_str());
    const std::string dir = tmrScratchPath(ctx).substr(0, tmrScratchPath(ctx).size() - ctx.tmr_scratch_name.size());
    std::string name = dir + "$TMR" + std::to_string(long(::getpid())) + "_XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        std::remove(name.c_str());
        return nullptr;
    }
    ctx.tmr_scratch_name = name.substr(dir.size());
    return f;
}

std::string tmrScratchPath(const StructureContext& ctx)
{
    std::string dir(trimr(ctx.files.temp_dir));
    if (dir.empty()) dir = "./";
    if (dir.back() != '/') dir += '/';
    return dir + ctx.tmr_scratch_name;
}

void prcepi(StructureContext& ctx)
{
    com_ttr& t = ctx.ttr;
    tvl_common& dw = ctx.common;
    com_bin& bin = ctx.bin;
    eq_tmr02& e2 = ctx.tmr02;
    const int it = t.it;
    const int ik = dw.ik;
    const int nz = t.iz;
    const bool runoutPass = ctx.tvl.prinbien == 1;

    // 1-2. Clear the bookkeeping, then the tree of technological dimensions.
    for (int a = 1; a <= it + 1; ++a) {
        e2.znakkznom[a] = 0;
        for (int b = 1; b <= it + 1; ++b) {
            ctx.tmr04.lg(a, b) = 0;
            e2.kg(a, b) = 0;
        }
    }
    if (it + ik + nz > kLinkLimit) bounds_failure("chain links", it + ik + nz, 1, kLinkLimit);
    std::vector<Link> links(std::size_t(it + ik + nz) + 1);
    for (int i = 1; i <= it; ++i) {
        ctx.tmr04.lg(t.th1[i], t.tk1[i]) = i16(i);
        ctx.tmr04.lg(t.tk1[i], t.th1[i]) = i16(i);
    }
    ctx.tmr04.lgChanged();
    // 3-4. Closing links: signed values and the pair matrix.
    for (int j = 1; j <= ik; ++j) {
        dw.p[j] = std::fabs(dw.p[j]);
        if (t.kh1[j] > t.kk1[j]) dw.p[j] = -dw.p[j];
        links[std::size_t(it + j)].value = dw.p[j];
        e2.kg(t.kh1[j], t.kk1[j]) = i16(j);
    }
    for (int j = 1; j <= nz; ++j) {
        if (t.zhet[j] > t.zket[j]) t.zt[j] = -t.zt[j];
        Link& l = links[std::size_t(it + ik + j)];
        l.value = t.zt[j];
        l.allowance = true;
        e2.kg(t.zhet[j], t.zket[j]) = i16(ik + j);
        if (runoutPass)
            for (long m = 1; m <= dw.il && !l.ring; ++m) l.ring = dw.lk[m] == t.zk[j] && dw.vl[m] == -1;
    }
    // 5. Ring chains of the drawing (runout pass).
    int ringChains = 0, fill = 0;
    if (runoutPass) {
        if (bin.DET_RING > 0) dopcepi_detail_ring_for_bien(ctx);
        ringChains = bin.DET_RING;
        for (int marks = 0; marks < bin.DET_RING;)
            if (bin.dopur[++fill] == -1) ++marks;
    }

    // 6. One chain per closing link, in the order of its vertex pair.
    std::FILE* f = createScratchFile(ctx);
    if (!f) {
        internalError(ctx, " PRRASCEP: Ошибка открытия для записи файла $TMR.TMP");
        return;
    }
    int n = 0, nIv = 0, nVd = 0;
    const int nk = ik + nz + 1;
    ChainList& msu = ctx.wrk16.msu;
    std::vector<unsigned char> record(kRecordBytes + 8);
    bool writeFailed = false;
    for (int a = 1; a <= nk; ++a) {
        for (int b = 1; b <= nk; ++b) {
            if (e2.kg(a, b) == 0) continue;
            ++n;
            msu.fill(0);
            int iss = 0;
            make_cep(ctx, n, a, b, msu, iss, it);
            for (int k = 1; k <= it; ++k) ctx.tmr03.tmr_no_ud_bien(n, k) = e2.wtmr[k];
            if (iss == 0)
                ctx.svc->errout("T331", {MsgParam::I(t.npov[a]), MsgParam::I(t.et[a]), MsgParam::I(t.npov[b]),
                                         MsgParam::I(t.et[b])});
            if (runoutPass) udbienfromonechain(ctx, n, 0, iss, msu, e2.wtmr);
            const int closing = msu[1];
            Link& link = links[std::size_t(closing)];
            e2.znakkznom[n] = i16(std::signbit(link.value) ? -1 : 1);
            if (!link.allowance) {
                if (++nIv > kPairLimit) {
                    internalError(ctx, " PRRASCEP: Ошибка - переполнение VD(IVDs)!");
                    nIv = kPairLimit;
                } else {
                    t.iv[2 * nIv - 1] = i16(n);
                    t.iv[2 * nIv] = i16(closing);
                }
            } else {
                if (++nVd > kPairLimit) {
                    internalError(ctx, " PRRASCEP: Ошибка - переполнение VD(IVDs)!");
                    nVd = kPairLimit;
                } else {
                    t.vd[2 * nVd - 1] = i16(n);
                    t.vd[2 * nVd] = i16(closing);
                }
                if (link.ring) {
                    link.ring = false;
                    if (++ringChains > kRingChainLimit) bounds_failure("ring chains", ringChains, 1, kRingChainLimit);
                    bin.kkk[ringChains] = 0;
                    bin.kkh[ringChains] = iss >= 2 ? t.ttr[std::abs(msu[iss])] : 0;
                    for (int k = 2; k <= iss; ++k) bin.dopur[++fill] = msu[k];
                    bin.dopur[++fill] = -1;
                }
            }
            putU32(record.data(), kRecordBytes);
            for (int k = 1; k <= kTmrRecordWidth; ++k) {
                const auto v = static_cast<std::uint16_t>(e2.wtmr[k]);
                record[std::size_t(4 + 2 * (k - 1))] = static_cast<unsigned char>(v & 0xFF);
                record[std::size_t(5 + 2 * (k - 1))] = static_cast<unsigned char>(v >> 8);
            }
            putU32(record.data() + 4 + kRecordBytes, kRecordBytes);
            if (!writeFailed && std::fwrite(record.data(), 1, record.size(), f) != record.size()) {
                // The scratch file is removed before the stop: a full disk keeps nothing of it.
                writeFailed = true;
                std::fclose(f);
                f = nullptr;
                std::remove(tmrScratchPath(ctx).c_str());
                internalError(ctx, " PRRASCEP: Ошибка записи в файл $TMR.TMP");
            }
            for (int k = 1; k <= it; ++k) e2.wtmr[k] = 0;
        }
    }
    if (f && std::fclose(f) != 0 && !writeFailed) {
        std::remove(tmrScratchPath(ctx).c_str());
        internalError(ctx, " PRRASCEP: Ошибка записи в файл $TMR.TMP");
    }
    if (runoutPass) bin.DET_K_wZ = i16(ringChains);
    // 7. Allowance values return to their magnitudes.
    for (int j = 1; j <= nz; ++j) t.zt[j] = std::fabs(t.zt[j]);
}

void loadtmr(StructureContext& ctx)
{
    const int it = ctx.ttr.it;
    const std::string path = tmrScratchPath(ctx);
    // A missing file reads as empty: nothing is read and the matrix keeps its rows. A link in its
    // place is not followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool missing = fd < 0 && errno == ENOENT;
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f && fd >= 0) ::close(fd);
    if (!f && !missing) {
        internalError(ctx, " PRRASCEP: Ошибка открытия для чтения файла $TMR.TMP");
        return;
    }
    std::vector<unsigned char> record(kRecordBytes + 8);
    auto& tmr = ctx.tmr03.tmr;
    for (int i = 1; f && i <= it; ++i) {
        const std::size_t got = std::fread(record.data(), 1, record.size(), f);
        if (got == 0 && std::feof(f)) break;
        if (got != record.size() || getU32(record.data()) != kRecordBytes ||
            getU32(record.data() + 4 + kRecordBytes) != kRecordBytes) {
            internalError(ctx, " PRRASCEP: Ошибка чтения файла $TMR.TMP");
            break;
        }
        for (int k = 1; k <= it; ++k) {
            const std::uint16_t v =
                std::uint16_t(record[std::size_t(4 + 2 * (k - 1))] | (record[std::size_t(5 + 2 * (k - 1))] << 8));
            tmr(i, k) = static_cast<i16>(v);
        }
    }
    if (f) {
        std::fclose(f);
        std::remove(path.c_str());
    }
    for (int i = 1; i <= it; ++i) {
        if (ctx.tmr02.znakkznom[i] < 0) continue;
        for (int k = 1; k <= it; ++k)
            if (tmr(i, k) != 0) tmr(i, k) = i16(-tmr(i, k));
    }
}

}  // namespace core
