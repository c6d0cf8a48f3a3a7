// core/base/ipsfort.h: the norm tables in dBASE format and their query engine.
//
// A table is read whole into memory on first use and kept in one of three slots (replaced in
// rotation); a query takes the first record whose key fields satisfy up to ten conditions and
// returns a run of consecutive fields as 32-bit reals. Failures are codes in the caller's error
// word plus a message fetched with geterrdbf(); the engine never writes to the report and never
// stops the run.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// Failure codes the engine puts into the error word `ios`. Stable: callers and messages use them.
enum DbfCode : std::int16_t {
    kDbfNotFound = 93,      ///< table file missing, or a key name not a field of the table
    kDbfBadRelation = 94,   ///< relation name not in the relation table
    kDbfBeyondLimits = 95,  ///< the table is beyond the reader's limits and is refused
    kDbfNoRecord = 96,      ///< no record satisfies all conditions
    kDbfTooManyResults = 97,
    kDbfBadFirstField = 98,
    kDbfBadKeyCount = 99,
};

/// Limits of one table. A table beyond them is refused (kDbfBeyondLimits), never misread.
inline constexpr int kDbfMaxFields = 128;
inline constexpr int kDbfMaxRecordLength = 400;
inline constexpr int kDbfMaxFieldLength = 254;
inline constexpr long kDbfMaxCells = 550;
inline constexpr int kDbfSlots = 3;
inline constexpr int kDbfMaxKeys = 10;
inline constexpr std::size_t kDbfFolderLength = 260;
inline constexpr std::size_t kDbfTableNameLength = 20;
inline constexpr std::size_t kDbfMessageLength = 132;

/// One 8-byte cell: a numeric field's value as a 64-bit real, or the first 8 bytes of a text
/// field (blank-padded). Conditions compare cells with values of the same form.
struct DbfCell {
    std::array<char, 8> bytes{};

    static DbfCell number(double v)
    {
        DbfCell c;
        std::memcpy(c.bytes.data(), &v, sizeof v);
        return c;
    }
    /// The text cut or blank-padded to 8 bytes (CP866 bytes, no conversion).
    static DbfCell text(std::string_view s);
    double asReal() const
    {
        double v;
        std::memcpy(&v, bytes.data(), sizeof v);
        return v;
    }
    friend bool operator==(const DbfCell&, const DbfCell&) = default;
};

/// One query condition: cell of field `name` <relation> `value`.
/// Relations: ".LT.", ".LE.", ".EQ.", ".GE.", ".GN." (greater than).
/// The texts are views: the condition lives no longer than the texts it names (the callers pass
/// literals).
struct DbfCondition {
    std::string_view name;      ///< field name, up to 8 characters (blank-padded)
    std::string_view relation;  ///< 4 characters
    DbfCell value;
};

/// One loaded table (exposed for tests and diagnostics).
struct DbfTable {
    std::string courtb;                      ///< table name as the caller gave it, 20 characters
    int colchm = 0;                          ///< field count
    std::int32_t numrcr = 0;                 ///< record count (the header's)
    std::vector<std::array<char, 8>> ncham;  ///< field names, NUL-padded as in the file
    std::vector<DbfCell> dannai;             ///< cells, row-major, records x fields

    /// Cell of record r and field f, both 1-based.
    const DbfCell& cell(long r, int f) const;
};

/// The module `ipsfort`: DBF folder, three table slots, the last failure message.
class Ipsfort {
public:
    /// Where a query that found no record writes its diagnostic line when debugging is on.
    using DebugSink = std::function<void(const std::string&)>;

    /// Sets the folder of the tables (a "/" is appended when missing). Called once at start.
    void initipsfort(std::string_view folder);

    /// The query. `table` is the file name within the folder; `first` (1-based) and `count`
    /// select the result fields; `results` receives `count` values and is written only when a
    /// record is found; conditions 1..nkeys of `conditions` are applied. A failure sets `ios`
    /// to its code and the message; `ios` is never cleared here.
    void choizi(std::int16_t& ios, std::string_view table, std::int32_t first, std::int32_t count,
                std::span<float> results, std::int32_t nkeys, std::span<const DbfCondition> conditions);

    /// The same query answered only from a table already loaded, with every result field in
    /// range and a record found: true with the results written; false, with nothing changed and
    /// no message, when the query is to be asked with `choizi`.
    bool choiziLoaded(std::string_view table, std::int32_t first, std::int32_t count, std::span<float> results,
                      std::int32_t nkeys, std::span<const DbfCondition> conditions);

