// core/input/ekvottr_m.cpp: the technology table reader of one direction.
#include "core/input/ekvottr_m.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/codepage.h"
#include "core/base/run_stop.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/input/ekvokk_m.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/input/table_rows.h"
#include "core/input/test_k_t.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/structure/getktype.h"
#include "core/structure/optgk_m.h"
#include "core/structure/sortth.h"
#include "core/structure/structure_blocks.h"

namespace core {
namespace {

constexpr long kReadIndexMax = 8000;
constexpr long kRowsMax = 4002;       ///< J: rows of one read
constexpr long kFreeRowsStop = 3600;  ///< graph rows after which free rows are dropped
constexpr long kGraphRowsMax = 20000;
constexpr long kGraphRowsChoice = 4000;  ///< graph rows that remain after dropping free rows
constexpr long kDimensionsMax = 400;
constexpr long kRunoutDimensionsMax = 500;
constexpr long kAllowancesMax = 300;
constexpr long kRunoutAllowancesMax = 3500;
constexpr float kDefaultMinAllowance = 0.01f;
constexpr float kGivenTolerance = 0.00001f;  ///< upper - lower above this: deviations given
constexpr float kGivenAllowance = 0.00001f;
constexpr float kGivenRunout = 0.00001f;
constexpr float kRunoutMax = 12.0f;
constexpr float kStarRunout = 555.0f;
constexpr std::int16_t kAxisKind = 4;
constexpr std::int16_t kEmptyDirection = 8888;
constexpr std::int16_t kCommandStagePlan = 3, kCommandStageCalc = 4;
constexpr std::int16_t kCoatingFirst = 201, kCoatingLast = 399;

ErrArg I(int pos, int v) { return ErrArg::I(pos, v); }
ErrArg C(int pos, std::string_view v) { return ErrArg::C(pos, v); }

bool runoutSetting(const RunContext& ctx) { return ctx.tvl.prinbien == 1; }
bool optimisationSetting(const RunContext& ctx) { return ctx.tvl.optimization == 1; }
bool planCommand(const RunContext& ctx)
{
    return ctx.params.norlith_vx_cmd == kCommandStagePlan || ctx.params.norlith_vx_cmd == kCommandStageCalc;
}

/// Direction stored with the surface in the pre-read's surface list, or none.
std::optional<std::int16_t> surfaceDirection(const tvl_preread& pr, std::int16_t s)
{
    if (const long row = savedsurfrow(pr, s); row != 0) return pr.savedsurflistcurrdir(row, 2);
    return std::nullopt;
}

/// The directions the pre-read's surface list gives the surfaces, as surfaceDirection gives
/// them, each looked up in the list once a read. What keeps them valid: the list is the
/// pre-read's, written before the reads and never while a read runs; one is made for each read
/// (a later read, after a new pre-read, looks the surfaces up again). Surfaces outside the
/// held range are looked up at every call.
class SurfaceDirections {
public:
    explicit SurfaceDirections(const tvl_preread& pr) : pr_(pr) { known_.fill(kUnknown); }
    /// surfaceDirection(pr, s).
    [[gnu::always_inline]] std::optional<std::int16_t> of(std::int16_t s)
    {
        if (s < 0 || s >= kHeld) return surfaceDirection(pr_, s);
        std::int32_t& k = known_[static_cast<std::size_t>(s)];
        if (k == kUnknown) [[unlikely]] {
            const std::optional<std::int16_t> d = surfaceDirection(pr_, s);
            k = d ? std::int32_t{*d} : kNone;
        }
        if (k == kNone) return std::nullopt;
        return static_cast<std::int16_t>(k);
    }
    /// getdirbysurf(pr, s).
    [[gnu::always_inline]] std::int16_t dir(std::int16_t s)
    {
        const std::optional<std::int16_t> d = of(s);
        return d ? *d : kNoDirectionOfSurface;
    }

private:
    static constexpr std::int16_t kHeld = 1024;
    static constexpr std::int32_t kUnknown = INT32_MIN, kNone = INT32_MIN + 1;  ///< no int16 direction
    const tvl_preread& pr_;
    std::array<std::int32_t, kHeld> known_;
};

std::string ttrName(const RunContext& ctx) { return std::string(trimr(ctx.filesys.tirvelo_ttr_or_ttp)); }

/// The last few texts a decoder of a table field was given, with what it gave (the allowance
/// texts of the lines of a direction alternate between a few values). Only for decoders whose
/// result depends on nothing but the text: an entry never goes stale, the oldest makes room.
template <class Result, std::size_t N>
class RecentDecoded {
public:
    /// The result for the text `text` followed by `pad` blanks.
    template <class Decode>
    const Result& get(std::string_view text, std::size_t pad, Decode decode)
    {
        // The entry the last call took first: consecutive lines mostly repeat a text.
        if (last_ < held_ && entries_[last_].pad == pad && same_text(entries_[last_].text, text))
            return entries_[last_].result;
        for (std::size_t k = 0; k < held_; ++k) {
            if (entries_[k].pad == pad && same_text(entries_[k].text, text)) {
                last_ = k;
                return entries_[k].result;
            }
        }
        Entry* e = nullptr;
        if (held_ < N) {
            e = &entries_[held_++];
        } else {
            e = &entries_[next_];
            next_ = (next_ + 1) % N;
        }
        e->text.assign(text);
        e->pad = pad;
        e->result = decode();
        last_ = static_cast<std::size_t>(e - entries_.data());
        return e->result;
    }

private:
    struct Entry {
        std::string text;
        std::size_t pad = 0;
        Result result{};
    };
    std::array<Entry, N> entries_{};
    std::size_t held_ = 0, next_ = 0, last_ = 0;
};

/// dst := src, over dst's own bytes where the two are of one short length (the texts of a line
/// keep their lengths from line to line).
[[gnu::always_inline]] inline void copy_text(std::string& dst, const std::string& src)
{
    const std::size_t n = src.size();
    if (n == dst.size() && n <= 32)
        copy_short(dst.data(), src.data(), n);
    else
        dst = src;
}

/// A text of a line as a read gives it to its receiving text: the bytes of its field, then `pad`
/// blanks (a field narrower than the receiving text).
struct PaddedText {
    std::string_view bytes;
    std::size_t pad = 0;
    /// The text whole: the bytes, or `held` made of them and the blanks.
    std::string_view text(std::string& held) const
    {
        if (pad == 0) return bytes;
        held.assign(bytes);
        held.append(pad, ' ');
        return held;
    }
};

/// dst := src (a view of a text other than dst), as copy_text does.
[[gnu::always_inline]] inline void copy_text(std::string& dst, std::string_view src)
{
    const std::size_t n = src.size();
    if (n == dst.size() && n <= 32)
        copy_short(dst.data(), src.data(), n);
    else
        dst.assign(src);
}

/// State of one read, kept for the end of the read.
struct ReadState {
    long L = 0, S = 0, J = 1;
    std::string prevRnop = blanks(10);
    std::int16_t running = 0;
    std::int16_t lastDir = -1;
    std::int16_t rememberedBase = -1, rememberedOp = -1;
    std::int16_t lastRealNr = 0;
};

/// The deviation profile and the field letters of a field kind, as getnlprofileviaittype gives
/// them at width 2.
struct FieldLetters {
    std::int16_t profile = 0;
    std::string letters;
};

/// The profile and letters of a field kind. They depend on nothing but the kind (the letters
/// come from the constant literals), so those of the kinds 0..7 are made once for the process;
/// any other kind has them made at each call.
FieldLetters fieldLettersOfKind(std::int16_t kind)
{
    FieldLetters f;
    f.profile = getnlprofileviaittype(kind, f.letters, 2);
    return f;
}

const FieldLetters& fieldLettersOf(std::int16_t kind)
{
    constexpr std::int16_t kKept = 8;
    static const std::array<FieldLetters, kKept> kept = [] {
        std::array<FieldLetters, kKept> t;
        for (std::int16_t k = 0; k < kKept; ++k) t[static_cast<std::size_t>(k)] = fieldLettersOfKind(k);
        return t;
    }();
    if (kind >= 0 && kind < kKept) return kept[static_cast<std::size_t>(kind)];
    thread_local FieldLetters other;
    other = fieldLettersOfKind(kind);
    return other;
}

}  // namespace

// ---- Quality of a technology line ------------------------------------------------------------

namespace {

/// The deviation profile of a field kind to `profile`, its field letters to cktarr(index).
[[gnu::always_inline]] inline void takeFieldLetters(RunContext& ctx, std::int16_t index, const FieldLetters& f,
                                                    std::int16_t& profile)
{
    profile = f.profile;
    if (index >= 1 && index <= kTtrListMax) assign_fit(ctx.qualities.cktarr[index], f.letters, 2);
}

/// The last quality notation of four bytes the line loop decoded, held by its bytes in one word,
/// with its tolerance system, what it decodes to and the field letters of its kind (all of which
/// depend on nothing else).
struct QualityMemo {
    bool held = false;
    std::uint32_t word = 0;
    std::int16_t system = 0;
    QualityNotation notation;
    FieldLetters letters;
};

/// get_ttr_it, inlined into the line loop; with `memo`, a notation of four bytes is looked up
/// there first.
[[gnu::always_inline]] inline std::int16_t lineQuality(ReaderContext& rc, std::int16_t index, std::string_view quality,
                                                       float upper, float lower, std::int16_t& profile,
                                                       QualityMemo* memo = nullptr)
{
    RunContext& ctx = rc.run;
    if (!checkboho(upper, lower)) return kDeviationsImplausible;
    profile = kNotGiven;
    // Held by the notation as the line gives it: what it decodes to depends on its text without
    // the blanks around it only, which is worked out where it is decoded or written.
    auto decoded = [&]() -> const QualityNotation& {
        return rc.ttrWork.quality.get(quality, ctx.tvl.iso_oct, [&] {
            QualityNotation q;
            q.code = decodisooct_it(ctx.tvl.iso_oct, trim(quality), q.kind, q.value);
            return q;
        });
    };
    const QualityNotation* held = nullptr;
    const FieldLetters* letters = nullptr;
    if (memo != nullptr && quality.size() == 4) {
        std::uint32_t word;
        std::memcpy(&word, quality.data(), sizeof word);
        if (!memo->held || memo->word != word || memo->system != ctx.tvl.iso_oct) [[unlikely]] {
            memo->notation = decoded();
            memo->letters = fieldLettersOf(memo->notation.kind);
            memo->word = word;
            memo->system = ctx.tvl.iso_oct;
            memo->held = true;
        }
        held = &memo->notation;
        letters = &memo->letters;
    } else {
        held = &decoded();
    }
    const QualityNotation& notation = *held;
    const std::int16_t kind = notation.kind, value = notation.value;
    auto lettersOfKind = [&]() -> const FieldLetters& { return letters != nullptr ? *letters : fieldLettersOf(kind); };
    std::int16_t code = notation.code;
    if (code < -4 || code > 0) code = 0;
    const std::int16_t blankQuality = ctx.tvl.freedop_zag_quality;
    const bool given = upper - lower > kGivenTolerance;
    switch (code) {
    case -4: takeFieldLetters(ctx, index, lettersOfKind(), profile); return given ? std::int16_t{0} : value;
    case -3:
        return testandfindqualitet(ctx.tvl.ios, ctx.tvl.iso_oct, ctx.tvl.prinbien, blankQuality, fit(trim(quality), 2),
                                   upper, lower);
    case -2: takeFieldLetters(ctx, index, lettersOfKind(), profile); return blankQuality;
    case -1:
        if (!given) return blankQuality;
        if (runoutSetting(ctx))
            return testandfindqualitet(ctx.tvl.ios, ctx.tvl.iso_oct, ctx.tvl.prinbien, blankQuality, "  ", upper,
                                       lower);
        return 0;
    default: return kQualityNotDecoded;
    }
}

}  // namespace

std::int16_t get_ttr_it(ReaderContext& rc, std::int16_t index, std::string_view quality, float upper, float lower,
                        std::int16_t& profile)
{
    return lineQuality(rc, index, quality, upper, lower, profile);
}

float zvalueviausegridzminvalue(const ReaderContext& rc, std::optional<std::int16_t> surface)
{
    if (!surface) return kDefaultMinAllowance;
    return getktype(rc.run.common, *surface) == kAxisKind ? 0.0f : kDefaultMinAllowance;
}

float zvalueviazcheme(const ReaderContext& rc, float value, float coefficient)
{
    if (rc.run.ekvottr.zcheme == 0) return value;
    return value / std::fabs(coefficient);
}

// ---- The line loop ---------------------------------------------------------------------------

namespace {

// The blank's rows carry no operation number, or the number 0 (the grid keeps a typed "0" so that
// a saved project cannot give the blank a neighbour's number).
bool isblankoperation(std::string_view rnop) { return rnop.find_first_not_of(" 0") == std::string_view::npos; }

// The steps that every line of every direction goes through are inlined into the line loop
// (always_inline): a call per step and line costs as much as many of the steps themselves.

/// What a step of the line loop leaves for the loop: the line goes on to the next step, it is
/// passed over, or the read ends.
enum class LineStep { go_on, next_line, end_read };

/// The line being read and what its steps have decoded so far. One is kept for a whole read
/// (its texts keep their buffers); `start` makes it a fresh line's.
/// What an operation notation decodes to.
struct DecodedOperation {
    bool heatTreatment = false;  ///< the notation names a heat treatment
    bool ok = false;
    std::int16_t nop = 0, control = 0, subnop = -77;
};

struct TtrLineWork {
    TtrLine l;
    /// The operation, base nominal and quality notations of the line, as a read gives them to
    /// the line's texts: views of the table's line where its fields hold them at their lengths,
    /// or else of the line's own texts (`l`), of the operation carried over (ReadState) or of the
    /// mended texts below. Valid for the steps of the line: a table's lines do not change while
    /// it is read, and the texts viewed are written again for the next line only.
    std::string_view rnop, sbnom, ckt4;
    std::string mendedQuality, clearedBaseNominal;
    /// The nominal and allowance notations, viewed as the three above; a text with blanks to
    /// add is made whole (in the held texts) only where a step needs it so.
    PaddedText snom, rz;
    std::string heldNominal, heldAllowance;
    /// What the line's operation notation decodes to (held by the read's decoder of the last
    /// notation until the next line's is decoded).
    const DecodedOperation* operation = nullptr;
    long phys = 0;
    std::int16_t row = 0;
    bool coating = false;
    std::int16_t nop = 0, control = 0, subnop = -77;
    std::int16_t lineDir = 0;
    float z = 0.0f, w = 0.0f;
    std::int16_t rkt = 0;
    float coefficient = 1.0f, runoutValue = 0.0f, nominal = 0.0f;
    bool star = false;
    long it = 0;
    /// The direction the surface list gives the end surface `krLooked` (kNoDirectionOfSurface:
    /// none), looked up by the direction check of the line and taken again by the line's
    /// direction while the end surface is the same (the list does not change in between).
    bool krKnown = false;
    std::int16_t krLooked = 0, krDirection = 0;

