// core/base/tvl_options.cpp: reading "TIRVELO.OPT" into the option data of the run.
//
// This reader covers the keys of the run control, the prints and the coded messages, the
// direction list, the optimisation items and the texts of the project; the keys whose rules
// belong to the norm tables, the runout settings, the contours and the stage plan are read
// where those subsystems are built.
#include "core/base/tvl_options.h"

#include <array>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/inifile.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"

namespace core {
namespace {

// Fills the run context from the project's options file, one section at a time: OPTIONS is loaded
// and its keys are read, then the same file is loaded again for NORLITH-VX. Each key is fetched
// with a default, which is either a constant or the value the context already holds. Order matters
// between the sections, because read_command, run in the second, may clear the prinbien flag read
// in the first. A missing file or OPTIONS section ends the reading, while a failed load of
// NORLITH-VX is only reported. check_options_read comes last and turns the collected unreadable
// values into a single E999.
constexpr std::string_view kOptions = "OPTIONS";
constexpr std::string_view kNorlith = "NORLITH-VX";

std::string text_key(const RunContext& ctx, std::string_view section, std::string_view key, std::string_view def,
                     std::size_t len)
{
    return getini(ctx.ini, section, key, def, len);
}

void read_direction_list(RunContext& ctx)
{
    std::string nomdir = text_key(ctx, kOptions, "NOMDIR", "-1", 130);
    // Cleared before the read, so a list that is rejected with W001 leaves every entry at
    // kNoDirection, and nomdir_single then takes that mark from dir[1].
    ctx.tvl.dir.fill(kNoDirection);
    // One slot more than dir can hold. A good read is one that reports `end`, meaning that the
    // text ran out before the targets did; a list long enough to fill all eleven takes the W001
    // branch instead.
    std::array<std::int16_t, 11> work;
    // Slots the text does not reach carry this mark into dir, so directions 1 and 3 give 1, 3 and
    // then eight times -7.
    work.fill(kNoDirection);
    std::vector<FmtTarget> targets;
    for (std::int16_t& w : work) targets.push_back(into(w));
    ReadStatus st = read_free(nomdir, targets);
    if (st == ReadStatus::end) {
        for (long k = 1; k <= kDirectionMax; ++k) ctx.tvl.dir[k] = work[static_cast<std::size_t>(k - 1)];
    } else {
        errout(ctx, "W001", {ErrArg::C(1, trimr(nomdir))});
    }
    // The exact text "-1", which is also the default, stands for all directions, and the printed
    // text is replaced by a word. Otherwise the first list entry becomes the single direction. The
    // numbers are already parsed here, so overwriting nomdir affects the print text alone.
    if (trimr(nomdir) == "-1") {
        ctx.tvl.nomdir_single = -1;
        static const std::string kAll = cp866("Все");
        nomdir = fit(kAll, 130);
    } else {
        ctx.tvl.nomdir_single = ctx.tvl.dir[1];
    }
    ctx.options.cnomdir = fit(" [" + std::string(trimr(nomdir)) + "]", 130);
}

void read_optimisation_items(RunContext& ctx)
{
    std::string optfl = text_key(ctx, kOptions, "OPTFL", "!", 130);
    // Base value of an item that is not selected. Selected items get 4, and the final loop adds 1
    // to all seven, so the stored results are 3 and 5.
    ctx.tvl.optfl.fill(2);
    // "!" is the default and takes the built-in set 4, 4, 2, 2, 2, 2, 2, which ends up as 5, 5, 3,
    // 3, 3, 3, 3 after the final loop.
    if (trimr(optfl) == "!") {
        for (long k = 1; k <= 7; ++k)
            ctx.tvl.optfl[k] = ctx.params.optimizationdefaultset[static_cast<std::size_t>(k - 1)];
    } else {
        std::array<std::int16_t, 7> items{};
        std::int16_t count = 0;
        get_intarr_from_strlist(optfl, items, count);
        // The values are item numbers, not levels: items 3 and 5 give 3, 3, 5, 3, 5, 3, 3 in the
        // end. Numbers outside 1..7 are skipped before they can index optfl, and a repeated number
        // changes nothing.
        for (int i = 0; i < count && i < 7; ++i)
            if (items[static_cast<std::size_t>(i)] >= 1 && items[static_cast<std::size_t>(i)] <= 7)
                ctx.tvl.optfl[items[static_cast<std::size_t>(i)]] = 4;
    }
    // Runs once for both branches, so a new branch above must store the unshifted 2 or 4.
    for (long k = 1; k <= 7; ++k) ctx.tvl.optfl[k] = static_cast<std::int16_t>(ctx.tvl.optfl[k] + 1);
}

void read_warning_levels(RunContext& ctx)
{
    ctx.errout.snotprinwarnlevel = text_key(ctx, kOptions, "NOTPRINWARNLEVEL", "-1", 100);
    std::array<std::int16_t, 10> levels;
    // Starts from the levels in force, so a list with fewer than ten numbers replaces the leading
    // ones and leaves the rest. The default "-1" therefore changes the first level only.
    for (long k = 1; k <= 10; ++k) levels[static_cast<std::size_t>(k - 1)] = ctx.errout.notprinwarnlevel[k];
    std::vector<FmtTarget> targets;
    for (std::int16_t& l : levels) targets.push_back(into(l));
    read_free(ctx.errout.snotprinwarnlevel, targets);  // a failed read keeps what was read
    for (long k = 1; k <= 10; ++k) ctx.errout.notprinwarnlevel[k] = levels[static_cast<std::size_t>(k - 1)];
}

// Characters of the drafting-board dump and their code page 866 drawing characters.
std::string map_board_dump(std::string text)
{
    // The two tables pair up by position and must keep equal lengths, or kTo[k] would read past
    // its end. For example, '!' is at index 3 and becomes 0xFE. '-' and '|' appear twice; find
    // returns the first place, and both places hold the same byte.
    static constexpr std::string_view kFrom = "--~!(%||@$)^*";
    static constexpr unsigned char kTo[] = {0xC4, 0xC4, 0xCD, 0xFE, 0xFA, 0xF9, 0xB3,
                                            0xB3, 0xBA, 0xDD, 0xFA, 0xF9, 0xFE};
    for (char& c : text) {
        std::size_t k = kFrom.find(c);
        if (k != std::string_view::npos) c = static_cast<char>(kTo[k]);
    }
    return text;
}

void read_command(RunContext& ctx)
{
    std::int16_t cmd = getiniint(ctx.ini, kNorlith, "NORLITH-VX_cmd", 0);
    ctx.params.norlith_vx_cmd = cmd;
    // The information run, -1, is not in nvx_cmd_set and so needs its own exception. The command
    // is stored before this test, and the message gets the file, the key, the value read and 0.
    if (isinset(cmd, ctx.params.nvx_cmd_set, kCommandCount) == 0 && cmd != kCommandInfoRun) {
        errout(ctx, "EOPT",
               {ErrArg::C(1, trimr(ctx.ini.currentoptonsfilename)), ErrArg::C(2, "NORLITH-VX_cmd"), ErrArg::I(3, cmd),
                ErrArg::I(4, 0)});
    }
    ctx.params.norlith_vx_cmd_set_by_gui = cmd;
    // Commands 3 and 4 switch the runout pre-pass off with a warning, command 6 does so silently.
    // This relies on PRINBIEN having been read already, otherwise the later read would set the
    // flag again.
    if ((cmd == 3 || cmd == 4) && ctx.tvl.prinbien == 1) {
        errout(ctx, "WP00");
        ctx.tvl.prinbien = 0;
    }
    if (cmd == 6) ctx.tvl.prinbien = 0;
}

}  // namespace

void init_tvl_options(RunContext& ctx, bool info_run)
{
    // The name is appended without a separator, so prjroot has to end with its own.
    const std::string file = std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.OPT";
    if (loadini(ctx.ini, file, kOptions) <= 0) {
        if (info_run) return;  // the information box needs no project options
        static const std::string kNoFile = cp866(" Ошибка открытия или чтения файла опций проекта: ");
        fatalmsg1(ctx, kNoFile + file);
        errout(ctx, "E999");
        // Should errout come back, this return keeps the keys below from being read out of a file
        // that did not load.
        return;
    }
    // A file without the options section (text of another kind, or damaged bytes) has no options.
    if (ctx.ini.com_wrk_1_1_2015.find("[" + std::string(kOptions) + "]") == std::string::npos) {
        if (info_run) return;
        static const std::string kNoSection = cp866(" В файле опций проекта нет раздела [OPTIONS]: ");
        fatalmsg1(ctx, kNoSection + file);
        errout(ctx, "E999");
        return;
    }
    ctx.tvl.detail_3d_type = getiniint(ctx.ini, kOptions, "DETAIL_3D_TYPE", 1);
    ctx.prints.printmsgmode = getiniint(ctx.ini, kOptions, "PRINTMSGMODE", 1);
    printmsg1(ctx, sfout(ctx.formats, 7, 49));

    ctx.tvl.prinbien = getiniint(ctx.ini, kOptions, "PRINBIEN", 0);
    ctx.tvl.iso_oct = getiniint(ctx.ini, kOptions, "ISO_OCT", 1);
    // Any value other than 1 or 2 becomes 1. This must precede the choice of the FREEDOP defaults:
    // a value of 5 then gives "10" and "15", while 2 gives "7" and "10".
    if (ctx.tvl.iso_oct != 1 && ctx.tvl.iso_oct != 2) ctx.tvl.iso_oct = 1;
    ctx.tvl.lgauss = getiniint(ctx.ini, kOptions, "LGAUSS", 5);
    ctx.tvl.pogr = getinireal(ctx.ini, kOptions, "POGR", 0.5f);
    ctx.tvl.zkpr = getinireal(ctx.ini, kOptions, "ZKPR", 1.0f);
    const bool iso = ctx.tvl.iso_oct == 1;
    ctx.tvl.freedop = text_key(ctx, kOptions, "FREEDOP", iso ? "10" : "7", 2);
    ctx.tvl.freedop_zag = text_key(ctx, kOptions, "FREEDOP_ZAG", iso ? "15" : "10", 2);
    read_direction_list(ctx);

    // The current value serves as the default, so a missing key leaves the context as it was.
    ctx.ekvottr.zcheme = getiniint(ctx.ini, kOptions, "ZCHEME", ctx.ekvottr.zcheme);
    ctx.tvl.aproxdop = getiniint(ctx.ini, kOptions, "APROXDOP", 1);
    ctx.tvl.aproxnom = getiniint(ctx.ini, kOptions, "APROXNOM", 1);
    ctx.common.nomformatsize = getiniint(ctx.ini, kOptions, "NOMFORMATSIZE", ctx.common.nomformatsize);
    // The format has room for a single digit of decimals: 3 gives "F9.3 ". Outside 0..9 the
    // previous format stays, although nomformatsize keeps the number that was read.
    if (ctx.common.nomformatsize >= 0 && ctx.common.nomformatsize <= 9)
        ctx.params.fmt_nomout = "F9." + std::to_string(ctx.common.nomformatsize) + " ";

    ctx.tvl.prindan = getiniint(ctx.ini, kOptions, "PRINDAN", 0);
    ctx.tvl.princhem = getiniint(ctx.ini, kOptions, "PRINCHEM", 0);
    ctx.tvl.prineqv = getiniint(ctx.ini, kOptions, "PRINEQV", 0);
    ctx.tvl.princontr = getiniint(ctx.ini, kOptions, "PRINCONTR", 0);
    ctx.tvl.prininfo = getiniint(ctx.ini, kOptions, "PRININFO", 0);
    ctx.errout.prinwarn = getiniint(ctx.ini, kOptions, "PRINWARN", ctx.errout.prinwarn);
    ctx.tvl.prinparams = getiniint(ctx.ini, kOptions, "PRINPARAMS", 0);
    ctx.tvl.tabtkr = "13";
    ctx.tvl.tabttr = "13";

    ctx.tvl.exporttables = getiniint(ctx.ini, kOptions, "EXPORTTABLES", 0);
    ctx.tvl.version = getiniint(ctx.ini, kOptions, "VERSION", 0);
    ctx.common.debug_val = getiniint(ctx.ini, kOptions, "DEBUG_PRN", 0);
    // debug_val keeps the number itself, while debug_prn reduces it to 0 or 1, so a value of 3
    // gives 1.
    ctx.common.debug_prn = ctx.common.debug_val != 0 ? 1 : 0;
    ctx.params.ierrout_test = getiniint(ctx.ini, kOptions, "ERROUT_TEST", 0);
    ctx.errout.erroroff = getiniint(ctx.ini, kOptions, "ERROROFF", 0);
    read_warning_levels(ctx);
    read_optimisation_items(ctx);

    ctx.common.spartnumber = text_key(ctx, kOptions, "PARTNUMBER", "", 50);
    ctx.common.sworkshop = text_key(ctx, kOptions, "WORKSHOP", "", 50);
    ctx.common.stpdesigner = text_key(ctx, kOptions, "TPDESIGNER", "", 50);
    ctx.common.sproject_name = text_key(ctx, kOptions, "PROJECT_NAME", "", 132);
    // Set here rather than read from the file, so every completed read of the options starts the
    // switch at 1 again.
    ctx.tvl.control_card_switch = 1;
    ctx.tvl.optimization = getiniint(ctx.ini, kOptions, "OPTIMIZATION", 1);
    ctx.ekvottr.usegridzminvalue =
        getiniint(ctx.ini, kOptions, "USEGRIDZMINVALUE", static_cast<std::int16_t>(ctx.ekvottr.usegridzminvalue));
    ctx.options.calcmodeinfo = text_key(ctx, kOptions, "CALCMODEINFO", "", 70);
    ctx.options.calcmodeopers = text_key(ctx, kOptions, "CALCMODEOPERS", "", 255);
    // Still to be read here, with the subsystems that own their rules: the quality numbers of
    // FREEDOP and FREEDOP_ZAG (K005), PSEUDOGRAPHICS, the debug lines "DET/ZAG ISOOCT PDOP:",
    // BIENBASELIST, AUTOGENERBIENBASE and the runout settings BIEN_*.
    std::string version = text_key(ctx, kOptions, "SYSTEMVERSION", "", 80);
    // A missing or blank key keeps the built-in text that the tvl_params constructor stored.
    if (!is_blank(version)) ctx.params.systemversion = version;

    // From here on the keys belong to NORLITH-VX, so a new OPTIONS key has to be read above this
    // call. A failure here does not end the routine: the message announces defaults, and the reads
    // below go on.
    if (loadini(ctx.ini, file, kNorlith) <= 0) {
        static const std::string kNoSection = cp866(
            " В файле опций проекта: TIRVELO.OPT не задана секция [NORLITH-VX]. Будут использованы "
            "умолчания.");
        fatalmsg1(ctx, kNoSection);
    }
    ctx.dwg.norlithmode = getiniint(ctx.ini, kNorlith, "NORLITHMODE", 0);
    // Still to be read here: CONTOUR_MAKE, CONTOURASLIST, the contour sequences and the contour
    // and dimension keys (before the command, whose GR90 check needs CONTOUR_MAKE).
    read_command(ctx);
    // Still to be read here: the stage-plan keys and ETOPERATIONSLAYOUT.
    ctx.common.makedotfile = getiniint(ctx.ini, kNorlith, "MAKEDOTFILE", ctx.common.makedotfile);
    ctx.common.fl_prinnotes = getiniint(ctx.ini, kNorlith, "PRINNOTES", 0);
    // The text is fetched only when its flag is set; with the flag at 0, s_notes keeps what it
    // held. The board dump below follows the same rule.
    if (ctx.common.fl_prinnotes != 0) ctx.common.s_notes = text_key(ctx, kNorlith, "NOTES", "", kLongTextLen);
    ctx.common.fl_kulmanprn = getiniint(ctx.ini, kNorlith, "ZORORAPRN", 0);
    if (ctx.common.fl_kulmanprn != 0)
        ctx.common.s_kulmanprndump = map_board_dump(text_key(ctx, kNorlith, "ZORORAPRNDUMP", "", kLongTextLen));
}

void check_options_read(RunContext& ctx)
{
    if (ctx.ini.unreadable_values.empty()) return;
    static const std::string kBadValues = cp866(" Нечисловые значения в файле опций проекта: ");
    std::string keys;
    // The separator depends on keys being still empty, so it stands between entries and never in
    // front: entries a and b give "a, b". All of them go into one message ahead of E999, so the
    // user sees the whole list at once.
    for (const std::string& kv : ctx.ini.unreadable_values) keys += (keys.empty() ? "" : ", ") + kv;
    fatalmsg1(ctx, kBadValues + keys);
    errout(ctx, "E999");
}

}  // namespace core
