// core/base/ipsfort.cpp: reader of the dBASE norm tables and the query `choizi`.
#include "core/base/ipsfort.h"
#include "core/base/fixed_text.h"
#include "core/base/run_stop.h"
#include "core/base/tvl_filesys.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

/// `fortci`: the key name as 8 bytes with every blank turned into a NUL byte.
std::array<char, 8> fortci(std::string_view name)
{
    std::array<char, 8> k{};  // past the name: the blanks of its padding, as NUL bytes
    for (std::size_t i = 0; i < 8 && i < name.size(); ++i) k[i] = name[i] == ' ' ? '\0' : name[i];
    return k;
}

/// `index4`: 0 when the relation is not in the table. A relation shorter than four bytes is
/// padded with blanks, which no relation name holds.
int index4(std::string_view relation)
{
    const std::string_view r = relation.substr(0, 4);
    for (std::size_t i = 0; i < datrel.size(); ++i) {
        if (r == datrel[i]) return static_cast<int>(i) + 1;
    }
    return 0;
}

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

DbfCell DbfCell::number(double v)
{
    DbfCell c;
    std::memcpy(c.bytes.data(), &v, sizeof v);
    return c;
}

DbfCell DbfCell::text(std::string_view s)
{
    DbfCell c;
    const std::string t = fitText(s, 8);
    std::memcpy(c.bytes.data(), t.data(), 8);
    return c;
}