    /// A query asked again and again with other values of its order conditions (the size rows:
    /// a key .EQ. a fixed value, "NOMMIN" .LT. v and "NOMMAX" .GE. v), prepared from one load of
    /// its table: the record it selects for every value, as a value index (see ValueIndex).
    struct Prepared {
        std::uint64_t load = 0;  ///< the load it was prepared from (0: none)
        std::size_t slot = 0;
        std::int32_t first = 1;   ///< the first result field
        std::int32_t fields = 0;  ///< the fields of the table
        /// ValueIndex::ends (the first `endCount`), then +infinity up to a power of two less one
        /// entries, so that the ends below a value are counted by halving in a fixed number of
        /// steps (no value record() looks up is below +infinity's padding or NaN).
        std::vector<double> ends;
        std::size_t endCount = 0;
        /// The cells of the load's table (DbfTable::dannai), and for each state of ValueIndex the
        /// offset there of the first result field of the record it selects (-1 none).
        const DbfCell* cells = nullptr;
        std::vector<std::int32_t> offsets;
    };
    /// Prepares the query from its table when the table is loaded and choizi would answer the
    /// query with every field and result in range, the order conditions all comparing with one
    /// value: true; otherwise false, `into` then answers nothing.
    bool prepare(std::string_view table, std::int32_t first, std::int32_t count, std::int32_t nkeys,
                 std::span<const DbfCondition> conditions, Prepared& into);
    /// The cells from the first result field on of the record the prepared query selects for the
    /// value v (what choizi gives with every order condition's value v), while the slot it was
    /// prepared from still holds that load of its table; null when it does not or no record is
    /// selected (choizi then answers, with its failure). The cells live until the slot's next load.
    /// What keeps a prepared query valid: it holds the load it was made from and answers only
    /// while the slot holds that load (a loaded table is never changed, nor are its cells moved).
    const DbfCell* record(const Prepared& p, double v) const
    {
        if (p.load == 0 || loads_[p.slot] != p.load || std::isnan(v)) return nullptr;
        // The ends below v (the padding never is), by halving over the padded ends; the state
        // of v as a value index has it (see ValueIndex).
        const double* e = p.ends.data();
        std::size_t below = 0;
        for (std::size_t step = (p.ends.size() + 1) / 2; step > 0; step /= 2)
            below += e[below + step - 1] < v ? step : 0;
        const std::size_t state = 2 * below + (below < p.endCount && e[below] == v ? 1 : 0);
        const std::int32_t at = p.offsets[state];
        return at < 0 ? nullptr : p.cells + at;
    }

    /// The message of the latest failure (132 bytes, CP866), then blanks it.
    std::string geterrdbf();
    /// Stores a message (cut or padded to 132 bytes).
    void seterrdbf(std::string_view text);

    /// Debug output of a query that found no record; off when no sink is set.
    void setDebug(DebugSink sink) { debug_ = std::move(sink); }

    /// Which load of the table its slot holds: a number no other load of any table gets, 0 when
    /// the table is in no slot. An answer remembered from a table stays that table's answer while
    /// this number stays the same (a loaded table is never changed).
    std::uint64_t loadOf(std::string_view table) const;
    /// The number of the latest load of any table (0 before the first): while it stays the
    /// same, no slot has taken another table, so every loadOf answer stays as it was.
    std::uint64_t lastLoad() const { return lastLoad_; }

