// core/input/table_rows.h: the table readers' lines and fields, from the run's tables.
//
// A reader asks for a table by its file name and walks its lines as it would walk the file
// (the same lines but for their trailing blanks, then the same end statuses), reading each line
// with its own layout and targets: the fields come from the decoding the run keeps for that
// layout, which each line gets once (see core/base/input_tables.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/input_tables.h"

namespace core {

struct RunContext;

/// Kinds of the fields of a whole drawing-table line (the layout (13, 7)): KH, KK, kind, DIR,
/// nominal, BO, HO, CAD handle, tag, drawing.
inline constexpr std::array<FmtTarget::Kind, 10> kTkrShape = {
    FmtTarget::Kind::i16, FmtTarget::Kind::i16, FmtTarget::Kind::text, FmtTarget::Kind::i16,  FmtTarget::Kind::text,
    FmtTarget::Kind::r32, FmtTarget::Kind::r32, FmtTarget::Kind::text, FmtTarget::Kind::text, FmtTarget::Kind::text};
/// Kinds of the fields of a whole technology-table line (the layout (13, 45)): operation, BR,
/// base nominal, NR, KR, DIR, nominal, BO, HO, quality, allowance, CAD handle, tag, drawing.
inline constexpr std::array<FmtTarget::Kind, 14> kTtrShape = {
    FmtTarget::Kind::text, FmtTarget::Kind::i16,  FmtTarget::Kind::text, FmtTarget::Kind::i16, FmtTarget::Kind::i16,
    FmtTarget::Kind::i16,  FmtTarget::Kind::text, FmtTarget::Kind::r32,  FmtTarget::Kind::r32, FmtTarget::Kind::text,
    FmtTarget::Kind::text, FmtTarget::Kind::text, FmtTarget::Kind::text, FmtTarget::Kind::text};

/// memset(out, ' ', n) for the few blanks after a short field, without a call for up to 16
/// (two overlapping stores of a word, or of a few bytes: a loop would be made a memset call).
[[gnu::always_inline]] inline void pad_blanks(char* out, std::size_t n)
{
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    if (n >= 8 && n <= 16) {
        std::memcpy(out, &kBlanks, 8);
        std::memcpy(out + n - 8, &kBlanks, 8);
    } else if (n > 16) {
        std::memset(out, ' ', n);
    } else if (n >= 4) {
        std::memcpy(out, &kBlanks, 4);
        std::memcpy(out + n - 4, &kBlanks, 4);
    } else if (n > 0) {
        out[0] = ' ';
        out[n / 2] = ' ';
        out[n - 1] = ' ';
    }
}

/// s := `bytes` blank-padded to `len` (bytes no longer than len, not s's own text), as a read
/// gives a receiving text of length len; a text of that length already is written over in place.
[[gnu::always_inline]] inline void put_text(std::string& s, std::string_view bytes, std::size_t len)
{
    const std::size_t n = bytes.size();
    if (s.size() == len) {
        char* out = s.data();
        copy_short(out, bytes.data(), n);
        pad_blanks(out + n, len - n);
    } else if (n < len) {
        s.assign(len, ' ');
        copy_short(s.data(), bytes.data(), n);
    } else if (s.empty()) {
        s.append(bytes.data(), n);
    } else {
        s.assign(bytes.data(), n);
    }
}

/// The lines of the record file at `path` into `lines` (which holds none), as a stream of Units
/// opened for records gives them line by line (Units::read_line) but for their trailing blanks:
/// each without its line end and one CR before it, then without the blanks before that (every
/// reader of a table's lines reads a line as if blank-padded, so the blanks need no room of their
/// own); `status` what the read after the last line gives (1 the end, 2 a cut last line, which is
/// not given, or a read error), `after` what the read after that gives. The file is read straight
/// into the table's block, of `room` bytes to begin with (0: one more than the file's size, which
/// is only a hint: the lines are what reading gives, and the room grows as needed); each line is
/// moved down over the blanks and line ends before it as soon as its end is read, and the block is
/// cut to the lines at the end: one copy of the file in memory, no larger than its lines. False
/// when the file cannot be opened as Units::open opens it (a regular file only).
bool read_record_lines(const std::string& path, table_text& lines, int& status, int& after, std::size_t room = 0);

/// The table `name` of the work folder (no trailing blanks) for one read: an input table as the
/// run's first read of it gave it, any other as its file holds it now, with the lines and
/// statuses a read of it on `unit` gives (the unit is left closed). None when the file cannot be
/// opened; that is not kept, so the next read tries the file again.
table_lines* read_table(RunContext& ctx, std::string_view name, int unit);

/// One walk through the lines of a table, read with one layout.
class TableRows {
public:
    /// `shape`: the kinds of the fields of a whole line; the targets of every read begin with
    /// them (a read with other targets is served too, by reading the line on its own).
    TableRows(table_lines& table, std::string_view layout, std::span<const FmtTarget::Kind> shape);