    /// Every member back to its initial value above, but for the texts of the line: a read that
    /// ends well writes every one of them (see decode_line), and each keeps its length from the
    /// last line, so the read writes it over in place. The operation text too: the operation
    /// notation's step writes it before any other step reads it.
    void start()
    {
        krKnown = false;
        l.br = l.nr = l.kr = l.rdr = 0;
        l.rbo = l.rho = 0.0f;
        phys = 0;
        row = 0;
        coating = false;
        nop = control = 0;
        subnop = -77;
        lineDir = 0;
        z = w = 0.0f;
        rkt = 0;
        coefficient = 1.0f;
        runoutValue = nominal = 0.0f;
        star = false;
        it = 0;
    }
};

// The lengths of the texts of a technology line as the reader takes them.
constexpr std::size_t kBaseNominalLen = 10, kNominalLen = 12, kQualityLen = 4, kAllowanceLen = 12, kCadLen = 10;

/// The receiving length of each text field of a technology line (0 for a number), field by field
/// as lineTargets gives them.
constexpr std::array<std::size_t, kTtrShape.size()> kTtrTextLens = {
    kTtrOperationLen, 0,       kBaseNominalLen, 0,          0, 0, kNominalLen, 0, 0, kQualityLen,
    kAllowanceLen,    kCadLen, kCadLen,         kDwgNameLen};
static_assert(kTtrTextLens[0] != 0, "the places of a line's texts are kept from its first field, a text");

/// Where the texts a line the walk holds whole gives its receiving texts (WholeLine::text at the
/// lengths of kTtrTextLens) lie in the line, from where the first one lies. They are the same for
/// every such line of a walk: they follow from the plan and the field widths of the decoding that
/// keeps the walk's lines, which never change (a line too short to hold every text field whole is
/// not held whole). So they are taken from the first such line, and each later line's texts are
/// found at them, without working out each field's place and cut anew.
class WholeLinePlaces {
public:
    bool known() const { return known_; }
    /// The places, from a line the walk holds whole.
    void learn(const TableRows::WholeLine& w)
    {
        const char* const first = w.text(0, kTtrTextLens[0]).data();
        for (std::size_t k = 0; k < kTtrTextLens.size(); ++k) {
            if (kTtrTextLens[k] == 0) continue;
            const std::string_view v = w.text(k, kTtrTextLens[k]);
            places_[k] = {v.data() - first, v.size()};
        }
        known_ = true;
    }
    /// Where the texts of the line the walk holds whole as `w` begin (its first text).
    [[gnu::always_inline]] const char* first(const TableRows::WholeLine& w) const
    {
        return w.text(0, kTtrTextLens[0]).data();
    }
    /// Text field k of that line, from where `first` gives.
    [[gnu::always_inline]] std::string_view text(const char* first, std::size_t k) const
    {
        return std::string_view(first + places_[k].at, places_[k].size);
    }

private:
    struct Place {
        std::ptrdiff_t at = 0;
        std::size_t size = 0;
    };
    std::array<Place, kTtrTextLens.size()> places_{};
    bool known_ = false;
};

/// Everything the steps of the line loop share for one read.
struct TtrLoop {
    ReaderContext& rc;
    RunContext& ctx;
    tvl_common& c;
    com_ttr& t;
    com_dwg& dwg;
    com_tmr& g;
    tvl_preread& pr;
    bool runout;
    bool optim;
    std::int16_t cur;
    TableRows* rows = nullptr;  ///< the walk through the table
    bool cadInPlace = false;    ///< the CAD references are read into their rows' texts
    std::string blankOp;
    ReadState s;
    TtrLineWork work;  ///< the current line
    // The last operation, allowance and nominal notations with what they decode to.
    using Operation = DecodedOperation;
    struct Allowance {
        bool ok = false;
        float z = 0.0f, w = 0.0f;
    };
    struct Nominal {
        bool ok = false;
        float coefficient = 1.0f, nominal = 0.0f;
    };
    LastDecoded<Operation> operation;
    RecentDecoded<Allowance, 8> allowance;
    LastDecoded<Nominal> nominal;
    QualityMemo quality{};             ///< of the last quality notation of the read
    SurfaceDirections directions{pr};  ///< of the surfaces of this read's lines
    WholeLinePlaces places{};          ///< of the text fields of the lines the walk holds whole
};

/// The operation of the line as the messages name it: its notation, or the blank's name.
std::string operationText(const TtrLoop& lp, const TtrLineWork& w)
{
    return blank_text(w.rnop) ? lp.blankOp : fit(w.rnop, 10);
}

void report_unreadable(RunContext& ctx)
{
    fatalmsg1(ctx, cp866(" EKVOTTR_M: Ошибка чтения файла TIRVELO.TTR"));
    errout(ctx, "E102", {C(1, fit(ttrName(ctx), 20))});
}

/// Start of a call: the table's counts and lists cleared, the runout base list loaded.
void start_read(TtrLoop& lp)
{
    com_ttr& t = lp.t;
    t.it = 0;
    t.iz = 0;
    t.kt.fill(0);
    t.nop.fill(-1);
    lp.ctx.qualities.cktarr.fill(blanks(2));
    t.subnop.fill(-77);
    lp.g.ngt = 0;
    ttr_cad_rows cadRows = std::move(lp.rc.ttrWork.cadRows);
    lp.rc.ttrWork = ekvottr_work{};
    lp.rc.ttrWork.cadRows = std::move(cadRows);
    if (lp.runout && lp.pr.bien.autogenerbienbase == 1) load_bienbaselist(lp.ctx, lp.pr, "EKVOTTR HEAD");
}

/// The targets of a technology line read with the layout (13, 45): the fields of `l`, its CAD
/// references into the given texts.
std::array<FmtTarget, 14> lineTargets(TtrLine& l, std::string& handle, std::string& tag, std::string& dwg)
{
    return {into(l.rnop, kTtrOperationLen),
            into(l.br),
            into(l.sbnom, kBaseNominalLen),
            into(l.nr),
            into(l.kr),
            into(l.rdr),
            into(l.snom, kNominalLen),
            into(l.rbo),
            into(l.rho),
            into(l.ckt4, kQualityLen),
            into(l.rz, kAllowanceLen),
            into(handle, kCadLen),
            into(tag, kCadLen),
            into(dwg, kDwgNameLen)};
}

/// The drawing name of a technology line as its row keeps it: without the trailing blanks of the
/// name fit to kDwgNameLen. Every reader of the rows' names fits them to that length, which
/// gives the blanks back; a blank or short name then takes no text of its own on the heap.
void keepDrawingName(std::string& kept, std::string_view name)
{
    const std::string_view trimmed = trimr(name.substr(0, std::min(name.size(), kDwgNameLen)));
    if (trimmed.size() == kept.size())
        copy_short(kept.data(), trimmed.data(), trimmed.size());
    else
        kept.assign(trimmed);
}

/// A text of a line as a read gives it to a receiving text of length `len` (see put_text): the
/// field's bytes where they are that long, or else `held` made of them.
[[gnu::always_inline]] inline std::string_view lineText(std::string& held, std::string_view bytes, std::size_t len)
{
    if (bytes.size() == len) return bytes;
    put_text(held, bytes, len);
    return held;
}

/// What a read of lineTargets(l, handle, tag, dwg) gives, from a line the walk holds whole:
/// field by field in the order of the targets, each of its kind (the walk's shape is theirs);
/// the drawing name without its trailing blanks where `dwgTrimmed` (see keepDrawingName). Without
/// `withCad` the CAD references are left as they are. The operation, base nominal and quality
/// notations go to the views of `lw` (the line's own texts where they are made).
/// The texts are found at `at` from `line`, where the line's first text begins.
[[gnu::always_inline]] inline void takeWholeLine(const TableRows::WholeLine& w, const WholeLinePlaces& at,
                                                 const char* line, TtrLineWork& lw, std::string& handle,
                                                 std::string& tag, std::string& dwg, bool dwgTrimmed,
                                                 bool withCad = true)
{
    TtrLine& l = lw.l;
    lw.rnop = lineText(l.rnop, at.text(line, 0), kTtrOperationLen);
    l.br = w.i16(1);
    lw.sbnom = lineText(l.sbnom, at.text(line, 2), kBaseNominalLen);
    l.nr = w.i16(3);
    l.kr = w.i16(4);
    l.rdr = w.i16(5);
    lw.snom.bytes = at.text(line, 6);
    lw.snom.pad = kNominalLen - lw.snom.bytes.size();
    l.rbo = w.r32(7);
    l.rho = w.r32(8);
    lw.ckt4 = lineText(l.ckt4, at.text(line, 9), kQualityLen);
    lw.rz.bytes = at.text(line, 10);
    lw.rz.pad = kAllowanceLen - lw.rz.bytes.size();
    if (!withCad) return;
    put_text(handle, at.text(line, 11), kCadLen);
    put_text(tag, at.text(line, 12), kCadLen);
    if (dwgTrimmed)
        keepDrawingName(dwg, at.text(line, 13));
    else
        put_text(dwg, at.text(line, 13), kDwgNameLen);
}

/// takeWholeLine for the current line of the read's walk, held whole as `w`.
[[gnu::always_inline]] inline void takeWholeLine(TtrLoop& lp, const TableRows::WholeLine& w, TtrLineWork& lw,
                                                 std::string& handle, std::string& tag, std::string& dwg,
                                                 bool dwgTrimmed, bool withCad = true)
{
    if (!lp.places.known()) [[unlikely]]
        lp.places.learn(w);
    takeWholeLine(w, lp.places, lp.places.first(w), lw, handle, tag, dwg, dwgTrimmed, withCad);
}

/// Whether the targets of a technology line are of the walk's shape, field by field (so that a
/// line the walk holds whole can be taken by takeWholeLine).
bool lineTargetsOfShape()
{
    TtrLine l;
    std::string handle, tag, dwg;
    const auto targets = lineTargets(l, handle, tag, dwg);
    return std::equal(targets.begin(), targets.end(), kTtrShape.begin(), kTtrShape.end(),
                      [](const FmtTarget& t, FmtTarget::Kind k) { return t.kind == k; });
}

/// Whether a line's CAD references can be read straight into their row's texts. They are the
/// last three targets of a read, texts read from A fields at exactly their lengths, so a read
/// that ends well gives the row what copying the line's texts there gives it. Only where a read
/// that does not end well leaves the three untouched, as the copy that follows no such read
/// does: where the layout takes every target from one line, each text from an A field (the
/// walk of a layout does not depend on the line, and a blank line takes it through every
/// field), a read can fail only at a number, and a number comes before the three.
bool readsCadReferencesInPlace(std::string_view layout)
{
    TtrLine l;
    std::string handle, tag, dwg;
    const auto targets = lineTargets(l, handle, tag, dwg);
    return text_field_widths(trimr(layout), targets).has_value();
}

/// The fields of the current line with the layout (13, 45) into a cleared line, its CAD
/// references into the row `phys`'s texts where they are read in place (and into the line's
/// own texts, copied to the row's, otherwise); false when a field cannot be read.
bool decode_line(TtrLoop& lp, TtrLineWork& lw, long phys)
{
    com_dwg& dwg = lp.dwg;
    TtrLine& l = lw.l;
    // The line's texts hold the last line's: a read that ends well (ok) has written every target;
    // one that reaches the end of the line before its last target (end) may have left some, so
    // it is made again into cleared texts, where those hold nothing, as in a fresh line. A bad
    // read ends the reading.
    static const bool takesWholeLines = lineTargetsOfShape();
    auto read = [&](std::string& handle, std::string& tag, std::string& dwgName, bool inPlace) {
        if (const auto whole = takesWholeLines ? lp.rows->whole_line(kTtrShape.size()) : std::nullopt) {
            takeWholeLine(lp, *whole, lw, handle, tag, dwgName, inPlace);
            return ReadStatus::ok;
        }
        ReadStatus rs = lp.rows->read(lineTargets(l, handle, tag, dwgName));
        if (rs == ReadStatus::end) {
            l.clear();
            rs = lp.rows->read(lineTargets(l, handle, tag, dwgName));
        }
        if (inPlace && rs == ReadStatus::ok) dwgName.resize(trimr(dwgName).size());
        lw.rnop = l.rnop;
        lw.sbnom = l.sbnom;
        lw.ckt4 = l.ckt4;
        lw.snom = {l.snom, 0};
        lw.rz = {l.rz, 0};
        return rs;
    };
    if (lp.cadInPlace && phys <= kDwgTechLineMax) {
        ttr_cad_rows& held = lp.rc.ttrWork.cadRows;
        // A row an earlier read of these lines wrote holds the line's references already.
        if (phys <= held.rows) {
            if (const auto whole = takesWholeLines ? lp.rows->whole_line(kTtrShape.size()) : std::nullopt) {
                takeWholeLine(lp, *whole, lw, l.handle, l.tag, l.dwg, true, false);
                return true;
            }
        }
        if (read(dwg.thandle[phys], dwg.ttag[phys], dwg.tdwg[phys], true) == ReadStatus::bad) return false;
        if (held.table != nullptr && phys == held.rows + 1) held.rows = phys;
        return true;
    }
    if (read(l.handle, l.tag, l.dwg, false) == ReadStatus::bad) return false;
    if (phys <= kDwgTechLineMax) {
        assign_fit(dwg.thandle[phys], l.handle, kHandleLen);
        assign_fit(dwg.ttag[phys], l.tag, kHandleLen);
        keepDrawingName(dwg.tdwg[phys], l.dwg);
    }
    return true;
}

/// 1-2. The next line, and its CAD references kept by the line's row in the table (as the
/// error files look them up).
LineStep read_next_line(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    ReadState& s = lp.s;
    ++s.L;
    lp.rc.ttrWork.readIndex = s.L;
    if (s.L > kReadIndexMax) {
        fatalmsg1(ctx, cp866(" EKVOTTR_M: Переполнение массива tDWG(tDWGs)!"));
        errout(ctx, "E999");
    }
    const int st = lp.rows->next();
    if (st == 1) return LineStep::end_read;
    // The CAD references are kept by the line's row in the file (the row the coded messages and
    // the error files name), not by its count within the section, which names another line of
    // the file once the root lines or an earlier section come before it.
    const long phys = s.S + s.L;
    if (st != 0 || !decode_line(lp, w, phys)) {
        report_unreadable(ctx);
        return LineStep::end_read;
    }
    w.phys = phys;
    w.row = static_cast<std::int16_t>(w.phys);
    return LineStep::go_on;
}

/// 3. Runout base kept for the output files.
void keep_runout_base(TtrLoop& lp, const TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    const long L = lp.s.L;
    if (L > kTtrListMax) return;
    std::string& base = ctx.bien.arrbr[L];
    // A kept base has four bytes (its first line's, cut to four), compared in one word; a row
    // not written yet holds its initial text.
    bool blank = false;
    if (base.size() == 4) {
        std::uint32_t word;
        std::memcpy(&word, base.data(), sizeof word);
        blank = word == 0x20202020u;
    } else {
        blank = blank_text(base);
    }
    if (blank) {
        // The base as "%4d" writes it (right-aligned in four, longer numbers whole), cut to four.
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(w.l.br)).ptr;
        const std::size_t n = static_cast<std::size_t>(end - digits);
        char field[12] = {' ', ' ', ' ', ' '};
        const std::size_t pad = n < 4 ? 4 - n : 0;
        std::copy(digits, end, field + pad);
        assign_fit(base, std::string_view(field, pad + n), 4);
        assign_fit(ctx.bien.arrsbnom[L], w.sbnom, 10);
    }
}

/// 4. Operation notation: a blank one repeats the previous; an operation-id line is passed over.
[[gnu::always_inline]] inline LineStep take_operation_notation(TtrLoop& lp, TtrLineWork& w)
{
    // A blank notation takes the last one given (held by the read state until the next is).
    if (blank_text(w.rnop))
        w.rnop = lp.s.prevRnop;
    else
        copy_text(lp.s.prevRnop, w.rnop);
    w.operation = &lp.operation.get(w.rnop, 0, [&w] {
        TtrLoop::Operation o;  // from nop 0, control 0, subnop -77
        o.heatTreatment = isittooperationid(w.rnop);
        o.ok = decodnop(w.rnop, o.nop, o.control, o.subnop);
        return o;
    });
    if (w.operation->heatTreatment) return LineStep::next_line;
    return LineStep::go_on;
}

/// 5. Surfaces against the current direction; a line of another direction (with a prefixed
/// direction or runout mode) is passed over and not counted as a row.
[[gnu::always_inline]] inline LineStep check_surface_directions(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    const TtrLine& l = w.l;
    const std::int16_t row = w.row;
    std::optional<std::int16_t> dirNR, dirKR;
    bool skipLine = false;
    auto alien = [&](std::int16_t surf) {
        return isit_alien_dir_for_prefixed_dir_and_bien_mode(ctx.tvl, lp.directions.dir(surf));
    };
    if (l.nr == 0) {
        errout(ctx, "T441", {C(1, operationText(lp, w))}, row, 4);
    } else if ((dirNR = lp.directions.of(l.nr)); !dirNR) {
        if (alien(l.nr))
            skipLine = true;
        else
            errout(ctx, "T442", {I(1, l.nr), C(2, operationText(lp, w))}, row, 4);
    }
    if (!skipLine && l.kr != 0) {
        dirKR = lp.directions.of(l.kr);
        w.krKnown = true;
        w.krLooked = l.kr;
        w.krDirection = dirKR ? *dirKR : kNoDirectionOfSurface;
        if (!dirKR) {
            if (alien(l.kr))
                skipLine = true;
            else if (!isblankoperation(w.rnop))
                errout(ctx, "T443", {I(1, l.kr), C(2, operationText(lp, w))}, row, 5);
            else
                errout(ctx, "T445", {I(1, l.kr)}, row, 5);
        } else {
            lp.rc.ttrWork.dirKR = *dirKR;
            if (dirNR && *dirNR != *dirKR)
                errout(ctx, "T444", {I(1, l.nr), I(2, l.kr), C(3, operationText(lp, w))}, row, 4);
        }
    }
    if (skipLine) {
        --lp.s.L;
        ++lp.s.S;
        return LineStep::next_line;
    }
    return LineStep::go_on;
}

/// correct_coating(c, nr, kr), without its calls where the coating list is empty and the line is
/// no coating pair (is_techcoating 0): neither surface is found in the list then, so both stay as
/// they are. The list is the pre-read's; a read removes entries from it, but never adds any.
[[gnu::always_inline]] inline bool correctCoating(tvl_common& c, std::int16_t& nr, std::int16_t& kr)
{
    if (c.coatinglistsize <= 0 && kr != nr + 400 && nr != kr + 400) return false;
    return correct_coating(c, nr, kr);
}

/// 6-7. Quality notation and coating pairs.
void take_quality_and_coating(TtrLoop& lp, TtrLineWork& w)
{
    TtrLine& l = w.l;
    // The code page mending changes the letters 'A' and 'a' only: a notation without them is
    // left as it is, without the call (and without a copy of its own).
    bool letters = false;
    if (w.ckt4.size() == kQualityLen) {
        // The four bytes in one word: a byte is 'A' or 'a' where, with its 0x20 bit set, it
        // equals 'a' (a zero byte of the difference, found without a carry into the others).
        std::uint32_t word;
        std::memcpy(&word, w.ckt4.data(), sizeof word);
        const std::uint32_t x = (word | 0x20202020u) ^ 0x61616161u;
        letters = ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
    } else {
        for (const char c : w.ckt4) letters |= c == 'A' || c == 'a';
    }
    if (letters) {
        w.mendedQuality.assign(w.ckt4);
        normalizeoct_2a3a_codepage(w.mendedQuality);
        w.ckt4 = w.mendedQuality;
    }
    w.coating = false;
    if (!lp.runout) {
        correctCoating(lp.c, l.nr, l.kr);
    } else if (correctCoating(lp.c, l.nr, l.kr)) {
        l.br = l.nr;
        w.coating = true;
    } else {
        l.br = static_cast<std::int16_t>(l.br + add_coating_400(lp.c, l.br));
    }
}

/// 8-10. Operation number.
[[gnu::always_inline]] inline void decode_operation_number(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    com_dwg& dwg = lp.dwg;
    const TtrLine& l = w.l;
    if (dwg.norlithmode != 0 && w.phys <= kDwgTechLineMax) {
        dwg.nvxbase(w.phys, 1) = l.br;
        dwg.nvxbase(w.phys, 2) = l.nr;
        dwg.nvxbase(w.phys, 3) = l.kr;
    }
    const TtrLoop::Operation& op = *w.operation;
    w.nop = op.nop;
    w.control = op.control;
    w.subnop = op.subnop;
    const bool nopOk = op.ok;
    if (dwg.norlithmode != 0 && w.phys <= kDwgTechLineMax)
        dwg.nvxnop[w.phys] = (w.nop == 0 && lp.s.running != 0) ? lp.s.running : w.nop;
    if (!nopOk) errout(ctx, "T001", {C(1, w.rnop)}, w.row, 1);
    if (w.nop != 0 && w.nop < lp.s.running) errout(ctx, "T002", {C(1, w.rnop)}, w.row, 1);
}

/// 11. Direction of the line from its end surface.
void take_line_direction(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    com_ttr& t = lp.t;
    const TtrLine& l = w.l;
    w.lineDir = w.krKnown && w.krLooked == l.kr ? w.krDirection : lp.directions.dir(l.kr);
    if (w.lineDir != kNoDirectionOfSurface) {
        lp.s.lastDir = w.lineDir;
    } else if (lp.optim && l.kr == 0) {
        w.lineDir = lp.s.lastDir;
    } else {
        if (w.nop == 0) w.nop = lp.s.running;
        if (lp.runout && l.kr == 0 && t.it >= 1 && t.tk[t.it] >= 1)
            errout(ctx, "T143", {I(1, t.tk[t.it]), I(2, w.nop)}, w.row, 5);
        if (!lp.optim) errout(ctx, "W142");
        errout(ctx, "T142", {I(1, l.kr), I(2, w.nop)}, w.row, 5);
        errout(ctx, "E999");
    }
}

/// 12. Minimum allowance.
[[gnu::always_inline]] inline void take_min_allowance(TtrLoop& lp, TtrLineWork& w)
{
    const TtrLoop::Allowance& a = lp.allowance.get(w.rz.bytes, w.rz.pad, [&w] {
        TtrLoop::Allowance v;  // from 0 and 0
        v.ok = decod_z(w.rz.text(w.heldAllowance), v.z, v.w);
        return v;
    });
    w.z = a.z;
    w.w = a.w;
    if (!a.ok) errout(lp.ctx, "T004", {C(1, w.rz.text(w.heldAllowance))}, w.row, 11);
    if (lp.ctx.ekvottr.usegridzminvalue == 0 && w.z <= kGivenAllowance) {
        w.z = zvalueviausegridzminvalue(lp.rc, w.l.kr);
        w.w = 0.0f;
    }
}

/// 13-15. Free rows and the running operation number.
LineStep take_free_rows(TtrLoop& lp, TtrLineWork& w)
{
    const TtrLine& l = w.l;
    ReadState& s = lp.s;
    if (l.kr == 0) {
        if (w.nop > s.running) errout(lp.ctx, "T660", {I(1, w.nop)}, w.row, 5);
        if (!lp.optim) return LineStep::next_line;
    }
    if (s.running >= w.nop)
        w.nop = s.running;
    else
        s.running = w.nop;
    if (lp.optim && l.kr == 0) {
        if (lp.rc.ttrWork.freeRowsStopped) return LineStep::next_line;
        if (lp.g.ngt >= kFreeRowsStop) {
            lp.rc.ttrWork.freeRowsStopped = true;
            errout(lp.ctx, "W250", {I(1, lp.g.ngt - lp.t.it), I(2, lp.t.it)});
            return LineStep::next_line;
        }
    }
    return LineStep::go_on;
}

/// 16. Quality.
[[gnu::always_inline]] inline void decode_quality(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    com_ttr& t = lp.t;
    const TtrLine& l = w.l;
    std::int16_t profile = t.nl[t.it + 1];
    w.rkt = lineQuality(lp.rc, static_cast<std::int16_t>(t.it + 1), w.ckt4, l.rbo, l.rho, profile, &lp.quality);
    t.nl[t.it + 1] = profile;
    if (w.rkt == kDeviationsImplausible) {
        errout(ctx, "T213", {I(1, l.nr), I(2, l.kr), I(3, w.nop), ErrArg::R(4, l.rho), ErrArg::R(5, l.rbo)}, w.row, 8);
    } else if (w.rkt == kQualityNotDecoded) {
        const char* code = ctx.tvl.iso_oct == 2 ? "T391" : "T393";
        errout(ctx, code, {I(1, l.nr), I(2, l.kr), I(3, w.nop), C(4, fit(w.ckt4, 4))}, w.row, 10);
    } else if (w.rkt < 0 || w.rkt > 17) {
        fatalmsg2(ctx, cp866(" EKVOTTR_M: Ошибка расшифровки квалитета: "), w.ckt4);
        errout(ctx, "E999");
    }
}

/// 17. Classification: a control-card line goes to the control card; in runout mode a line
/// without base takes it from its coating pair (or is passed over); otherwise a line of another
/// direction is passed over.
LineStep classify_line(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    tvl_common& c = lp.c;
    TtrLine& l = w.l;
    if (w.control != 0) {
        if (ctx.tvl.control_card_switch != 0 && (ctx.tvl.prinbien == 0 || ctx.tvl.prinbien == 1)) {
            ControlLine cl;
            cl.nop = w.nop;
            cl.subnop = w.subnop;
            cl.base = l.br;
            cl.baseNominal = w.sbnom;
            cl.nr = l.nr;
            cl.kr = l.kr;
            cl.dir = w.lineDir;
            cl.nominal = w.snom.text(w.heldNominal);
            cl.bo = l.rbo;
            cl.ho = l.rho;
            cl.quality = w.ckt4;
            cl.rkt = w.rkt;
            cl.profile = lp.t.nl[lp.t.it + 1];
            cl.line = w.row;
            ekvokk(lp.rc, ctx.tvl.control_card_count, cl);
        }
        return LineStep::next_line;
    }
    if (lp.runout) {
        if (l.br == 0) {
            for (long i = 1; i <= c.il; ++i) {
                if (c.lk[i] == l.kr && c.vl[i] == 0) return LineStep::next_line;
                if (c.lk[i] == l.kr && l.kr >= kCoatingFirst && l.kr <= kCoatingLast) {
                    l.br = l.nr;
                    break;
                }
                if (c.lk[i] == l.kr + 400) {
                    l.br = w.coating ? l.nr : std::int16_t{0};
                    break;
                }
            }
        }
    } else {
        if (w.lineDir != lp.cur) return LineStep::next_line;
        if (c.zag_oper_number < 0) c.zag_oper_number = w.nop;
    }
    return LineStep::go_on;
}

/// 18-19. Counting; past the limit of the direction the read ends (with errors switched off the
/// direction keeps the dimensions that fit).
LineStep count_line(TtrLoop& lp, TtrLineWork& w)
{
    com_ttr& t = lp.t;
    if (!lp.optim) {
        t.it = static_cast<std::int16_t>(lp.s.J);
    } else {
        if (lp.g.ngt > kGraphRowsMax) errout(lp.ctx, "T167", {I(1, kGraphRowsMax)}, w.row, 0);
        lp.g.ngt = static_cast<std::int16_t>(lp.s.J);
        if (w.l.kr != 0) ++t.it;
    }
    const long limit = lp.runout ? kRunoutDimensionsMax : kDimensionsMax;
    if (t.it > limit) {
        if (lp.runout)
            errout(lp.ctx, "T157", {I(1, kRunoutDimensionsMax)}, w.row, 0);
        else
            errout(lp.ctx, "T158", {I(1, lp.cur), I(2, kDimensionsMax)}, w.row, 0);
        t.it = static_cast<std::int16_t>(limit);
        return LineStep::end_read;
    }
    return LineStep::go_on;
}

/// 20-21. Surface checks.
void check_line_surfaces(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    TtrLine& l = w.l;
    const std::int16_t nop = w.nop, row = w.row;
    if (l.nr == 0) errout(ctx, "T661", {I(1, nop)}, row, 4);
    if (lp.runout) {
        if (l.kr == l.br) errout(ctx, "T658", {I(1, nop), I(2, l.br), I(3, l.kr)}, row, 2);
        if (isit_prefixed_dir_mode(ctx.tvl) && l.br != 0 && lp.directions.dir(l.br) != ctx.tvl.nomdir_single) {
            if (nop == (lp.dwg.norlithmode != 0 ? lp.dwg.nvxnop[1] : std::int16_t{0}))
                errout(ctx, "WZ01", {I(1, l.br), I(2, l.kr), I(3, ctx.tvl.nomdir_single)}, row, 2);
            else
                errout(ctx, "WT01", {I(1, l.br), I(2, l.kr), I(3, ctx.tvl.nomdir_single), I(4, nop)}, row, 2);
            l.br = 0;
        }
    } else if (l.nr == l.kr) {
        errout(ctx, "T659", {I(1, nop), I(2, l.nr), I(3, l.kr)}, row, 5);
    }
}

/// 22-23. Runout and nominal notations.
[[gnu::always_inline]] inline void decode_notations(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    const TtrLine& l = w.l;
    w.coefficient = 1.0f;
    w.runoutValue = 0.0f;
    w.nominal = 0.0f;
    w.star = false;
    if (lp.runout) {
        w.clearedBaseNominal.assign(w.sbnom);
        w.star = isstar_clear(w.clearedBaseNominal);
        w.sbnom = w.clearedBaseNominal;
        if (!decodnombien(w.sbnom, w.runoutValue) || w.runoutValue > kRunoutMax)
            errout(ctx, "T202", {C(1, w.sbnom), I(2, l.br), I(3, l.kr), I(4, w.nop)}, w.row, 3);
        if (is_blank(w.sbnom)) w.star = false;
    }
    if (!lp.runout || w.rkt == 0) {
        const TtrLoop::Nominal& nom = lp.nominal.get(w.snom.bytes, static_cast<int>(w.snom.pad), [&w] {
            TtrLoop::Nominal v;  // from coefficient 1 and nominal 0
            v.ok = decodnom(w.snom.text(w.heldNominal), v.coefficient, v.nominal);
            return v;
        });
        w.coefficient = nom.coefficient;
        w.nominal = nom.nominal;
        if (!nom.ok)
            errout(ctx, "T201", {C(1, w.snom.text(w.heldNominal)), I(2, l.nr), I(3, l.kr), I(4, w.nop)}, w.row, 7);
        w.nominal = std::fabs(w.nominal);
    }
    w.it = lp.t.it;
}

/// 24. Rows of the graph of possible technological dimensions.
[[gnu::always_inline]] inline void fill_graph_row(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    com_ttr& t = lp.t;
    com_tmr& g = lp.g;
    const TtrLine& l = w.l;
    const long it = w.it;
    if (l.kr != 0) {
        t.nop[it] = w.nop;
        t.subnop[it] = w.subnop;
        t.tk[it] = l.kr;
        t.z[it] = zvalueviazcheme(lp.rc, w.z, w.coefficient);
        t.wz[it] = zvalueviazcheme(lp.rc, w.w, w.coefficient);
        t.ttr[it] = w.row;
        if (it <= kTtrNominalMax) t.nomhard[it] = w.nominal;
        lp.s.lastRealNr = l.nr;
    }
    if (it >= 1) {
        const float hard = it <= kTtrNominalMax ? t.nomhard[it] : 0.0f;
        if ((w.nominal > 0.0f || hard > 0.0f) && t.ttr[it] < w.row) {
            std::int16_t surf = l.nr;
            if (hard > 0.0f) {
                t.nomhard[it] = 0.0f;
                surf = lp.s.lastRealNr;
            }
            errout(ctx, "W010", {I(1, surf), I(2, t.tk[it]), I(3, w.nop)});
        }
    }
    const long J = lp.s.J;
    g.gnop[J] = w.nop;
    g.gth[J] = l.nr;
    g.gtk[J] = static_cast<std::int16_t>(it);
    g.gboz[J] = l.rbo;
    g.ghoz[J] = l.rho;
    g.gkt[J] = w.rkt;
    g.gttr[J] = w.row;
    g.gtcoff[J] = w.coefficient;
    if (it >= 1) {
        copy_text(ctx.qualities.cktarropt[J], ctx.qualities.cktarr[it]);
        ctx.qualities.nlopt[J] = t.nl[it];
    }
}

/// 25, runout mode: the runout value and its base; a blank's line adds its surfaces to the
/// existing bases, an operation's line takes the remembered or generated base.
void store_runout_line(TtrLoop& lp, TtrLineWork& w)
{
    RunContext& ctx = lp.ctx;
    com_ttr& t = lp.t;
    tvl_preread& pr = lp.pr;
    ReadState& s = lp.s;
    TtrLine& l = w.l;
    const long it = w.it;
    const std::int16_t row = w.row;
    t.boz[it] = w.runoutValue;
    t.hoz[it] = w.star ? kStarRunout : 0.0f;
    if (t.nop[it] == t.nop[1]) {
        if (t.boz[it] <= kGivenRunout) {
            if (pr.bien.bien_zag_mode != 0)
                t.boz[it] = -pr.bien.bien_zag_value;
            else if (t.kt[it] == 0)
                t.kt[it] = ctx.tvl.freedop_zag_quality;
        }
        if (it <= kDrawingGraphMax) t.kh1[it] = l.nr;
        if (l.br != 0) bientest(ctx, "T047", l.br, l.br, l.kr, t.nop[it], row, 2);
        bientest(ctx, "T048", l.kr, l.br, l.kr, t.nop[it], row, 5);
        add_existbases(ctx, pr, l.nr, "EKVOTTR-ZAG");
        add_existbases(ctx, pr, l.kr, "EKVOTTR-ZAG");
        if (l.br != 0) add_existbases(ctx, pr, l.br, "EKVOTTR-ZAG-BAZ");
        t.th[it] = l.br;
        return;
    }
    if (l.br != 0) {
        add_existbases(ctx, pr, l.br, "EKVOTTR-OPER-BAZ");
        if (it >= 2 && t.nop[it] != t.nop[it - 1]) {
            s.rememberedBase = l.br;
            s.rememberedOp = t.nop[it];
        }
    } else if (t.nop[it] == s.rememberedOp && s.rememberedBase > 0) {
        l.br = s.rememberedBase;
    } else if (pr.bien.autogenerbienbase == 1) {
        l.br = getbienbase_from_bienbaselist_and_existsurfs(ctx, pr, l.nr, l.kr, "EKVOTTR-ZAG");
    } else {
        errout(ctx, "TB00", {I(1, t.nop[it])}, row, 2);
    }
    if (l.kr == l.br) {
        errout(ctx, "W658", {I(1, w.nop), I(2, l.br)}, row, 2);
        errout(ctx, "T658", {I(1, t.nop[it]), I(2, l.br), I(3, l.kr)}, row, 2);
    }
    t.th[it] = l.br;
    s.rememberedBase = l.br;
    if (l.br == 0) errout(ctx, "T662", {I(1, t.nop[it])}, row, 2);
    bientest(ctx, "T049", l.br, l.br, l.kr, t.nop[it], row, 2);
    bientest(ctx, "T050", l.kr, l.br, l.kr, t.nop[it], row, 5);
}

/// 25. Store the line as a technological dimension.
void store_line(TtrLoop& lp, TtrLineWork& w)
{
    com_ttr& t = lp.t;
    const TtrLine& l = w.l;
    const long it = w.it;
    t.nop[it] = w.nop;
    t.subnop[it] = w.subnop;
    t.tk[it] = l.kr;
    t.th[it] = l.nr;
    t.z[it] = zvalueviazcheme(lp.rc, w.z, w.coefficient);
    t.wz[it] = zvalueviazcheme(lp.rc, w.w, w.coefficient);
    t.kt[it] = w.rkt;
    t.ttr[it] = w.row;
    t.tcoff[it] = w.coefficient;
    if (!lp.runout) {
        if (it <= kTtrNominalMax) t.nomhard[it] = w.nominal;
        t.boz[it] = l.rbo;
        t.hoz[it] = l.rho;
    } else {
        store_runout_line(lp, w);
    }
}

/// Steps 1 to 25 of one line.
LineStep read_one_line(TtrLoop& lp)
{
    TtrLineWork& w = lp.work;
    w.start();
    LineStep next = read_next_line(lp, w);
    if (next != LineStep::go_on) return next;
    keep_runout_base(lp, w);
    if ((next = take_operation_notation(lp, w)) != LineStep::go_on) return next;
    if ((next = check_surface_directions(lp, w)) != LineStep::go_on) return next;
    take_quality_and_coating(lp, w);
    decode_operation_number(lp, w);
    take_line_direction(lp, w);
    take_min_allowance(lp, w);
    if ((next = take_free_rows(lp, w)) != LineStep::go_on) return next;
    decode_quality(lp, w);
    if ((next = classify_line(lp, w)) != LineStep::go_on) return next;
    if ((next = count_line(lp, w)) != LineStep::go_on) return next;
    check_line_surfaces(lp, w);
    decode_notations(lp, w);
    if (lp.optim) fill_graph_row(lp, w);
    if (!lp.optim || w.l.kr != 0) store_line(lp, w);
    // 26. Next line.
    if (w.it >= 1 && w.it <= kTtrNominalMax) lp.ctx.ekvottr.ttrline[w.it] = w.row;
    ++lp.s.J;
    return LineStep::go_on;
}

}  // namespace

