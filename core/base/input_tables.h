// core/base/input_tables.h: the work folder's tables as the run read them.
//
// The drawing table is read by the pre-read, the runout pass and twice by each direction; the
// technology table by the pre-read, the runout pass, each direction and the generated table's
// writer. The input tables ("TIRVELO.TKR", "TIRVELO.TTR": the core never writes them) are read
// from their files once, at the first step that reads them, and kept here with their lines'
// decodings, so that every later step takes the lines, the read statuses and the fields that
// reading the file again would give it. A table the run writes itself ("TIRVELO.TTP") is read
// from its file at every read; the decodings of its lines that did not change are kept.
// Filled and read through core/input/table_rows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/fout_m.h"

namespace core {

/// The number of one field of a decoded line: a real field's value, or an integer field's (every
/// 32-bit integer is exact in a double, so one value of eight bytes holds either kind). Not
/// cleared when made: a line's numbers are written by its decoding before they are read.
struct decoded_number {
    double value;

    static decoded_number of_int(std::int32_t v) { return {static_cast<double>(v)}; }
    /// The integer an integer field was decoded to.
    std::int32_t i() const { return static_cast<std::int32_t>(value); }
    /// The value a real field was decoded to.
    double r() const { return value; }
};

/// An allocator that leaves the elements a vector makes without a value uninitialised (room
/// written before it is read need not be cleared first, nor its pages touched by the clearing).
/// Not made of std::allocator: the library clears the elements of a vector with that allocator
/// without asking it.
template <class T>
struct uninitialised_allocator {
    using value_type = T;
    uninitialised_allocator() = default;
    template <class U>
    uninitialised_allocator(const uninitialised_allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const uninitialised_allocator<U>&) const noexcept
    {
        return true;
    }
};

/// One line decoded with one layout.
struct decoded_line {
    /// not_whole: a field could not be read, or the line does not fill every field: each
    /// reader then reads the line with its own targets.
    enum class State : std::uint8_t { not_yet, ok, not_whole };
    State state = State::not_yet;
};

/// Where one value of a layout of plain fields (Iw, Fw.d, Aw, nX) lies in a line, from 0.
struct field_plan {
    enum class Item : std::uint8_t { I, F, A };
    Item item = Item::A;
    std::size_t pos = 0;
    std::size_t width = 0;
    int decimals = 0;  ///< of an F field
};

/// A number field of a plan as its lines are decoded: the field's place, its kind, and for a
/// field of up to eight bytes the mask that keeps its bytes of the word read from its place.
struct number_plan {
    field_plan::Item item = field_plan::Item::I;
    FmtTarget::Kind kind = FmtTarget::Kind::i16;
    int decimals = 0;
    std::size_t pos = 0;
    std::size_t width = 0;
    std::uint64_t mask = 0;  ///< 0 for a field wider than eight bytes
};

/// `table_decoding::served_by` of a decoding that keeps its own lines.
inline constexpr std::size_t kOwnLines = static_cast<std::size_t>(-1);

/// The lines of a table decoded with one layout into fields of the given kinds.
///
/// A decoded line i keeps the number of field k at numbers[i * number_stride + number_at[k]]:
/// only the number fields take room there, one after the other. The texts of a decoding
/// by a plan are the line's own bytes at the plan's places; any other decoding keeps the bytes
/// of each text field, at its field's width, at texts[i * text_stride + text_at[k]]: every
/// line's fields have the same widths, so a decoding holds a few blocks, not a text and a vector
/// per line. What keeps the blocks valid: the lines never change once read, but for a table read
/// again, whose changed lines wait to be decoded anew (read_table).
struct table_decoding {
    std::string layout;                  ///< right-trimmed
    std::vector<FmtTarget::Kind> shape;  ///< kinds of the fields of a whole line, as asked for
    std::vector<FmtTarget::Kind> kinds;  ///< the leading kinds of `shape` one line of the layout fills
    std::vector<std::size_t> widths;     ///< width of each text field (0 for a number)
    bool by_field = false;               ///< every text field of the layout has its own width
    /// Where each field of `kinds` lies, when the layout holds plain fields only and the plan
    /// reads a probe line as the formatted reader does (empty: each line is decoded by it).
    std::vector<field_plan> plan;
    /// The fields of the plan that hold numbers, in order (the j-th keeps its number at j).
    std::vector<number_plan> numeric;
    /// A line at least this long holds eight bytes from the place of each number field of the
    /// plan that has a mask.
    std::size_t word_reach = 0;
    /// Another decoding of the same table whose plan begins with this one's fields (same kinds,
    /// places, widths and decimals): its lines serve this layout's reads, so a line is decoded
    /// once for both. kOwnLines when this decoding keeps its own lines.
    std::size_t served_by = kOwnLines;
    std::vector<std::size_t> text_at;    ///< offset of each text field in a line's texts
    std::size_t text_stride = 0;         ///< the bytes of a line's text fields
    std::vector<std::size_t> number_at;  ///< place of each number field among a line's numbers
    std::size_t number_stride = 0;       ///< the number fields of a line
    std::vector<decoded_line> lines;     ///< by line, from 0
    /// Of the lines decoded, by line; those of a line not decoded are undefined.
    std::vector<decoded_number, uninitialised_allocator<decoded_number>> numbers;
    std::string texts;
};

/// The bytes of a table's lines: one block of the C library's heap, no larger than they are. The
/// file is read into a block of its size and its lines are closed up in place (without their
/// trailing blanks, a technology table's lines keep little more than half of its bytes), then the
/// block is cut to them: the rest goes back to the heap, where a std::string would keep it.
class table_bytes {
public:
    table_bytes() = default;
    table_bytes(table_bytes&& o) noexcept : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)) {}
    table_bytes& operator=(table_bytes&& o) noexcept
    {
        if (this != &o) {
            std::free(p_);
            p_ = std::exchange(o.p_, nullptr);
            n_ = std::exchange(o.n_, 0);
        }
        return *this;
    }
    table_bytes(const table_bytes&) = delete;
    table_bytes& operator=(const table_bytes&) = delete;
    ~table_bytes() { std::free(p_); }

    const char* data() const { return p_; }
    std::size_t size() const { return n_; }
    /// Takes over `p` (a block of std::malloc, or none), whose first `n` bytes are the lines'.
    void take(char* p, std::size_t n)
    {
        std::free(p_);
        p_ = p;
        n_ = n;
    }

private:
    char* p_ = nullptr;
    std::size_t n_ = 0;
};

/// The lines of a table file, each without its line end and its trailing blanks, one after the
/// other in one text (a table is read without a text per line). Every reader of a line reads it
/// as if padded with blanks, as the formatted reader reads a record shorter than its layout.
struct table_text {
    table_bytes bytes;
    std::vector<std::size_t> ends;  ///< where each line ends in `bytes`

    std::size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes.data() + begin, ends[i] - begin);
    }
};

/// One table file as reading it gave it.
struct table_lines {
    std::string name;     ///< the file's name in the work folder
    bool filled = false;  ///< read (the file could be opened)
    table_text lines;     ///< the lines read
    /// The status of the first read after the last line, and the one every later read gives
    /// (1 end of the file, 2 a read error; a last line without its line end gives 2, then 1).
    int end_status = 1;
    int after_end_status = 1;
    std::vector<table_decoding> decodings;
};

/// The tables of the run.
struct input_tables {
    table_lines tkr;    ///< "TIRVELO.TKR", read once
    table_lines ttr;    ///< "TIRVELO.TTR", read once
    table_lines other;  ///< the last other table read ("TIRVELO.TTP"), read at every read
};

}  // namespace core