    /// The next line, as Units::read_line gives the next line of the file: 0 a line, 1 the end
    /// of the file, 2 a read error.
    int next()
    {
        if (at_ < t_.lines.size() && ends_ == 0) {
            ++at_;
            return 0;
        }
        return ends_++ == 0 ? t_.end_status : t_.after_end_status;
    }
    /// The line `next` gave last, without its trailing blanks (before the first line and after the
    /// last: empty).
    std::string_view line() const;
    /// The number of lines given so far (the row of the current line in the file, from 1).
    std::size_t row() const { return at_; }

    /// What read_record(layout, line(), targets) gives, from the table's decoding.
    ReadStatus read(std::span<const FmtTarget> targets) { return read(targets, targets.size()); }
    ReadStatus read(std::initializer_list<FmtTarget> targets)
    {
        return read(std::span<const FmtTarget>(targets.begin(), targets.size()));
    }
    /// The status read(targets) gives, for a reader that takes only the first `written` targets:
    /// where the table's decoding serves the read, the others are not written (a line read on
    /// its own writes them all).
    ReadStatus read(std::span<const FmtTarget> targets, std::size_t written);
    ReadStatus read(std::initializer_list<FmtTarget> targets, std::size_t written)
    {
        return read(std::span<const FmtTarget>(targets.begin(), targets.size()), written);
    }

    /// The current line as a read of the walk's fields gives it, where the table's decoding
    /// reads it whole by its plan: the numbers as decoded, the texts at their places in the line
    /// (in a copy of it padded with blanks where it ends before its last text field, as a read
    /// takes it; the copy holds until the walk's next whole_line).
    class WholeLine {
    public:
        WholeLine(const decoded_number* numbers, const std::size_t* numberAt, const char* line, const field_plan* plan,
                  const std::size_t* widths)
            : numbers_(numbers), numberAt_(numberAt), line_(line), plan_(plan), widths_(widths)
        {
        }
        std::int16_t i16(std::size_t k) const { return static_cast<std::int16_t>(numbers_[numberAt_[k]].i()); }
        float r32(std::size_t k) const { return static_cast<float>(numbers_[numberAt_[k]].r()); }
        /// The bytes a receiving text of length `len` takes from text field k: the field's last
        /// `len` bytes, or the whole field (the receiver pads it with blanks to `len`).
        std::string_view text(std::size_t k, std::size_t len) const
        {
            const std::size_t w = widths_[k];
            const std::size_t skip = len < w ? w - len : 0;
            return std::string_view(line_ + plan_[k].pos + skip, w - skip);
        }

    private:
        const decoded_number* numbers_;
        const std::size_t* numberAt_;
        const char* line_;
        const field_plan* plan_;
        const std::size_t* widths_;
    };
    /// The current line whole (see WholeLine) for a reader whose targets are the first `fields`
    /// kinds of the walk's shape: read(targets) then gives each target what the line gives it
    /// here, and ReadStatus::ok. None otherwise (the reader reads with its targets).
    std::optional<WholeLine> whole_line(std::size_t fields)
    {
        // The conditions under which read() takes every target from the decoding and the line's
        // bytes at the plan's places (its "whole" case), for targets of the walk's own kinds.
        if (at_ == 0 || ends_ != 0 || !byField_ || fields > ownKinds_) return std::nullopt;
        const std::size_t row = at_ - 1;
        if (t_.decodings[store_].lines[row].state == decoded_line::State::not_yet) decode(row);
        const table_decoding& d = t_.decodings[store_];
        const std::string_view text = t_.lines[row];
        if (d.lines[row].state != decoded_line::State::ok || !planned_) return std::nullopt;
        const char* const bytes = text.size() >= wholeFrom_ ? text.data() : padded(text);
        return WholeLine(d.numbers.data() + row * d.number_stride, d.number_at.data(), bytes, d.plan.data(),
                         d.widths.data());
    }

    /// Receiving variables of a decoding read, one of each kind per field.
    struct Receiver {
        std::int16_t i16 = 0;
        std::int32_t i32 = 0;
        float r32 = 0.0f;
        double r64 = 0.0;
        std::string text;
    };

private:
    void decode(std::size_t row);
    void describeWalk();
    /// `line` padded with blanks to wholeFrom_, in paddedLine_.
    const char* padded(std::string_view line);

    table_lines& t_;
    std::size_t decoding_ = 0;  ///< index into t_.decodings: this walk's layout and kinds
    std::size_t store_ = 0;     ///< index into t_.decodings: the decoding that keeps the lines
    std::size_t at_ = 0;
    int ends_ = 0;  ///< reads given after the last line
    std::vector<Receiver> receivers_;
    std::vector<FmtTarget> decodeTargets_;  ///< into receivers_, texts at their fields' widths
    /// A line at least this long holds every text field of the plan whole (0: no plan). It
    /// follows from the plan of the decoding that keeps the lines, which never changes.
    std::size_t wholeFrom_ = 0;
    std::string paddedLine_;  ///< the last short line whole_line gave, padded (see there)
    /// Of this walk's decoding: whether it reads by field, its number of kinds; of the decoding
    /// that keeps the lines: whether it reads by a plan. A decoding's layout, kinds and plan are
    /// made with it and never change (a table read again changes its lines' decodings only).
    bool byField_ = false;
    std::size_t ownKinds_ = 0;
    bool planned_ = false;
};

}  // namespace core