void ekvottr_read_lines(ReaderContext& rc)
{
    RunContext& ctx = rc.run;
    TtrLoop lp{rc,
               ctx,
               ctx.common,
               ctx.ttr,
               ctx.dwg,
               rc.sc.tmr,
               rc.pr,
               runoutSetting(ctx),
               optimisationSetting(ctx),
               ctx.tvl.direction,
               {},
               {},
               {},
               {},
               {},
               {},
               {},
               {}};
    start_read(lp);

    table_lines* table = read_table(ctx, ttrName(ctx), kUnitTtr);
    if (table == nullptr) {
        report_unreadable(ctx);
        return;
    }
    const std::string layout = fout(ctx.formats, 13, 45);
    TableRows rows(*table, layout, kTtrShape);
    lp.rows = &rows;
    lp.cadInPlace = readsCadReferencesInPlace(layout);
    // The rows the reads before left (see ttr_cad_rows): only of the run's input table, read in place.
    ttr_cad_rows& held = rc.ttrWork.cadRows;
    const void* const keepable = lp.cadInPlace && table == &ctx.inputs.ttr ? table : nullptr;
    if (keepable == nullptr || held.table != keepable || held.layout != layout) {
        held.table = keepable;
        held.layout = layout;
        held.rows = 0;
    }
    lp.blankOp = fit("\"" + cp866("Заг.") + "\"", 10);
    // The texts the lines write row by row (the CAD references of a row, the runout base and
    // nominal of a line) are made at once up to the table's last line: one making of the rows
    // there, not one at each line's first write. Reaching a row only makes the rows up to it
    // (each from the array's initial value, which is what a row not written yet holds).
    const long lines = static_cast<long>(table->lines.size());
    if (lines >= 1) {
        const long lastRow = std::min(lines, kDwgTechLineMax);
        (void)lp.dwg.thandle[lastRow];
        (void)lp.dwg.ttag[lastRow];
        (void)lp.dwg.tdwg[lastRow];
        const long lastLine = std::min(lines, kTtrListMax);
        (void)ctx.bien.arrbr[lastLine];
        (void)ctx.bien.arrsbnom[lastLine];
    }
    while (lp.s.J <= kRowsMax) {
        if (read_one_line(lp) == LineStep::end_read) break;
    }
}

