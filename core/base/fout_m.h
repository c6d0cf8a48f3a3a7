// core/base/fout_m.h: the record-layout engine and the numbered formats of the core.
//
// A record layout is a Fortran-style format text such as "(1x, A, I4, 2(F8.3, 1x))":
// Iw, Iw.m, Fw.d, Ew.d, Dw.d, A, Aw, nX, literals in apostrophes or double quotes, repeat
// counts and groups, with reversion to the last top-level group when values remain.
// Numbered formats are such layouts kept in the file "EXTEKVO13.FMT" of the EXT folder and
// asked for by (level, number).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/base/fixed_array.h"

namespace core {

// ---- Output -------------------------------------------------------------------------------

/// One value of a formatted write: an integer, a real or a text.
using FmtValue = std::variant<std::int32_t, double, std::string>;

struct FmtOutput {
    bool ok = true;                    ///< false: the layout or a value did not fit the engine
    std::vector<std::string> records;  ///< the records written (no line ends)
    std::string error;                 ///< what went wrong, when not ok
};

/// One value of a formatted write that does not own its text: what FmtValue gives without
/// building a std::string for each text. The text must outlive the write.
struct FmtArg {
    enum class Kind : std::uint8_t { integer = 0, real = 1, text = 2 };  ///< as FmtValue's index()
    Kind kind = Kind::integer;
    std::int32_t i = 0;
    double r = 0.0;
    std::string_view text;

    FmtArg(std::int32_t v) : kind(Kind::integer), i(v) {}
    FmtArg(double v) : kind(Kind::real), r(v) {}
    FmtArg(std::string_view v) : kind(Kind::text), text(v) {}
    FmtArg(const char* v) : kind(Kind::text), text(v) {}
    FmtArg(const std::string& v) : kind(Kind::text), text(v) {}
};

/// The records of a formatted write kept in one text that a caller reuses: record i is
/// `text[begin(i), ends[i])`. clear() keeps the capacity, so writing record after record into
/// the same FmtRecords allocates only while its longest write grows.
struct FmtRecords {
    bool ok = true;
    std::string text;               ///< the records one after the other (no line ends)
    std::vector<std::size_t> ends;  ///< the end of each record in `text`
    std::string error;              ///< what went wrong, when not ok

