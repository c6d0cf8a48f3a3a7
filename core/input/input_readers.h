// core/input/input_readers.h: what the table readers of one direction work on.
//
// The drawing-table and technology-table readers fill the run's drawing and technology blocks
// and reach, besides them, the pre-read's surface lists, the blocks of the dimension-structure
// calculation (walk order, graph rows), the norm tables and the sketch items. Their own module
// data (running numbers kept for the whole run) lives here too. One per run.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/tdim_kk.h"

namespace core {

struct RunContext;
struct tvl_preread;
struct StructureContext;
struct finddbf_state;
struct contourdefs;

/// Module data of the drawing-table reader.
struct ekvotkr_vars {
    std::int32_t tmar = 0;  ///< running number of the dimension-file lines of the run
    /// Where each dimension's deviations came from (reading order), for the input-data print.
    FixedArray<std::string, 1, 100> ssource{"ssource", blanks(60)};
};

/// Module data of the control-card builder.
struct ekvokk_vars {
    std::int16_t prevnopk = -10000;
    std::int16_t tmar_via_operk = 0;
    FixedArray<Tdim_kk, 1, kControlDimMax> dimkkseq{"dimkkseq"};
};

/// Whether two texts hold the same bytes; the short texts of the table fields are compared
/// without a call.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a.data(), 8);
        std::memcpy(&a1, a.data() + n - 8, 8);
        std::memcpy(&b0, b.data(), 8);
        std::memcpy(&b1, b.data() + n - 8, 8);
        return a0 == b0 && a1 == b1;
    }
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    return std::memcmp(a.data(), b.data(), n) == 0;
}

/// Whether a text holds blanks only, as is_blank says; a short text of the table fields is
/// looked at in two words, without a call.
[[gnu::always_inline]] inline bool blank_text(std::string_view s)
{
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const std::size_t n = s.size();
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, s.data(), 8);
        std::memcpy(&b, s.data() + n - 8, 8);
        return a == kBlanks && b == kBlanks;
    }
    if (n < 8) {
        for (const char c : s)
            if (c != ' ') return false;
        return true;
    }
    return is_blank(s);
}

/// The last text a decoder of a table field was given (with a setting it depends on), and what
/// it gave. Consecutive lines of a table mostly repeat their operation, quality and allowance
/// texts. Only for decoders whose result depends on nothing but the text and the setting (each
/// caller starts the decoder's out-parameters from the same values at every call).
template <class Result>
class LastDecoded {
public:
    template <class Decode>
    const Result& get(std::string_view text, int setting, Decode decode)
    {
        if (!held_ || setting != setting_ || !same_text(text, text_)) {
            text_.assign(text);
            setting_ = setting;
            result_ = decode();
            held_ = true;
        }
        return result_;
    }

private:
    bool held_ = false;
    int setting_ = 0;
    std::string text_;
    Result result_{};
};

/// A quality notation as decodisooct_it decodes it.
struct QualityNotation {
    std::int16_t code = 0, kind = 0, value = 0;
};

/// The technology lines' CAD references (com_dwg's thandle, ttag, tdwg) that the reads of the
/// technology table have left in their rows: rows 1..`rows` hold those of the lines of the run's
/// table `table`, read with `layout` straight into the rows, so a later read of the same lines
/// (the next direction's) finds them there. What keeps it valid: only these reads write those
/// rows (each row the references of its line, the same at every read of the line), the table is
/// the run's input table, whose lines are its file's at the run's first read and never change
/// in the run, and a read of another table or with another layout starts it anew.
struct ttr_cad_rows {
    const void* table = nullptr;  ///< none: no rows are held
    std::string layout;
    long rows = 0;
};

/// Working state the technology reader leaves for the end of its read.
struct ekvottr_work {
    long readIndex = 0;  ///< L
    bool freeRowsStopped = false;
    std::int16_t dirKR = -7;               ///< direction of the end surface of the last line that had one
    LastDecoded<QualityNotation> quality;  ///< the last quality notation (by tolerance system)
    ttr_cad_rows cadRows;                  ///< kept from read to read (the others are a read's)
};

struct ReaderContext {
    RunContext& run;
    tvl_preread& pr;
    StructureContext& sc;
    finddbf_state& st;
    contourdefs& cd;
    ekvotkr_vars tkr;
    ekvokk_vars kk;
    ekvottr_work ttrWork;
};

}  // namespace core