// ---- End of the read -------------------------------------------------------------------------

namespace {

/// The field line of a blank's runout for the dimension file.
std::string blankRunoutLine(const RunContext& ctx, long i)
{
    const com_ttr& t = ctx.ttr;
    auto pair = [](std::string_view key, const std::string& value) {
        return "(\"" + std::string(key) + "\" . " + value + ")";
    };
    const std::int16_t dtype = (t.th[i] != 0 && t.boz[i] > 0.0f) ? 7 : 77;
    const std::string nom(trim(rformat(t.boz[i], "F9.3", false, false)));
    const long line = i <= kTtrNominalMax ? ctx.ekvottr.ttrline[i] : t.ttr[i];
    return " (" + pair("NOP", std::to_string(t.nop[1])) + pair("DNAME", "\"b" + std::to_string(i) + "\"") +
           pair("DTYPE", std::to_string(dtype)) + pair("NR", std::to_string(t.th[i])) +
           pair("KR", std::to_string(t.tk[i])) + pair("DIR", "-11111") + pair("NOM", "\"" + nom + "\"") +
           pair("DWGNAME", "\"A'TIRVELO-Q\"") + pair("IDTTRRAW", std::to_string(line)) +
           pair("CMD", std::to_string(ctx.params.norlith_vx_cmd_set_by_gui)) + pair("MOD", "EKVOTTR") + ")";
}

/// A value as the listings write it: the field of the descriptor, blank for zero.
std::string field(float v, std::string_view descriptor) { return rformat(v, descriptor, false, true); }

/// One column of the listing: its descriptor, and the last value written with its text (the
/// values of a column mostly repeat from line to line; equal bits give equal text).
class ListingColumn {
public:
    explicit ListingColumn(std::string_view descriptor) : descriptor_(descriptor) {}
    const std::string& operator()(float v)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        if (!held_ || bits != bits_) {
            text_ = field(v, descriptor_);
            bits_ = bits;
            held_ = true;
        }
        return text_;
    }

private:
    std::string descriptor_;
    bool held_ = false;
    std::uint32_t bits_ = 0;
    std::string text_;
};