    std::size_t size() const { return ends.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t b = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(b, ends[i] - b);
    }
    void clear()
    {
        ok = true;
        text.clear();
        ends.clear();
        error.clear();
    }
};

/// A layout parsed once, for a caller that writes or reads many records with it: a write or read
/// with it neither compares nor looks up the layout's text. It writes and reads what its text
/// does; copies share the parsed layout, which never changes.
class FmtLayout {
public:
    FmtLayout() : FmtLayout("()") {}
    explicit FmtLayout(std::string_view text);

private:
    friend struct FmtLayoutAccess;
    std::shared_ptr<const void> parsed_;     ///< the engine's parsed layout
    std::optional<std::string> own_record_;  ///< what the layout fout() gives for a pair not loaded writes
};

/// The bytes past a record that write_fixed_record may write over.
inline constexpr std::size_t kRecordSlack = 32;
/// The length of the one record of a layout of fixed columns with a value for every field: a
/// layout of literals, blanks, and A and I fields with widths, without a slash (what
/// write_fixed_record writes); 0 for any other layout.
std::size_t fixed_record_length(const FmtLayout& layout);
/// For a layout of fixed columns (fixed_record_length not 0): writes at `to` the record that
/// format_records_into writes for the values, when that is one record of its columns (at most
/// one value per field, each of its field's kind), and gives its length. `to` has room for
/// fixed_record_length bytes and kRecordSlack more, which may be written over. None for any
/// other write (`to` then written over too): format_records_into writes it.
std::optional<std::size_t> write_fixed_record(const FmtLayout& layout, std::span<const FmtArg> values, char* to);
std::optional<std::size_t> write_fixed_record(const FmtLayout& layout, std::span<const FmtValue> values, char* to);
/// The same record written over `out` (its capacity kept), which no value may view: true with
/// `out` the record; false, `out` then of no use, for any other write.
bool write_fixed_record(const FmtLayout& layout, std::span<const FmtArg> values, std::string& out);

/// Writes the values with the layout. Output stops at the first value descriptor for which no
/// value is left; when values remain at the end of the layout a new record begins and the
/// layout is taken again from its last top-level group (or from its start).
FmtOutput format_records(std::string_view layout, std::span<const FmtValue> values);
/// The same for a short list of values.
FmtOutput format_records(std::string_view layout, std::initializer_list<FmtValue> values);
/// The same records (and the same ok and error) into `out`, which is cleared first.
void format_records_into(std::string_view layout, std::span<const FmtValue> values, FmtRecords& out);
/// The same records for values that do not own their texts (no allocation per value).
void format_records_into(std::string_view layout, std::span<const FmtArg> values, FmtRecords& out);
/// The same with a layout parsed once.
void format_records_into(const FmtLayout& layout, std::span<const FmtValue> values, FmtRecords& out);
void format_records_into(const FmtLayout& layout, std::span<const FmtArg> values, FmtRecords& out);

/// The record the layout "(Fw.d)" writes for x, without a parsed layout (w 1..1320, d 0..100):
/// the report's single numbers.
std::string fixed_field(double x, int w, int d);
/// The same field appended to `out`.
void append_fixed_field(std::string& out, double x, int w, int d);
/// The same field written into `out`, cut at its size; returns the length of the whole field.
std::size_t fixed_field_to(std::span<char> out, double x, int w, int d);

/// A free-format record: one leading blank, texts as they are, numbers in their shortest form,
/// items separated by one blank (adjacent texts without a separator).
std::string free_record(std::span<const FmtValue> values);
std::string free_record(std::initializer_list<FmtValue> values);

// ---- Input --------------------------------------------------------------------------------

/// A receiving variable of a formatted read.
struct FmtTarget {
    enum class Kind { i16, i32, r32, r64, text };
    Kind kind;
    void* p;
    std::size_t len = 0;  ///< length of a receiving text
};
inline FmtTarget into(std::int16_t& v) { return {FmtTarget::Kind::i16, &v}; }
inline FmtTarget into(std::int32_t& v) { return {FmtTarget::Kind::i32, &v}; }
inline FmtTarget into(float& v) { return {FmtTarget::Kind::r32, &v}; }
inline FmtTarget into(double& v) { return {FmtTarget::Kind::r64, &v}; }
/// A receiving text of `len` bytes (the result is blank-padded to that length).
inline FmtTarget into(std::string& v, std::size_t len) { return {FmtTarget::Kind::text, &v, len}; }

/// Outcome of a read, as an I/O status: 0 read, -1 end of the records, positive a bad field.
enum class ReadStatus : int { ok = 0, end = -1, bad = 1 };

/// Reads one record with the layout. A record shorter than the layout reads as if padded with
/// blanks; a blank numeric field reads as 0. Reversion past the record gives ReadStatus::end.
ReadStatus read_record(std::string_view layout, std::string_view record, std::span<const FmtTarget> targets);
ReadStatus read_record(std::string_view layout, std::string_view record, std::initializer_list<FmtTarget> targets);
/// The same with a layout parsed once.
ReadStatus read_record(const FmtLayout& layout, std::string_view record, std::span<const FmtTarget> targets);
/// The width of each text field that a read of `targets` with the layout takes from one
/// record, in the order of the text targets (-1 for an A without a width, which takes the
/// target's length). The widths depend on the layout and the kinds of the targets, not on the
/// record. None when the layout is bad or one record does not fill every target. The targets
/// are written (with what a blank record gives).
std::optional<std::vector<int>> text_field_widths(std::string_view layout, std::span<const FmtTarget> targets);
/// Reads records taken one by one from `next_record` (false: no more records).
ReadStatus read_records(std::string_view layout, const std::function<bool(std::string&)>& next_record,
                        std::span<const FmtTarget> targets);
/// Free-format read: values separated by blanks or commas; an empty value between two commas
/// leaves its target unchanged. Fewer values than targets gives ReadStatus::end.
ReadStatus read_free(std::string_view text, std::span<const FmtTarget> targets);
ReadStatus read_free(std::string_view text, std::initializer_list<FmtTarget> targets);

// ---- Numbered formats ---------------------------------------------------------------------

inline constexpr long kMaxFormats = 200;
inline constexpr std::size_t kAllFmtMax = 31999;  ///< characters of all format texts
inline constexpr std::size_t kFoutLen = 1320;     ///< length of one format text
inline constexpr std::size_t kSfoutLen = 132;     ///< length of an `sfout` record
inline constexpr std::size_t kFmtLineLen = 254;   ///< a line of the formats file is cut here
inline constexpr int kFmtMaxErrors = 6;           ///< loading stops at this many errors

/// The loaded numbered formats (module data of `fout_m`).
struct fout_table {
    std::int16_t max_formats_loaded = 0;
    FixedArray<std::int16_t, 1, kMaxFormats> arr_level{"arr_level"};
    FixedArray<std::int16_t, 1, kMaxFormats> arr_format{"arr_format"};
    FixedArray<std::int16_t, 1, kMaxFormats> arr_beg{"arr_beg", -1};
    FixedArray<std::int16_t, 1, kMaxFormats> arr_end{"arr_end", -1};
    std::string all_fmt;         ///< the texts of all formats, one after the other
    std::string fmt_errror_msg;  ///< loader messages, each ended by CR (code 13)
    /// (level, number) packed by fout_key -> the first format with text of the pair, the one
    /// `fout` answers with. Built by the loader, which alone writes the arrays above; `fout`
    /// takes a hit only where the arrays still hold the pair with text, and looks through the
    /// arrays on a miss.
    std::unordered_map<std::uint32_t, std::int16_t> index;
    /// How many times the loader has filled the table: what keeps a caller's copies of its
    /// layouts valid (they are stale once this changes).
    std::uint32_t loads = 0;
    /// Called when a format is asked for that the table does not hold (a formats file cut
    /// short): the run sets it to stop with a coded message; unset, `fout` answers with the
    /// "FOUT ERROR" layout.
    std::function<void(std::int32_t level, std::int32_t number)> on_missing;
};

/// The key of a (level, number) pair in `fout_table::index`.
inline std::uint32_t fout_key(std::int32_t level, std::int32_t number)
{
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(level)) << 16) | static_cast<std::uint16_t>(number);
}

