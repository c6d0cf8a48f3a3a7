// core/input/input_options.cpp: norm-table and runout options of "TIRVELO.OPT".
#include "core/input/input_options.h"

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/inifile.h"
#include "core/base/run_context.h"

namespace core {

namespace {

constexpr std::string_view kOptions = "OPTIONS";
constexpr std::string_view kNorlith = "NORLITH-VX";

/// Quality number of a free-dimension designation; K005 when it is not in the system.
void qualityOf(RunContext& ctx, const std::string& designation, std::int16_t& quality)
{
    // Starts at 0 and is copied to ctx.tvl.ios whatever the result, so after the two calls below
    // ios tells only how the second designation went. A failure of the first shows only in its
    // K005 message.
    std::int16_t err = 0;
    isooct(err, ctx.tvl.iso_oct, designation, quality);
    ctx.tvl.ios = err;
    if (err != 0) errout(ctx, "K005", {ErrArg::C(1, trimr(designation))});
}

}  // namespace

// Two sections of one file go through the single buffer ctx.ini in turn, so every OPTIONS key has
// to be fetched before the last load.
void init_input_options(RunContext& ctx, finddbf_state& st, tvl_preread& pr)
{
    const std::string file = std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.OPT";
    // Without a loaded section nothing below runs: quality numbers and runout settings keep the
    // values they came with, and NORLITH-VX is not loaded either.
    if (loadini(ctx.ini, file, kOptions) <= 0) return;

    // The designations are not read from the section here; they and iso_oct must already be in
    // ctx.tvl, which is why the options reader has to run first.
    qualityOf(ctx, ctx.tvl.freedop, ctx.tvl.freedop_quality);
    qualityOf(ctx, ctx.tvl.freedop_zag, ctx.tvl.freedop_zag_quality);
    if (ctx.common.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("DET ISOOCT PDOP:"), std::int32_t{ctx.tvl.iso_oct},
                                            ctx.tvl.freedop, std::int32_t{ctx.tvl.freedop_quality}}));
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("ZAG ISOOCT PDOP:"), std::int32_t{ctx.tvl.iso_oct},
                                            ctx.tvl.freedop_zag, std::int32_t{ctx.tvl.freedop_zag_quality}}));
    }

    runout_settings& b = pr.bien;
    // Stays empty when debug printing is off, and is handed to both normalisations in that state.
    DebugLine debug;
    if (ctx.common.debug_prn != 0) {
        debug = [&ctx](const std::string& line) { ctx.units.write_record(ctx.filesys.udbg, line); };
    }
    b.s_bienbaselist = getini(ctx.ini, kOptions, "BIENBASELIST", "", 130);
    // The numeric settings pass their present value as the fallback, while the base list above
    // falls back to an empty text.
    b.autogenerbienbase = getiniint(ctx.ini, kOptions, "AUTOGENERBIENBASE", b.autogenerbienbase);
    b.bien_det_mode = getiniint(ctx.ini, kOptions, "BIEN_DET_MODE", b.bien_det_mode);
    b.bien_det_class_hkl = getiniint(ctx.ini, kOptions, "BIEN_DET_CLASS_HKL", b.bien_det_class_hkl);
    b.bien_det_base = getiniint(ctx.ini, kOptions, "BIEN_DET_BASE", b.bien_det_base);
    b.bien_det_value = getinireal(ctx.ini, kOptions, "BIEN_DET_VALUE", b.bien_det_value);
    // Works on the four part settings together, so it must follow all four reads. The order here
    // is base, mode, class, value, which differs from the order of reading.
    normalize_neurtb_classhkl_and_mode_options_settings(b.bien_det_base, b.bien_det_mode, b.bien_det_class_hkl,
                                                        b.bien_det_value, debug);
    b.bien_zag_mode = getiniint(ctx.ini, kOptions, "BIEN_ZAG_MODE", b.bien_zag_mode);
    b.bien_zag_class_hkl = getiniint(ctx.ini, kOptions, "BIEN_ZAG_CLASS_HKL", b.bien_zag_class_hkl);
    b.bien_zag_base = getiniint(ctx.ini, kOptions, "BIEN_ZAG_BASE", b.bien_zag_base);
    b.bien_zag_value = getinireal(ctx.ini, kOptions, "BIEN_ZAG_VALUE", b.bien_zag_value);
    // The chuck class is kept in the norm-table state, not with the other runout settings, and is
    // normalised on its own.
    st.bien_patron_class =
        normalize_bien_patron_class(getiniint(ctx.ini, kOptions, "BIEN_PATRON_CLASS", st.bien_patron_class));
    normalize_neurtb_classhkl_and_mode_options_settings(b.bien_zag_base, b.bien_zag_mode, b.bien_zag_class_hkl,
                                                        b.bien_zag_value, debug);

    // Replaces the OPTIONS section in the buffer, so a new OPTIONS key must be read above this
    // line.
    loadini(ctx.ini, file, kNorlith);
}

}  // namespace core