/// The technological dimensions of the direction with the control-card dimensions between
/// their lines.
void printInputData(ReaderContext& rc, bool plan)
{
    RunContext& ctx = rc.run;
    const com_ttr& t = ctx.ttr;
    const int u = ctx.filesys.uout;
    write_formatted(ctx, u, fout(ctx.formats, 2, plan ? 16 : 18), {});
    const std::string nomFormat = std::string(trimr(ctx.params.fmt_nomout));
    // The line formats, looked up at their first use (a missing format stops the run there) and
    // parsed then, once for the listing: the format table does not change while it is written.
    std::optional<FmtLayout> lineFormat, controlFormat;
    ListingColumn z("F7.2 "), wz("F7.2 "), nom(nomFormat), bo("F7.3 "), ho("F7.3 ");
    ListingColumn controlNom(nomFormat), controlBo("F7.3 "), controlHo("F7.3 ");
    // The texts of a line are the columns' own texts and two kept here (their buffers serve every
    // line); the values of a write point at them, and each is set before the write that uses it.
    const std::string controlBlank = blanks(10);
    std::string quality, kind, controlQuality;
    // The grade texts of the qualities, each made at its first line (they depend on the quality
    // and the quality system only, which does not change while the listing is written).
    std::array<std::optional<std::string>, 32> grades;
    std::string otherGrade;
    auto gradeOf = [&](std::int16_t kt) -> const std::string& {
        if (kt < 0 || kt >= static_cast<std::int16_t>(grades.size())) return otherGrade = cquell(ctx.tvl.iso_oct, kt);
        std::optional<std::string>& g = grades[static_cast<std::size_t>(kt)];
        if (!g) g = cquell(ctx.tvl.iso_oct, kt);
        return *g;
    };
    for (long i = 1; i <= t.it; ++i) {
        if (plan && t.nop[i] != t.nop[1]) break;
        bool erased = false;
        for (long e = 1; e <= rc.pr.cone_cat_erased_surfsize; ++e) erased |= rc.pr.cone_cat_erased_surf[e] == t.tk[i];
        if (erased) continue;
        // The quality: the field letters right-aligned in two, then the grade in two.
        if (t.kt[i] != 0) {
            const std::string_view letters = trimr(ctx.qualities.cktarr[i]);
            const std::size_t n = std::min<std::size_t>(2, letters.size());
            quality.assign(2 - n, ' ');
            quality.append(letters.substr(0, 2));
            const std::string& grade = gradeOf(t.kt[i]);
            quality.append(std::string_view(grade).substr(0, 2));
            if (grade.size() < 2) quality.append(2 - grade.size(), ' ');
        } else {
            quality.assign(4, ' ');
        }
        const float nomhard = i <= kTtrNominalMax ? t.nomhard[i] : 0.0f;
        if (!lineFormat) lineFormat.emplace(fout(ctx.formats, 2, 20));
        kind = dimtype(ctx, static_cast<int>(i));
        const std::array<FmtArg, 10> line = {
            std::int32_t{t.nop[i]}, std::int32_t{t.th[i]}, std::int32_t{t.tk[i]}, z(t.z[i]), wz(t.wz[i]), quality,
            nom(nomhard),           bo(t.boz[i]),          ho(t.hoz[i]),          kind};
        write_formatted(ctx, u, *lineFormat, std::span<const FmtArg>(line));
        std::int16_t first = 0, last = 0;
        const std::int16_t upper = i < t.it ? t.ttr[i + 1] : std::int16_t{10000};
        ekvokk_get_source_data(rc, ctx.common.currentdirection, t.ttr[i], upper, first, last);
        for (long k = first; k <= last; ++k) {
            const Tdim_kk& d = rc.kk.dimkkseq[k];
            if (d.DR_KK != ctx.tvl.direction) continue;
            const std::string_view q = trimr(d.CKT4_KK);
            if (!controlFormat) controlFormat.emplace(fout(ctx.formats, 2, 19));
            // The quality notation right-aligned in four (a longer one whole).
            controlQuality.assign(4 - std::min<std::size_t>(4, q.size()), ' ');
            controlQuality.append(q);
            const std::array<FmtArg, 9> control = {std::int32_t{d.NOP_KK}, std::int32_t{d.TH_KK}, std::int32_t{d.TK_KK},
                                                   controlBlank,           controlBlank,          controlQuality,
                                                   controlNom(d.NOM_KK),   controlBo(d.BO_KK),    controlHo(d.HO_KK)};
            write_formatted(ctx, u, *controlFormat, std::span<const FmtArg>(control));
        }
    }
}

}  // namespace