    const std::string& folder() const { return folder_; }
    /// The slot filled last (0 before the first read), and a slot's table (1..3).
    int lastSlot() const { return lastSlot_; }
    const DbfTable& slot(int i) const;

private:
    /// The conditions of one query as the record scan takes them: field positions (1-based),
    /// relation codes and the conditions themselves (for their values).
    struct Query {
        std::int32_t nkeys = 0;
        /// Only the first nkeys of each are set and read.
        std::array<int, kDbfMaxKeys> indchm;
        std::array<int, kDbfMaxKeys> relat;
        /// The query's conditions, whose values the record scan compares with.
        const DbfCondition* conditions = nullptr;
    };
    /// An index of one slot's table for the record scan: for each field whether every cell is
    /// a number (no NaN), and the records whose cell is below the one before them, as bits. Over
    /// a run of records without such a fall in any field a query compares with .LT., .LE., .GE.
    /// or .GN., the records each of those conditions lets through are one stretch, found by
    /// halving; only that stretch is checked against every condition.
    struct RecordIndex {
        std::uint64_t load = 0;            ///< the load of the table it was built from (0: none)
        std::size_t words = 0;             ///< words of `falls` per field
        std::vector<char> ordered;         ///< by field (0-based): every cell a number
        std::vector<char> steady;          ///< by field: ordered, and no fall in it anywhere
        std::vector<std::uint64_t> falls;  ///< by field: bit r when cell r (0-based) < cell r-1
    };
    void buildIndex(std::size_t slot);
    /// The first record for every value of one shape of query: a query whose order conditions
    /// (.LT., .LE., .GE., .GN.) all compare with one value v, its .EQ. conditions and the fields
    /// fixed (the size rows: "NOMMIN" .LT. v, "NOMMAX" .GE. v). Of the records that pass the .EQ.
    /// conditions and hold numbers (no NaN) in the order fields, `ends` are the distinct cells of
    /// those fields in order. How each order condition falls depends only on how many ends lie
    /// below v and whether v is one of them: 2 x ends + 1 states, for each of which `first` holds
    /// the record the query selects (1-based, 0 none).
    struct ValueIndex {
        Query shape;                                ///< conditions = nullptr; only the shape
        std::array<DbfCell, kDbfMaxKeys> equals{};  ///< the values of the .EQ. conditions
        std::vector<double> ends;
        std::vector<std::int32_t> first;
    };
    /// The record the query selects through the slot's value indexes (built on first use), or -1
    /// when the query is not of their shape (its order conditions with different values, a NaN
    /// value or none).
    long byValue(std::size_t slot, const Query& q);
    /// The value index of the query's shape over the slot's table.
    ValueIndex valueIndex(std::size_t slot, const Query& q) const;
    /// The slot's value index of the query's shape, built on first use (the slot's record index
    /// must be that of its load).
    const ValueIndex& valueIndexOf(std::size_t slot, const Query& q);
    /// The value every order condition of the query compares with; null when they differ or
    /// there is none.
    static const DbfCell* sharedValue(const Query& q);
    /// The query of the first `nkeys` conditions for the callers that report nothing: false when
    /// the key count is out of range or a relation is not one of the table's.
    static bool quietQuery(std::int32_t nkeys, std::span<const DbfCondition> conditions, Query& q);

    bool rdbf(std::int16_t& ios, DbfTable& into, const std::string& tableName);
    void fail(std::int16_t& ios, std::int16_t code, std::string_view message);
    /// The slot (0-based) holding the table, or -1.
    int slotOf(std::string_view table) const;
    /// The record (1-based, 0 none) the query selects in the slot's table: the first that
    /// satisfies every condition, found through the slot's index.
    long selected(std::size_t slot, const Query& q);

    std::string folder_;
    std::array<DbfTable, kDbfSlots> slots_{};
    /// Per slot, the table's name without its trailing blanks (what a query's name is compared
    /// with), set with the slot's table.
    std::array<std::string, kDbfSlots> names_{};
    /// Per slot, the number of the load that filled it (see loadOf), and the last one given.
    std::array<std::uint64_t, kDbfSlots> loads_{};
    std::uint64_t lastLoad_ = 0;
    /// Per slot, the index of its table. What keeps it valid: it holds the load number of the
    /// table it was built from, and a query builds it again whenever the slot's load number
    /// differs (a loaded table is never changed; every load gets a new number).
    std::array<RecordIndex, kDbfSlots> index_{};
    /// Per slot, the value indexes of the query shapes asked of its table. What keeps them valid:
    /// they are dropped whenever the slot's record index is built again, that is for every new
    /// load of the slot (a loaded table is never changed).
    std::array<std::vector<ValueIndex>, kDbfSlots> valueIndex_{};
    /// The slot (0-based) a table was last found in, tried first.
    mutable std::size_t lastFound_ = 0;
    int lastSlot_ = 0;
    std::string errdbf_msg_ = std::string(kDbfMessageLength, ' ');
    DebugSink debug_;
};

/// Reads a whole table from the bytes of its file (the entry point of the fuzz target). False,
/// with `into` unchanged, for a table beyond the reader's limits or a header it cannot read.
bool dbf_from_bytes(std::string_view bytes, const std::string& tableName, DbfTable& into);

/// Converts the text of a numeric field of `length` bytes with `decimals` decimals as the
/// tables are read: digits accumulated in 32-bit reals, every other byte (blank, sign) passed
/// over, so the value is never negative. Exposed for tests.
double dbfNumber(std::string_view field, int decimals);

}  // namespace core