double DbfCell::asReal() const
{
    double v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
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
    float whole = 0.0f;
    float power = 1.0f;
    for (int i = intLength - 1; i >= 0; --i) {
        const char ch = field[static_cast<std::size_t>(i)];
        if (ch >= '0' && ch <= '9') whole += static_cast<float>(ch - '0') * power;
        power *= 10.0f;
    }
    float fraction = 0.0f;
    if (decimals > 0) {
        float scale = 1.0f;
        for (int k = 1; k <= decimals; ++k) {
            scale *= 10.0f;
            const int pos = intLength + k;  // after the point
            if (pos < 0 || pos >= length) break;
            const char ch = field[static_cast<std::size_t>(pos)];
            if (ch >= '0' && ch <= '9') fraction += static_cast<float>(ch - '0') / scale;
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
    std::ifstream in;
    if (is_regular_file(path)) in.open(path, std::ios::binary);  // never a FIFO or a device
    if (!in.is_open() || !in) {
        fail(ios, kDbfNotFound, "DBF:" + path + kNoFile);
        return false;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

long Ipsfort::selected(std::size_t slot, const DbfTable& t, const std::array<int, kDbfMaxKeys>& indchm,
                       const std::array<int, kDbfMaxKeys>& relat, std::int32_t nkeys,
                       std::span<const DbfCondition> conditions)
{
    // The conditions as field positions, relation codes and value bytes: the key of the record
    // they select, looked up before the table is scanned.
    std::string key;
    key.reserve(static_cast<std::size_t>(nkeys) * 11);
    for (int k = 0; k < nkeys; ++k) {
        const int f = indchm[static_cast<std::size_t>(k)];
        key.push_back(static_cast<char>(f & 0xFF));
        key.push_back(static_cast<char>(f >> 8));
        key.push_back(static_cast<char>(relat[static_cast<std::size_t>(k)]));
        const auto& v = conditions[static_cast<std::size_t>(k)].value.bytes;
        key.append(v.data(), v.size());
    }
    auto [at, fresh] = found_[slot].try_emplace(std::move(key), 0);
    if (fresh) {
        for (long r = 1; r <= t.numrcr && at->second == 0; ++r) {
            bool all = true;
            for (int k = 0; k < nkeys && all; ++k) {
                all = compare(t.cell(r, indchm[static_cast<std::size_t>(k)]), relat[static_cast<std::size_t>(k)],
                              conditions[static_cast<std::size_t>(k)].value);
            }
            if (all) at->second = static_cast<std::int32_t>(r);
        }
    }
    return at->second;
}

bool Ipsfort::choiziLoaded(std::string_view table, std::int32_t first, std::int32_t count, std::span<float> results,
                           std::int32_t nkeys, std::span<const DbfCondition> conditions)
{
    if (nkeys < 1 || nkeys > kDbfMaxKeys || static_cast<std::size_t>(nkeys) > conditions.size()) return false;
    std::array<std::array<char, 8>, kDbfMaxKeys> keys{};
    std::array<int, kDbfMaxKeys> relat{};
    for (int k = 0; k < nkeys; ++k) {
        const DbfCondition& c = conditions[static_cast<std::size_t>(k)];
        keys[static_cast<std::size_t>(k)] = fortci(c.name);
        relat[static_cast<std::size_t>(k)] = index4(c.relation);
        if (relat[static_cast<std::size_t>(k)] == 0) return false;
    }
    const std::string tableName = fitText(table, kDbfTableNameLength);
    const DbfTable* t = nullptr;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].courtb.empty() && slots_[i].courtb == tableName) {
            t = &slots_[i];
            slot = i;
        }
    }
    if (t == nullptr) return false;
    std::array<int, kDbfMaxKeys> indchm{};
    for (int k = 0; k < nkeys; ++k) {
        int found = 0;
        for (int f = 0; f < t->colchm && found == 0; ++f) {
            if (t->ncham[static_cast<std::size_t>(f)] == keys[static_cast<std::size_t>(k)]) found = f + 1;
        }
        if (found == 0) return false;
        indchm[static_cast<std::size_t>(k)] = found;
    }
    if (first < 1 || count < 0 || static_cast<long>(first) + count - 1 > t->colchm ||
        results.size() < static_cast<std::size_t>(count))
        return false;
    const long r = selected(slot, *t, indchm, relat, nkeys, conditions);
    if (r <= 0) return false;
    for (std::int32_t h = 0; h < count; ++h)
        results[static_cast<std::size_t>(h)] = static_cast<float>(t->cell(r, first + h).asReal());
    return true;
}

void Ipsfort::choizi(std::int16_t& ios, std::string_view table, std::int32_t first, std::int32_t count,
                     std::span<float> results, std::int32_t nkeys, std::span<const DbfCondition> conditions)
{
    static const std::string kKeys = cp866(" Число ключей поиска больше 10");
    static const std::string kRelation = cp866(" Отношение не используется");
    static const std::string kField = cp866(" Поле не найдено");
    static const std::string kFirst = cp866(" Номер поля больше допустимого");
    static const std::string kCount = cp866(" Кол-во результатов больше max");
    static const std::string kNoRecord = cp866(" Запись не найдена");

    const std::string tableName = fitText(table, kDbfTableNameLength);
    const std::string shortName(trimr(tableName));
    if (nkeys < 1 || nkeys > kDbfMaxKeys) {
        fail(ios, kDbfBadKeyCount, "DBF:" + shortName + kKeys);
        return;
    }
    if (static_cast<std::size_t>(nkeys) > conditions.size()) callerBug("fewer conditions than keys");

    std::array<std::array<char, 8>, kDbfMaxKeys> keys{};
    std::array<int, kDbfMaxKeys> relat{};
    for (int k = nkeys - 1; k >= 0; --k) {
        const DbfCondition& c = conditions[static_cast<std::size_t>(k)];
        keys[static_cast<std::size_t>(k)] = fortci(c.name);
        relat[static_cast<std::size_t>(k)] = index4(c.relation);
        if (relat[static_cast<std::size_t>(k)] == 0) {
            fail(ios, kDbfBadRelation, "RELATION:" + fitText(c.relation, 4) + kRelation);
            return;
        }
    }

    DbfTable* t = nullptr;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].courtb.empty() && slots_[i].courtb == tableName) {
            t = &slots_[i];
            slot = i;
        }
    }
    if (t == nullptr) {
        lastSlot_ = lastSlot_ % kDbfSlots + 1;
        slot = static_cast<std::size_t>(lastSlot_ - 1);
        DbfTable& s = slots_[slot];
        if (!rdbf(ios, s, tableName)) return;
        found_[slot].clear();
        t = &s;
    }

    std::array<int, kDbfMaxKeys> indchm{};
    for (int k = 0; k < nkeys; ++k) {
        int found = 0;
        for (int f = 0; f < t->colchm && found == 0; ++f) {
            if (t->ncham[static_cast<std::size_t>(f)] == keys[static_cast<std::size_t>(k)]) found = f + 1;
        }
        if (found == 0) {
            fail(ios, kDbfNotFound, "RECORD:" + fitText(conditions[static_cast<std::size_t>(k)].name, 8) + kField);
            return;
        }
        indchm[static_cast<std::size_t>(k)] = found;
    }

    if (first < 1 || first > t->colchm) {
        fail(ios, kDbfBadFirstField, "DBF:" + shortName + kFirst);
        return;
    }
    if (static_cast<long>(first) + count - 1 > t->colchm) {
        fail(ios, kDbfTooManyResults, "DBF:" + shortName + kCount);
        return;
    }
    if (count > 0 && results.size() < static_cast<std::size_t>(count)) callerBug("result array too small");

    if (const long r = selected(slot, *t, indchm, relat, nkeys, conditions); r > 0) {
        for (std::int32_t h = 0; h < count; ++h) {
            results[static_cast<std::size_t>(h)] = static_cast<float>(t->cell(r, first + h).asReal());
        }
        return;
    }
    fail(ios, kDbfNoRecord, "DBF:" + shortName + kNoRecord);
    if (debug_) {
        auto real = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, " %g", v);
            return std::string(b);
        };
        std::string line = "ERR:" + tableName.substr(0, 10) + " Dannai:";
        for (std::size_t i = 0; i < 2 && i < t->dannai.size(); ++i) line += real(t->dannai[i].asReal());
        line += " Comb:" + std::to_string(nkeys) + " Quell:" + std::to_string(first) +
                " Combien:" + std::to_string(count) + " Qoit:";
        for (std::int32_t h = 0; h < 2 && h < count; ++h) line += real(results[static_cast<std::size_t>(h)]);
        debug_(line);
    }
}

}  // namespace core