void ekvottr_after_ordering(ReaderContext& rc)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    const com_tmr& g = rc.sc.tmr;
    const bool runout = runoutSetting(ctx);
    const bool plan = planCommand(ctx);
    const std::int16_t dir = ctx.tvl.direction;

    // 8. The blank's runouts for the dimension file.
    if (runout) {
        c.zag_oper_via_bien = t.nop[1];
        c.arrzag_bienstrings_size = 0;
        for (long i = 1; i <= t.it && t.nop[i] == t.nop[1]; ++i) {
            if (c.arrzag_bienstrings_size >= save_bien_for_import::kZagBienMax) break;
            ++c.arrzag_bienstrings_size;
            ctx.bien.arrzag_bienstrings[c.arrzag_bienstrings_size] = fit(blankRunoutLine(ctx, i), 255);
        }
    }
    // 9. Tests.
    if (!plan) tktest1(ctx);
    tktest2(ctx);
    ztest(ctx, &g);
    // 10. Dimensional balance: technological dimensions = drawing dimensions + allowances.
    if (runout) {
        if (t.iz > kRunoutAllowancesMax) errout(ctx, "T164", {I(1, t.iz), I(2, kRunoutAllowancesMax)});
        if (t.iz + c.ik != t.it) errout(ctx, "T156", {I(1, c.ik), I(2, t.iz), I(3, t.it)});
        rc.pr.detailsurfitsize = 1;
        rc.pr.detailsurfit_surf.fill(kNoSurface);
        rc.pr.existbases.fill(0);
        rc.pr.existbasessize = 0;
    } else if (!plan) {
        if (t.iz > kAllowancesMax) errout(ctx, "T165", {I(1, dir), I(2, kAllowancesMax)});
        if (t.iz + c.ik != t.it) errout(ctx, "T159", {I(1, c.ik), I(2, t.iz), I(3, t.it)});
    }
    // 11-12. Input data.
    if (ctx.tvl.prindan != 0 && !runout) printInputData(rc, plan);
}