/// Loads the formats file: -1 when it cannot be read, else the number of errors (0 = good).
std::int16_t load_extekvo_fmt(fout_table& t, const std::string& file_name);
/// The same over the file's bytes (the entry point of the fuzz target).
std::int16_t load_extekvo_fmt_text(fout_table& t, std::string_view bytes);

/// How the layout `fout` answers for a pair not loaded begins; such a layout writes its own text.
inline constexpr std::string_view kFoutErrorPrefix = "(1x, FOUT ERROR: ";

/// The text of format (level, number), blank-padded to 1320; for a pair not loaded the layout
/// "(1x, FOUT ERROR: <level> : <number>)".
std::string fout(const fout_table& t, std::int32_t level, std::int32_t number);
/// The same text without its padding and without building it: a view into the table, valid
/// until the table is loaded again; for a pair not loaded, into this thread's copy of the
/// "FOUT ERROR" layout, valid until the next such answer. A write or read with it gives what
/// one with fout()'s text gives.
std::string_view fout_view(const fout_table& t, std::int32_t level, std::int32_t number);
/// One record formatted with fout(level, number) holding the text when given, else the
/// integer when given, else the real when given, else no value; text of 132.
std::string sfout(const fout_table& t, std::int32_t level, std::int32_t number,
                  std::optional<std::string_view> text = std::nullopt,
                  std::optional<std::int16_t> ivalue = std::nullopt, std::optional<float> rvalue = std::nullopt);

}  // namespace core
