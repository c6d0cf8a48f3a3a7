// core/base/ipsfort.cpp: reader of the dBASE norm tables and the query `choizi`.
#include "core/base/ipsfort.h"
#include "core/base/fixed_text.h"
#include "core/base/run_stop.h"
#include "core/base/tvl_filesys.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/base/codepage.h"
#include "core/base/fixed_array.h"

namespace core {

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kDescriptorBytes = 32;
/// Byte 12 of a field descriptor holds only the low byte of the field's position.
constexpr int kMaxFieldPosition = 255;

/// Relation names in table order; the code of a relation is its 1-based position.
constexpr std::array<std::string_view, 5> datrel = {".LT.", ".LE.", ".EQ.", ".GE.", ".GN."};
enum Relation { kLT = 1, kLE, kEQ, kGE, kGN };

std::string fitText(std::string_view s, std::size_t n)
{
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
}

/// `fortci`: the key name as 8 bytes with every blank turned into a NUL byte, as a word.
std::uint64_t fortci(std::string_view name)
{
    std::uint64_t v = 0;  // past the name: the blanks of its padding, as NUL bytes
    const std::size_t n = name.size();
    const char* p = name.data();
    if (n >= sizeof v) {
        std::memcpy(&v, p, sizeof v);
    } else if (n >= 4) {
        // Two four-byte words that overlap in the middle: the bytes they share are the same.
        std::uint32_t head, tail;
        std::memcpy(&head, p, sizeof head);
        std::memcpy(&tail, p + n - 4, sizeof tail);
        v = std::uint64_t{head} | std::uint64_t{tail} << (8 * (n - 4));
    } else if (n > 0) {
        auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
        v = byte(0) | byte(n / 2) | byte(n - 1);
    }
    // Each blank byte to zero: x has a zero byte where v has a blank; `nonZero` the top bit of
    // every other byte.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = v ^ kBlanks;
    const std::uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
    const std::uint64_t blank = (~nonZero & ~kLow7) >> 7;  // 1 in the low bit of each blank byte
    return v & ~(blank * 0xFF);
}

/// `index4`: 0 when the relation is not in the table. A relation shorter than four bytes is
/// padded with blanks, which no relation name holds.
int index4(std::string_view relation)
{
    if (relation.size() < 4) return 0;
    // The four bytes as one word against the names' words.
    auto word = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const std::uint32_t r = word(relation.data());
    for (std::size_t i = 0; i < datrel.size(); ++i) {
        if (r == word(datrel[i].data())) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::uint64_t bits8(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// `indnom`/`indexm`: the position (1-based) of the first field named as the key (the key's
/// blanks as NUL bytes, all 8 bytes compared); 0 when none is.
int fieldOf(const DbfTable& t, std::string_view name)
{
    const std::uint64_t k = fortci(name);
    for (int f = 0; f < t.colchm; ++f) {
        if (bits8(t.ncham[static_cast<std::size_t>(f)].data()) == k) return f + 1;
    }
    return 0;
}

/// The name a table is known by among the slots: the caller's name cut to 20 bytes, without
/// trailing blanks (the 20-byte names of the slots, blank-padded, compare equal exactly when
/// these do).
std::string_view slotName(std::string_view table) { return trimr(table.substr(0, kDbfTableNameLength)); }

/// `compare`: one condition, cell <relation> value.
bool compare(const DbfCell& cell, int relation, const DbfCell& value)
{
    const double c = cell.asReal();
    const double v = value.asReal();
    switch (relation) {
    case kLT: return c < v;
    case kLE: return c <= v;
    // Equal within the smallest normal real; for texts that means the same bytes (a byte
    // pattern that reads as NaN would otherwise never equal itself).
    case kEQ: return cell.bytes == value.bytes || std::fabs(c - v) <= DBL_MIN;
    case kGE: return c >= v;
    case kGN: return c > v;
    default: return false;
    }
}

[[noreturn]] void callerBug(const char* what)
{
    std::fprintf(stderr, "Run-time error: ipsfort: %s\n", what);
    std::fflush(stderr);
    stop_run(kExitBoundsCheck, std::string("ipsfort: ") + what);
}

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

DbfCell DbfCell::text(std::string_view s)
{
    DbfCell c;
    c.bytes.fill(' ');
    std::memcpy(c.bytes.data(), s.data(), std::min<std::size_t>(s.size(), 8));
    return c;
}

const DbfCell& DbfTable::cell(long r, int f) const
{
    if (r < 1 || r > numrcr) bounds_failure("dannai record", r, 1, numrcr);
    if (f < 1 || f > colchm) bounds_failure("dannai field", f, 1, colchm);
    return dannai.at(static_cast<std::size_t>((r - 1) * colchm + (f - 1)));
}

double dbfNumber(std::string_view field, int decimals)
{
    const int length = static_cast<int>(field.size());
    const int intLength = decimals > 0 ? length - decimals - 1 : length;
    auto digit = [&](int i) {
        const unsigned d = static_cast<unsigned char>(field[static_cast<std::size_t>(i)]) - unsigned{'0'};
        return d <= 9 ? static_cast<int>(d) : -1;
    };
    float whole = 0.0f;
    if (intLength <= 7) {
        // Below 10^7 each digit times its power of ten and each sum of them is a whole number
        // below 2^24, exact in a 32-bit real: the sum is the number of the digits, read from the
        // left as an integer (a byte that is no digit counts as 0).
        std::int32_t n = 0;
        for (int i = 0; i < intLength; ++i) n = n * 10 + std::max(digit(i), 0);
        whole = static_cast<float>(n);
    } else {
        float power = 1.0f;
        for (int i = intLength - 1; i >= 0; --i) {
            if (const int d = digit(i); d >= 0) whole += static_cast<float>(d) * power;
            power *= 10.0f;
        }
    }
    // The decimals follow the point, all inside the field (none when the point would lie
    // before its first byte).
    float fraction = 0.0f;
    if (decimals > 0 && intLength >= -1) {
        float scale = 1.0f;
        for (int k = 1; k <= decimals; ++k) {
            scale *= 10.0f;
            if (const int d = digit(intLength + k); d >= 0) fraction += static_cast<float>(d) / scale;
        }
    }
    const float sum = whole + fraction;
    return static_cast<double>(sum);
}

void Ipsfort::initipsfort(std::string_view folder)
{
    folder_ = std::string(trimr(folder.substr(0, kDbfFolderLength)));
    if (folder_.empty() || (folder_.back() != '/' && folder_.back() != '\\')) folder_ += '/';
}

const DbfTable& Ipsfort::slot(int i) const
{
    if (i < 1 || i > kDbfSlots) bounds_failure("dbf slot", i, 1, kDbfSlots);
    return slots_[static_cast<std::size_t>(i - 1)];
}

std::string Ipsfort::geterrdbf()
{
    std::string m = errdbf_msg_;
    errdbf_msg_.assign(kDbfMessageLength, ' ');
    return m;
}

void Ipsfort::seterrdbf(std::string_view text) { errdbf_msg_ = fitText(text, kDbfMessageLength); }

void Ipsfort::fail(std::int16_t& ios, std::int16_t code, std::string_view message)
{
    ios = code;
    seterrdbf(message);
}

bool Ipsfort::rdbf(std::int16_t& ios, DbfTable& into, const std::string& tableName)
{
    static const std::string kNoFile = cp866(" Не найден файл");
    static const std::string kRefused = cp866(" Таблица вне пределов чтения");
    const std::string name(trimr(tableName));
    const std::string path = folder_ + name;
    // The whole file at once, as large as it is (no stream and its buffer set up per table);
    // never a FIFO or a device.
    std::string data;
    if (!read_regular_file(path, data)) {
        fail(ios, kDbfNotFound, "DBF:" + path + kNoFile);
        return false;
    }
    DbfTable t;
    if (!dbf_from_bytes(data, tableName, t)) {
        fail(ios, kDbfBeyondLimits, "DBF:" + name + kRefused);
        return false;
    }
    into = std::move(t);
    return true;
}

bool dbf_from_bytes(std::string_view bytes, const std::string& tableName, DbfTable& into)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    auto refuse = [] { return false; };
    if (size < kHeaderBytes) return refuse();
    const std::uint32_t records = le32(&data[4]);
    const std::uint16_t headerLength = le16(&data[8]);
    const std::uint16_t recordLength = le16(&data[10]);
    const int fields = headerLength < 16 ? 0 : (headerLength - 16) / 32;
    // The reader skips exactly the terminator after the descriptors, so a header of any other
    // length would shift every record: refuse it rather than misread it.
    if (fields < 1 || fields > kDbfMaxFields ||
        headerLength != kDescriptorBytes * static_cast<std::size_t>(fields + 1) + 1)
        return refuse();
    if (recordLength < 2 || recordLength > kDbfMaxRecordLength) return refuse();
    if (static_cast<long long>(records) * fields > kDbfMaxCells) return refuse();
    if (size < headerLength) return refuse();

    struct Descriptor {
        char type;
        int position;
        int length;
        int decimals;
    };
    std::vector<Descriptor> desc(static_cast<std::size_t>(fields));
    DbfTable t;
    t.courtb = tableName;
    t.colchm = fields;
    t.numrcr = static_cast<std::int32_t>(records);
    t.ncham.resize(static_cast<std::size_t>(fields));
    int expected = 1;  // where the field lies when the fields follow each other
    for (int f = 0; f < fields; ++f) {
        const unsigned char* d = &data[kHeaderBytes + kDescriptorBytes * static_cast<std::size_t>(f)];
        std::memcpy(t.ncham[static_cast<std::size_t>(f)].data(), d, 8);
        Descriptor& x = desc[static_cast<std::size_t>(f)];
        x.type = static_cast<char>(d[11]);
        x.length = d[16];
        x.decimals = d[17];
        if (x.length < 1 || x.length > kDbfMaxFieldLength) return refuse();
        // The position of the field in the record is its low byte at 12. Ordinary dBASE
        // writers leave the four bytes 12..15 empty: the field then lies where the fields
        // before it end.
        const bool noPosition = le32(&d[12]) == 0;
        x.position = noPosition ? expected : d[12];
        if ((!noPosition && expected > kMaxFieldPosition) || x.position < 1 || x.position + x.length > recordLength)
            return refuse();
        if (x.type == 'N' && x.decimals > 0 && x.decimals > x.length - 2) return refuse();
        expected += x.length;
    }
    // Cells that a file cut short does not deliver hold 0 (numbers) or blanks (texts).
    t.dannai.resize(static_cast<std::size_t>(records) * static_cast<std::size_t>(fields));
    for (std::uint32_t r = 0; r < records; ++r) {
        for (int f = 0; f < fields; ++f) {
            t.dannai[r * static_cast<std::size_t>(fields) + static_cast<std::size_t>(f)] =
                desc[static_cast<std::size_t>(f)].type == 'N' ? DbfCell::number(0.0) : DbfCell::text("");
        }
    }
    // Records: the data of record r starts after its deletion flag; each read takes
    // record-length bytes, the last of which is the next flag or the end-of-file byte, so a
    // file without that final byte loses its last record.
    std::size_t pos = static_cast<std::size_t>(headerLength) + 1;
    for (std::uint32_t r = 0; r < records; ++r) {
        if (pos + recordLength > size) break;
        const unsigned char* rec = &data[pos - 1];  // rec[0] is the deletion flag
        for (int f = 0; f < fields; ++f) {
            const Descriptor& x = desc[static_cast<std::size_t>(f)];
            const std::string_view text(reinterpret_cast<const char*>(rec + x.position),
                                        static_cast<std::size_t>(x.length));
            t.dannai[r * static_cast<std::size_t>(fields) + static_cast<std::size_t>(f)] =
                x.type == 'N' ? DbfCell::number(dbfNumber(text, x.decimals)) : DbfCell::text(text);
        }
        pos += recordLength;
    }
    into = std::move(t);
    return true;
}

int Ipsfort::slotOf(std::string_view table) const
{
    // No two slots hold tables of the same name (a table is read only when no slot holds it),
    // so the first slot that matches is the one; the slot found last is tried first.
    std::size_t n = std::min(table.size(), kDbfTableNameLength);
    while (n > 0 && table[n - 1] == ' ') --n;
    const char* name = table.data();
    auto holds = [&](std::size_t i) {
        return !slots_[i].courtb.empty() && names_[i].size() == n && std::memcmp(names_[i].data(), name, n) == 0;
    };
    if (holds(lastFound_)) return static_cast<int>(lastFound_);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (holds(i)) {
            lastFound_ = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::uint64_t Ipsfort::loadOf(std::string_view table) const
{
    const int slot = slotOf(table);
    return slot < 0 ? 0 : loads_[static_cast<std::size_t>(slot)];
}

void Ipsfort::buildIndex(std::size_t slot)
{
    const DbfTable& t = slots_[slot];
    RecordIndex& x = index_[slot];
    const auto records = static_cast<std::size_t>(std::max<std::int32_t>(t.numrcr, 0));
    const auto fields = static_cast<std::size_t>(t.colchm);
    x.words = records / 64 + 1;
    x.ordered.assign(fields, 1);
    x.steady.assign(fields, 1);
    x.falls.assign(fields * x.words, 0);
    for (std::size_t f = 0; f < fields; ++f) {
        std::uint64_t* falls = &x.falls[f * x.words];
        double before = 0.0;
        for (std::size_t r = 0; r < records; ++r) {
            const double c = t.dannai[r * fields + f].asReal();
            if (std::isnan(c)) x.ordered[f] = 0;
            if (r > 0 && c < before) {
                falls[r / 64] |= std::uint64_t{1} << (r % 64);
                x.steady[f] = 0;
            }
            before = c;
        }
        if (!x.ordered[f]) x.steady[f] = 0;
    }
    x.load = loads_[slot];
    valueIndex_[slot].clear();
}

namespace {

/// The place of v among the ends as a state of a value index: twice the ends below v, one more
/// when v is an end.
std::size_t valueState(const std::vector<double>& ends, double v)
{
    // The ends below v by halving without branches: `first` stays the count of ends known to be
    // below v, `left` the ends not yet decided (v is never NaN here).
    const double* e = ends.data();
    std::size_t first = 0, left = ends.size();
    while (left > 0) {
        const std::size_t half = left / 2;
        const bool below = e[first + half] < v;
        first = below ? first + half + 1 : first;
        left = below ? left - half - 1 : half;
    }
    return 2 * first + (first < ends.size() && e[first] == v ? 1 : 0);
}

}  // namespace

const DbfCell* Ipsfort::sharedValue(const Query& q)
{
    const DbfCell* value = nullptr;
    for (int k = 0; k < q.nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (q.relat[i] == kEQ) continue;
        if (value == nullptr)
            value = &q.conditions[i].value;
        else if (bits8(q.conditions[i].value.bytes.data()) != bits8(value->bytes.data()))
            return nullptr;
    }
    return value;
}

Ipsfort::ValueIndex Ipsfort::valueIndex(std::size_t slot, const Query& q) const
{
    const auto n = static_cast<std::size_t>(q.nkeys);
    const DbfTable& t = slots_[slot];
    const auto records = static_cast<std::size_t>(std::max<std::int32_t>(t.numrcr, 0));
    const auto fields = static_cast<std::size_t>(t.colchm);
    ValueIndex x;
    x.shape.nkeys = q.nkeys;
    std::array<std::size_t, kDbfMaxKeys> order;  // the order conditions
    std::size_t orders = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x.shape.indchm[i] = q.indchm[i];
        x.shape.relat[i] = q.relat[i];
        if (q.relat[i] == kEQ)
            x.equals[i] = q.conditions[i].value;
        else
            order[orders++] = i;
    }
    // The records that may ever be selected, and their cells in the order fields.
    std::vector<std::int32_t> candidates;
    std::vector<double> cells;
    for (std::size_t r = 0; r < records; ++r) {
        const DbfCell* row = t.dannai.data() + r * fields;
        bool may = true;
        for (std::size_t i = 0; i < n && may; ++i) {
            const DbfCell& c = row[q.indchm[i] - 1];
            may = q.relat[i] == kEQ ? compare(c, kEQ, x.equals[i]) : !std::isnan(c.asReal());
        }
        if (!may) continue;
        candidates.push_back(static_cast<std::int32_t>(r) + 1);
        for (std::size_t o = 0; o < orders; ++o) cells.push_back(row[q.indchm[order[o]] - 1].asReal());
    }
    x.ends = cells;
    std::sort(x.ends.begin(), x.ends.end());
    x.ends.erase(std::unique(x.ends.begin(), x.ends.end()), x.ends.end());
    // Each cell as its place among the ends.
    std::vector<std::size_t> place(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c)
        place[c] = static_cast<std::size_t>(std::lower_bound(x.ends.begin(), x.ends.end(), cells[c]) - x.ends.begin());
    // Each order condition holds on a stretch of states (below: the ends below v, upTo: those
    // not above it, state s = below + upTo): c < v from s = 2p + 2 on, c <= v from 2p + 1 on,
    // c >= v up to 2p + 1, c > v up to 2p, for a cell at place p. A record holds on the stretch
    // all of them share; a state takes the first record holding there.
    const std::size_t states = 2 * x.ends.size() + 1;
    x.first.assign(states, 0);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        std::size_t from = 0, to = states;  // [from, to)
        for (std::size_t o = 0; o < orders; ++o) {
            const std::size_t p = place[c * orders + o];
            switch (q.relat[order[o]]) {
            case kLT: from = std::max(from, 2 * p + 2); break;
            case kLE: from = std::max(from, 2 * p + 1); break;
            case kGE: to = std::min(to, 2 * p + 2); break;
            default: to = std::min(to, 2 * p + 1); break;  // kGN
            }
        }
        for (std::size_t st = from; st < to; ++st)
            if (x.first[st] == 0) x.first[st] = candidates[c];
    }
    return x;
}

long Ipsfort::byValue(std::size_t slot, const Query& q)
{
    const DbfCell* value = sharedValue(q);
    if (value == nullptr) return -1;
    const double v = value->asReal();
    if (std::isnan(v)) return -1;
    const ValueIndex& x = valueIndexOf(slot, q);
    return x.first[valueState(x.ends, v)];
}

const Ipsfort::ValueIndex& Ipsfort::valueIndexOf(std::size_t slot, const Query& q)
{
    const auto n = static_cast<std::size_t>(q.nkeys);
    auto sameShape = [&](const ValueIndex& x) {
        if (x.shape.nkeys != q.nkeys) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (x.shape.indchm[i] != q.indchm[i] || x.shape.relat[i] != q.relat[i]) return false;
            if (q.relat[i] == kEQ && bits8(x.equals[i].bytes.data()) != bits8(q.conditions[i].value.bytes.data()))
                return false;
        }
        return true;
    };
    std::vector<ValueIndex>& known = valueIndex_[slot];
    const ValueIndex* found = nullptr;
    for (const ValueIndex& x : known) {
        if (sameShape(x)) {
            found = &x;
            break;
        }
    }
    if (found == nullptr) {
        // A few shapes are asked of a table; should many .EQ. values be asked, the oldest
        // indexes are dropped rather than kept without bound.
        constexpr std::size_t kMostShapes = 32;
        if (known.size() >= kMostShapes) known.clear();
        known.push_back(valueIndex(slot, q));
        found = &known.back();
    }
    return *found;
}

bool Ipsfort::quietQuery(std::int32_t nkeys, std::span<const DbfCondition> conditions, Query& q)
{
    if (nkeys < 1 || nkeys > kDbfMaxKeys || static_cast<std::size_t>(nkeys) > conditions.size()) return false;
    q.nkeys = nkeys;
    q.conditions = conditions.data();
    for (int k = 0; k < nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        q.relat[i] = index4(conditions[i].relation);
        if (q.relat[i] == 0) return false;
    }
    return true;
}

bool Ipsfort::prepare(std::string_view table, std::int32_t first, std::int32_t count, std::int32_t nkeys,
                      std::span<const DbfCondition> conditions, Prepared& into)
{
    into = Prepared{};
    Query q;
    if (!quietQuery(nkeys, conditions, q)) return false;
    const DbfCell* value = sharedValue(q);
    if (value == nullptr) return false;
    const int slot = slotOf(table);
    if (slot < 0) return false;
    const auto at = static_cast<std::size_t>(slot);
    const DbfTable& t = slots_[at];
    for (int k = 0; k < nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        q.indchm[i] = fieldOf(t, conditions[i].name);
        if (q.indchm[i] == 0) return false;
    }
    if (first < 1 || first > t.colchm || count < 0 || static_cast<long>(first) + count - 1 > t.colchm) return false;
    if (index_[at].load != loads_[at]) buildIndex(at);  // drops the value indexes of an older load
    const ValueIndex& x = valueIndexOf(at, q);
    into.load = loads_[at];
    into.slot = at;
    into.first = first;
    into.fields = t.colchm;
    // The ends padded with +infinity to a power of two less one entries (see Prepared).
    into.endCount = x.ends.size();
    into.ends.assign(std::bit_ceil(x.ends.size() + 1) - 1, HUGE_VAL);
    std::copy(x.ends.begin(), x.ends.end(), into.ends.begin());
    // Each state's record as the offset of its first result field among the table's cells.
    into.cells = t.dannai.data();
    into.offsets.resize(x.first.size());
    for (std::size_t i = 0; i < x.first.size(); ++i) {
        const std::int32_t r = x.first[i];
        into.offsets[i] = r == 0 ? -1 : (r - 1) * t.colchm + (first - 1);
    }
    return true;
}

long Ipsfort::selected(std::size_t slot, const Query& q)
{
    if (index_[slot].load != loads_[slot]) buildIndex(slot);
    if (const long r = byValue(slot, q); r >= 0) return r;
    const RecordIndex& x = index_[slot];
    const DbfTable& t = slots_[slot];
    const auto records = static_cast<std::size_t>(std::max<std::int32_t>(t.numrcr, 0));
    const auto fields = static_cast<std::size_t>(t.colchm);
    const DbfCell* const cells = t.dannai.data();
    // The conditions that narrow a run (an order relation on a field of numbers); whether all of
    // their fields are steady (no fall anywhere: the whole table is one run).
    std::array<std::size_t, kDbfMaxKeys> narrowing;
    std::size_t narrow = 0;
    bool steady = true;
    for (int k = 0; k < q.nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const auto f = static_cast<std::size_t>(q.indchm[i] - 1);
        if (q.relat[i] == kEQ || !x.ordered[f]) continue;
        narrowing[narrow++] = i;
        steady = steady && x.steady[f];
    }
    // The first record of [lo, hi) where the predicate turns from true to false.
    auto split = [](std::size_t lo, std::size_t hi, auto&& pred) {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (pred(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // The first record (1-based, 0 none) of the run [begin, end) satisfying every condition.
    // Within the run every narrowing field is non-decreasing, so each condition holds on a
    // stretch at its start (.LT., .LE.) or at its end (.GE., .GN.).
    auto inRun = [&](std::size_t begin, std::size_t end) -> long {
        std::size_t lo = begin, hi = end;
        for (std::size_t n = 0; n < narrow && lo < hi; ++n) {
            const std::size_t i = narrowing[n];
            const double v = q.conditions[i].value.asReal();
            const DbfCell* column = cells + static_cast<std::size_t>(q.indchm[i] - 1);
            auto cell = [column, fields](std::size_t r) { return column[r * fields].asReal(); };
            switch (q.relat[i]) {
            case kLT: hi = split(lo, hi, [&](std::size_t r) { return cell(r) < v; }); break;
            case kLE: hi = split(lo, hi, [&](std::size_t r) { return cell(r) <= v; }); break;
            case kGE: lo = split(lo, hi, [&](std::size_t r) { return !(cell(r) >= v); }); break;
            case kGN: lo = split(lo, hi, [&](std::size_t r) { return !(cell(r) > v); }); break;
            default: break;
            }
        }
        for (std::size_t r = lo; r < hi; ++r) {
            const DbfCell* row = cells + r * fields;
            bool all = true;
            for (int k = 0; k < q.nkeys && all; ++k) {
                const auto i = static_cast<std::size_t>(k);
                all = compare(row[q.indchm[i] - 1], q.relat[i], q.conditions[i].value);
            }
            if (all) return static_cast<long>(r) + 1;
        }
        return 0;
    };
    if (steady) return inRun(0, records);
    // Where the runs of records start: after a fall of any narrowing field.
    constexpr std::size_t kMostWords = static_cast<std::size_t>(kDbfMaxCells) / 64 + 1;
    std::array<std::uint64_t, kMostWords> starts{};
    for (std::size_t n = 0; n < narrow; ++n) {
        const auto f = static_cast<std::size_t>(q.indchm[narrowing[n]] - 1);
        for (std::size_t w = 0; w < x.words; ++w) starts[w] |= x.falls[f * x.words + w];
    }
    std::size_t begin = 0;
    while (begin < records) {
        // The run [begin, end): the next start after begin, or the end of the table.
        std::size_t end = records;
        for (std::size_t w = (begin + 1) / 64; w < x.words; ++w) {
            std::uint64_t bits = starts[w];
            if (w == (begin + 1) / 64) bits &= ~std::uint64_t{0} << ((begin + 1) % 64);
            if (bits != 0) {
                end = std::min(records, w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                break;
            }
        }
        if (const long r = inRun(begin, end); r > 0) return r;
        begin = end;
    }
    return 0;
}

bool Ipsfort::choiziLoaded(std::string_view table, std::int32_t first, std::int32_t count, std::span<float> results,
                           std::int32_t nkeys, std::span<const DbfCondition> conditions)
{
    Query q;
    if (!quietQuery(nkeys, conditions, q)) return false;
    const int slot = slotOf(table);
    if (slot < 0) return false;
    const DbfTable& t = slots_[static_cast<std::size_t>(slot)];
    for (int k = 0; k < nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        q.indchm[i] = fieldOf(t, conditions[i].name);
        if (q.indchm[i] == 0) return false;
    }
    if (first < 1 || count < 0 || static_cast<long>(first) + count - 1 > t.colchm ||
        results.size() < static_cast<std::size_t>(count))
        return false;
    const long r = selected(static_cast<std::size_t>(slot), q);
    if (r <= 0) return false;
    const DbfCell* cells = t.dannai.data() + ((r - 1) * t.colchm + (first - 1));
    for (std::int32_t h = 0; h < count; ++h)
        results[static_cast<std::size_t>(h)] = static_cast<float>(cells[h].asReal());
    return true;
}

void Ipsfort::choizi(std::int16_t& ios, std::string_view table, std::int32_t first, std::int32_t count,
                     std::span<float> results, std::int32_t nkeys, std::span<const DbfCondition> conditions)
{
    // The messages and the names in them are made only when a query fails.
    auto shortName = [&] { return std::string(trimr(fitText(table, kDbfTableNameLength))); };
    if (nkeys < 1 || nkeys > kDbfMaxKeys) {
        static const std::string kKeys = cp866(" Число ключей поиска больше 10");
        fail(ios, kDbfBadKeyCount, "DBF:" + shortName() + kKeys);
        return;
    }
    if (static_cast<std::size_t>(nkeys) > conditions.size()) callerBug("fewer conditions than keys");

    Query q;
    q.nkeys = nkeys;
    q.conditions = conditions.data();
    for (int k = nkeys - 1; k >= 0; --k) {
        const auto i = static_cast<std::size_t>(k);
        q.relat[i] = index4(conditions[i].relation);
        if (q.relat[i] == 0) {
            static const std::string kRelation = cp866(" Отношение не используется");
            fail(ios, kDbfBadRelation, "RELATION:" + fitText(conditions[i].relation, 4) + kRelation);
            return;
        }
    }

    int found = slotOf(table);
    if (found < 0) {
        lastSlot_ = lastSlot_ % kDbfSlots + 1;
        found = lastSlot_ - 1;
        if (!rdbf(ios, slots_[static_cast<std::size_t>(found)], fitText(table, kDbfTableNameLength))) return;
        names_[static_cast<std::size_t>(found)] = std::string(slotName(table));
        loads_[static_cast<std::size_t>(found)] = ++lastLoad_;
    }
    const auto slot = static_cast<std::size_t>(found);
    const DbfTable& t = slots_[slot];

    for (int k = 0; k < nkeys; ++k) {
        const auto i = static_cast<std::size_t>(k);
        q.indchm[i] = fieldOf(t, conditions[i].name);
        if (q.indchm[i] == 0) {
            static const std::string kField = cp866(" Поле не найдено");
            fail(ios, kDbfNotFound, "RECORD:" + fitText(conditions[i].name, 8) + kField);
            return;
        }
    }

    if (first < 1 || first > t.colchm) {
        static const std::string kFirst = cp866(" Номер поля больше допустимого");
        fail(ios, kDbfBadFirstField, "DBF:" + shortName() + kFirst);
        return;
    }
    if (static_cast<long>(first) + count - 1 > t.colchm) {
        static const std::string kCount = cp866(" Кол-во результатов больше max");
        fail(ios, kDbfTooManyResults, "DBF:" + shortName() + kCount);
        return;
    }
    if (count > 0 && results.size() < static_cast<std::size_t>(count)) callerBug("result array too small");

    if (const long r = selected(slot, q); r > 0) {
        const DbfCell* cells = t.dannai.data() + ((r - 1) * t.colchm + (first - 1));
        for (std::int32_t h = 0; h < count; ++h)
            results[static_cast<std::size_t>(h)] = static_cast<float>(cells[h].asReal());
        return;
    }
    static const std::string kNoRecord = cp866(" Запись не найдена");
    fail(ios, kDbfNoRecord, "DBF:" + shortName() + kNoRecord);
    if (debug_) {
        const std::string tableName = fitText(table, kDbfTableNameLength);
        auto real = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, " %g", v);
            return std::string(b);
        };
        std::string line = "ERR:" + tableName.substr(0, 10) + " Dannai:";
        for (std::size_t i = 0; i < 2 && i < t.dannai.size(); ++i) line += real(t.dannai[i].asReal());
        line += " Comb:" + std::to_string(nkeys) + " Quell:" + std::to_string(first) +
                " Combien:" + std::to_string(count) + " Qoit:";
        for (std::int32_t h = 0; h < 2 && h < count; ++h) line += real(results[static_cast<std::size_t>(h)]);
        debug_(line);
    }
}

}  // namespace core