void ekvottr_end(ReaderContext& rc)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    const com_tmr& g = rc.sc.tmr;
    const bool runout = runoutSetting(ctx);
    const bool plan = planCommand(ctx);
    const std::int16_t dir = ctx.tvl.direction;

    // 2-3. Empty file, empty direction.
    if (rc.ttrWork.readIndex <= 1) {
        if (ctx.params.norlith_vx_cmd == kCommandStagePlan) errout(ctx, "T215");
        errout(ctx, "T214");
    }
    if (t.it <= 0) {
        if (!plan) errout(ctx, "W216", {I(1, dir)});
        ctx.tvl.direction = kEmptyDirection;
        return;
    }
    // 4. Everything in the first operation.
    if (t.nop[t.it] == t.nop[1] && !plan) {
        if (ctx.bin.CNTRL_K_ALL == 0) errout(ctx, "W215", {I(1, dir)});
        if (t.nop[1] != 0) {
            if (rc.ttrWork.dirKR > 2)
                errout(ctx, "W217", {I(1, dir)});
            else
                ctx.ekvottr.w217_w004 = 1;
        }
    }
    // 5. The optimisation has a choice to make.
    if (optimisationSetting(ctx) && g.ngt > t.it) {
        if (rc.ttrWork.freeRowsStopped && g.ngt > kGraphRowsChoice) errout(ctx, "T251", {I(1, kGraphRowsChoice)});
        optgk(rc.sc);
        if (!plan) tktest1(ctx);
        tktest2(ctx);
    } else {
        // 6-7. Ordering.
        if (optimisationSetting(ctx)) ctx.tvl.optimization_work = 0;
        if (runout) testbb(ctx);
        // The qualities keep the order of the file: the ordering moves the other lists only.
        for (long i = 1; i <= kTtrListMax; ++i) ctx.ekvottr.kt_save[i] = t.kt[i];
        sortth(rc.sc);
        for (long i = 1; i <= kTtrListMax; ++i) t.kt[i] = ctx.ekvottr.kt_save[i];

        ekvottr_after_ordering(rc);
    }
    if (ctx.tvl.control_card_count >= 1) test1kk(ctx);
    restore_coating(c);
}

void ekvottr(ReaderContext& rc)
{
    ekvottr_read_lines(rc);
    ekvottr_end(rc);
}

}  // namespace core
