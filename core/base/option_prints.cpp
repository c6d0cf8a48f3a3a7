// core/base/option_prints.cpp: option prints of the report.
#include "core/base/option_prints.h"

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"

namespace core {

namespace {

// Writes the options and project texts at the head of the report. Each print takes a layout from
// the format table by number, pairs it with a list of values and sends the resulting records here,
// to the report unit. Values are matched to the layout by position, so the order in which they are
// added is part of the format.
void writeRecords(RunContext& ctx, const FmtOutput& out)
{
    for (const std::string& r : out.records) ctx.units.write_record(ctx.filesys.uout, r);
}

/// The text with every "#13" replaced by a carriage return and three blanks, and the same four
/// characters in front.
std::string withLineBreaks(const std::string& text)
{
    static const std::string kBreak = "\r   ";
    // Starting with a break puts the text below its caption: "a#13b" becomes "\r   a\r   b".
    std::string r = kBreak;
    for (std::size_t i = 0; i < text.size();) {
        // Near the end fewer than three characters are compared, so a trailing "#1" does not match
        // and is copied as it is.
        if (text.compare(i, 3, "#13") == 0) {
            r += kBreak;
            i += 3;
        } else {
            r += text[i++];
        }
    }
    return r;
}

}  // namespace

std::string ret_yes_no_word(std::int32_t flag)
{
    // Both words take four bytes in CP866, two blanks with two letters or one with three, which
    // keeps the columns aligned.
    static const std::string kYes = cp866("  Да");
    static const std::string kNo = cp866(" Нет");
    return flag != 0 ? kYes : kNo;
}

void print_tvl_options(RunContext& ctx, const tvl_preread& pr)
{
    const com_tvl& t = ctx.tvl;
    // The number picks the layout and also the values: 11 takes 16 of them, 111 takes 21, with the
    // kind of part first and four runout settings in the middle. A value added for one layout must
    // be matched in the other or put under the test.
    const int n = t.prinbien != 0 ? 111 : 11;
    if (t.prinparams != 0) {
        static const std::string kRotation = cp866("(тело вращения) ");
        static const std::string kFlat = cp866("(плоская деталь)");
        const std::string system = t.iso_oct == 1 ? "ISO " : "OCT ";
        std::vector<FmtValue> v;
        if (n == 111) v.emplace_back(t.detail_3d_type == 1 ? kRotation : kFlat);
        v.emplace_back(ret_yes_no_word(t.prinbien));
        v.emplace_back(std::string(trimr(ctx.options.cnomdir)));
        v.emplace_back(system);
        v.emplace_back(ret_yes_no_word(ctx.ekvottr.usegridzminvalue));
        v.emplace_back(fit(t.freedop, 2));
        v.emplace_back(fit(t.freedop_zag, 2));
        if (n == 111) {
            v.emplace_back(std::int32_t{pr.bien.bien_det_base});
            v.emplace_back(static_cast<double>(pr.bien.bien_det_value));
            v.emplace_back(std::int32_t{pr.bien.bien_zag_base});
            v.emplace_back(static_cast<double>(pr.bien.bien_zag_value));
        }
        v.emplace_back(std::int32_t{t.lgauss});
        v.emplace_back(ret_yes_no_word(t.prindan));
        v.emplace_back(static_cast<double>(t.pogr));
        v.emplace_back(ret_yes_no_word(t.princhem));
        v.emplace_back(static_cast<double>(t.zkpr));
        v.emplace_back(ret_yes_no_word(t.prineqv));
        v.emplace_back(ret_yes_no_word(t.aproxdop));
        v.emplace_back(ret_yes_no_word(t.princontr));
        v.emplace_back(ret_yes_no_word(t.aproxnom));
        v.emplace_back(ret_yes_no_word(ctx.errout.prinwarn));
        writeRecords(ctx, format_records(trimr(fout(ctx.formats, 1, n)), v));
    }
    // Only 1 prints the project data, while any value but 0 prints the parameters above.
    if (t.prininfo == 1) {
        const tvl_common& c = ctx.common;
        writeRecords(ctx, format_records(trimr(fout(ctx.formats, 1, 42)),
                                         {std::string(trimr(c.spartnumber)), std::string(trimr(c.sworkshop)),
                                          std::string(trimr(c.stpdesigner)), std::string(trimr(c.sproject_name))}));
    }
}

void print_nvx_notes_and_zorora_dump(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    auto print = [&](int caption, const std::string& text) {
        writeRecords(ctx, format_records(trimr(fout(ctx.formats, 1, caption)), {}));
        // The text is passed as a value and not as part of the layout, so brackets or quotes in it
        // are not read as format.
        writeRecords(ctx, format_records("(1x, A)", {withLineBreaks(text)}));
    };
    if (c.fl_prinnotes == 1) print(106, c.s_notes);
    if (c.fl_kulmanprn == 1) print(6, c.s_kulmanprndump);
}

}  // namespace core
