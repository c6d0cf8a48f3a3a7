// Tests of the DBF reader and the query engine on small tables written by the test itself.
#include "core/base/ipsfort.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "testsupport/tvl_scratch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string trimr(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct FieldSpec {
    std::string name;
    char type;
    int length;
    int decimals;
};

/// A dBASE III file as the core's tables are written: byte 12 holds the field's position.
/// Each row is a list of field texts (already right-aligned for numbers); `flags` gives each
/// record's deletion flag.
std::string dbf(const std::vector<FieldSpec>& fields, const std::vector<std::vector<std::string>>& rows,
                bool endByte = true, std::string flags = "")
{
    std::string out(32, '\0');
    const int headerLength = 32 * (static_cast<int>(fields.size()) + 1) + 1;
    int recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    out[0] = 3;
    const auto n = static_cast<unsigned>(rows.size());
    out[4] = char(n & 0xff);
    out[5] = char(n >> 8 & 0xff);
    out[8] = char(headerLength & 0xff);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength & 0xff);
    out[11] = char(recordLength >> 8);
    int pos = 1;
    for (const auto& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[12] = char(pos & 0xff);
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        out += d;
        pos += f.length;
    }
    out += '\x0d';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r < flags.size() ? flags[r] : ' ';
        for (std::size_t f = 0; f < fields.size(); ++f) {
            std::string cell = rows[r][f];
            cell.resize(static_cast<std::size_t>(fields[f].length), ' ');
            out += cell;
        }
    }
    if (endByte) out += '\x1a';
    return out;
}

class IpsfortTest : public ::testing::Test {
protected:
    void SetUp() override { engine_.initipsfort(dir_.string()); }

    void write(const std::string& name, const std::string& bytes) { tvl::testing::writeFileBytes(dir_ / name, bytes); }
    /// A size table: NOMMIN, NOMMAX, V1, V2 (numbers) with the given rows.
    void writeSizes(const std::string& name, const std::vector<std::vector<std::string>>& rows, bool endByte = true,
                    const std::string& flags = "")
    {
        write(name, dbf({{"NOMMIN", 'N', 7, 2}, {"NOMMAX", 'N', 7, 2}, {"V1", 'N', 7, 3}, {"V2", 'N', 7, 3}}, rows,
                        endByte, flags));
    }
    static std::vector<std::vector<std::string>> threeRows()
    {
        return {{"   0.00", "   3.00", "  0.010", "  0.020"},
                {"   3.00", "   6.00", "  0.012", "  0.024"},
                {"   6.00", "  10.00", "  0.015", "  0.030"}};
    }
    /// Query V1..V2 of the row NOMMIN < x <= NOMMAX.
    std::int16_t sizeQuery(const std::string& table, double x, float* out)
    {
        std::int16_t ios = 0;
        const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(x)},
                                        {"NOMMAX", ".GE.", core::DbfCell::number(x)}};
        engine_.choizi(ios, table, 3, 2, std::span<float>(out, 2), 2, c);
        return ios;
    }

    tvl::testing::ScratchDir scratch_{"ipsfort"};
    const fs::path dir_ = scratch_.path();
    core::Ipsfort engine_;
};

TEST_F(IpsfortTest, FindsTheRowOfASizeRange)
{
    writeSizes("T.DBF", threeRows());
    float out[2] = {-1, -1};
    EXPECT_EQ(sizeQuery("T.DBF", 3.0, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.010f);
    EXPECT_FLOAT_EQ(out[1], 0.020f);
    EXPECT_EQ(sizeQuery("T.DBF", 3.01, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.012f);
}

TEST_F(IpsfortTest, KeyCountOutsideOneToTenIsCode99)
{
    writeSizes("T.DBF", threeRows());
    const std::vector<core::DbfCondition> c(11, {"NOMMIN", ".LT.", core::DbfCell::number(1)});
    for (int nkeys : {0, 11}) {
        std::int16_t ios = 0;
        float out[2] = {7, 7};
        engine_.choizi(ios, "T.DBF", 3, 2, out, nkeys, c);
        EXPECT_EQ(ios, core::kDbfBadKeyCount);
        EXPECT_EQ(std::string(trimr(engine_.geterrdbf())), "DBF:T.DBF" + core::cp866(" Число ключей поиска больше 10"));
        EXPECT_EQ(out[0], 7);  // results untouched
    }
}

TEST_F(IpsfortTest, GtIsNoRelationButGnMeansGreater)
{
    writeSizes("T.DBF", threeRows());
    float out[2] = {};
    std::int16_t ios = 0;
    const core::DbfCondition gt[] = {{"NOMMIN", ".GT.", core::DbfCell::number(2)}};
    engine_.choizi(ios, "T.DBF", 3, 1, out, 1, gt);
    EXPECT_EQ(ios, core::kDbfBadRelation);
    EXPECT_EQ(std::string(trimr(engine_.geterrdbf())), "RELATION:.GT." + core::cp866(" Отношение не используется"));
    ios = 0;
    const core::DbfCondition gn[] = {{"NOMMIN", ".GN.", core::DbfCell::number(2)}};
    engine_.choizi(ios, "T.DBF", 3, 1, out, 1, gn);
    EXPECT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(out[0], 0.012f);
}

TEST_F(IpsfortTest, TwoConditionsOnOneFieldAreBothApplied)
{
    writeSizes("T.DBF", threeRows());
    float out[1] = {};
    std::int16_t ios = 0;
    const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(5)},
                                    {"NOMMIN", ".GE.", core::DbfCell::number(3)}};
    engine_.choizi(ios, "T.DBF", 3, 1, out, 2, c);
    EXPECT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(out[0], 0.012f);
}

TEST_F(IpsfortTest, EmptyTableAndNoMatchAreCode96)
{
    writeSizes("E.DBF", {});
    writeSizes("T.DBF", threeRows());
    float out[2] = {};
    EXPECT_EQ(sizeQuery("E.DBF", 1.0, out), core::kDbfNoRecord);
    EXPECT_EQ(sizeQuery("T.DBF", 11.0, out), core::kDbfNoRecord);
    EXPECT_EQ(std::string(trimr(engine_.geterrdbf())), "DBF:T.DBF" + core::cp866(" Запись не найдена"));
    // The engine never clears the error word: a later success leaves an earlier code.
    std::int16_t ios = 96;
    const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(1)}};
    engine_.choizi(ios, "T.DBF", 3, 1, out, 1, c);
    EXPECT_EQ(ios, 96);
}

TEST_F(IpsfortTest, FourTablesRotateThroughThreeSlots)
{
    for (const char* n : {"A.DBF", "B.DBF", "C.DBF", "D.DBF"}) writeSizes(n, threeRows());
    float out[2] = {};
    for (const char* n : {"A.DBF", "B.DBF", "C.DBF", "D.DBF"}) ASSERT_EQ(sizeQuery(n, 1, out), 0);
    EXPECT_EQ(trimr(engine_.slot(1).courtb), "D.DBF");
    EXPECT_EQ(trimr(engine_.slot(2).courtb), "B.DBF");
    ASSERT_EQ(sizeQuery("A.DBF", 1, out), 0);
    EXPECT_EQ(trimr(engine_.slot(2).courtb), "A.DBF");
    EXPECT_EQ(trimr(engine_.slot(3).courtb), "C.DBF");
    // A table in a slot is not read again: removing its file does not matter.
    fs::remove(dir_ / "C.DBF");
    EXPECT_EQ(sizeQuery("C.DBF", 1, out), 0);
}

// A query asked again (other result fields, the same nominal) answers from the record found
// the first time; a slot that takes another table answers from that table's records.
TEST_F(IpsfortTest, RepeatedQueriesAndReplacedSlotsAnswerFromTheirTable)
{
    writeSizes("A.DBF", threeRows());
    writeSizes("D.DBF", {{"   0.00", "   1.00", "  0.110", "  0.120"},
                         {"   1.00", "   3.00", "  0.210", "  0.220"},
                         {"   3.00", "  10.00", "  0.310", "  0.320"}});
    for (const char* n : {"B.DBF", "C.DBF"}) writeSizes(n, {});
    float out[2] = {};
    ASSERT_EQ(sizeQuery("A.DBF", 4.0, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.012f);
    std::int16_t ios = 0;
    const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(4.0)},
                                    {"NOMMAX", ".GE.", core::DbfCell::number(4.0)}};
    float one[1] = {};
    engine_.choizi(ios, "A.DBF", 4, 1, one, 2, c);
    EXPECT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(one[0], 0.024f);
    engine_.choizi(ios, "A.DBF", 4, 2, out, 2, c);
    EXPECT_EQ(ios, core::kDbfTooManyResults);
    // B and C find no record, again and again; D then takes A's slot.
    for (const char* n : {"B.DBF", "C.DBF", "B.DBF"}) EXPECT_EQ(sizeQuery(n, 4.0, out), core::kDbfNoRecord) << n;
    ASSERT_EQ(sizeQuery("D.DBF", 4.0, out), 0);
    ASSERT_EQ(trimr(engine_.slot(1).courtb), "D.DBF");
    EXPECT_FLOAT_EQ(out[0], 0.310f);
    EXPECT_FLOAT_EQ(out[1], 0.320f);
    ASSERT_EQ(sizeQuery("A.DBF", 4.0, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.012f);
}

TEST_F(IpsfortTest, MissingFileIsCode93AndAdvancesTheRotation)
{
    float out[2] = {};
    EXPECT_EQ(sizeQuery("NONE.DBF", 1, out), core::kDbfNotFound);
    EXPECT_EQ(engine_.lastSlot(), 1);
    EXPECT_TRUE(engine_.slot(1).courtb.empty());
    const std::string msg(trimr(engine_.geterrdbf()));
    EXPECT_EQ(msg, "DBF:" + (dir_ / "NONE.DBF").string() + core::cp866(" Не найден файл"));
    EXPECT_TRUE(trimr(engine_.geterrdbf()).empty());  // fetched once
}

// A table is read whole however large it is (here 270 records of 261 bytes, well past any one
// read), and what is not a regular file (a folder, a FIFO without a writer) is a missing table at
// once: never waited for, never read.
TEST_F(IpsfortTest, WholeFileReadAndOnlyRegularFiles)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 270; ++r) {
        char key[16];
        std::snprintf(key, sizeof key, "%6d", r);
        rows.push_back({key, std::string(253, static_cast<char>('a' + r % 26)) + "z"});
    }
    const std::string bytes = dbf({{"KEY", 'N', 6, 0}, {"TEXT", 'C', 254, 0}}, rows);
    ASSERT_GT(bytes.size(), 70000u);
    write("BIG.DBF", bytes);
    const core::DbfCondition last[] = {{"KEY", ".EQ.", core::DbfCell::number(269.0)}};
    float out[1] = {-1};
    std::int16_t ios = 0;
    engine_.choizi(ios, "BIG.DBF", 1, 1, out, 1, last);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(out[0], 269.0f);
    const core::DbfTable& t = engine_.slot(engine_.lastSlot());
    ASSERT_EQ(t.dannai.size(), 540u);
    EXPECT_EQ(std::string(t.cell(270, 2).bytes.data(), 8), std::string(8, static_cast<char>('a' + 269 % 26)));

    fs::create_directory(dir_ / "DIR.DBF");
    ASSERT_EQ(::mkfifo((dir_ / "FIFO.DBF").c_str(), 0600), 0);
    for (const char* name : {"DIR.DBF", "FIFO.DBF"}) {
        ios = 0;
        out[0] = -1;
        engine_.choizi(ios, name, 1, 1, out, 1, last);
        EXPECT_EQ(ios, core::kDbfNotFound) << name;
        EXPECT_EQ(out[0], -1.0f) << name;
        EXPECT_EQ(std::string(trimr(engine_.geterrdbf())),
                  "DBF:" + (dir_ / name).string() + core::cp866(" Не найден файл"));
    }
}

TEST_F(IpsfortTest, FieldPositionErrors)
{
    writeSizes("T.DBF", threeRows());
    float out[4] = {};
    std::int16_t ios = 0;
    const core::DbfCondition bad[] = {{"NOMINAL", ".LT.", core::DbfCell::number(1)}};
    engine_.choizi(ios, "T.DBF", 3, 1, out, 1, bad);
    EXPECT_EQ(ios, core::kDbfNotFound);
    EXPECT_EQ(std::string(trimr(engine_.geterrdbf())), "RECORD:NOMINAL " + core::cp866(" Поле не найдено"));
    const core::DbfCondition ok[] = {{"NOMMIN", ".LT.", core::DbfCell::number(1)}};
    ios = 0;
    engine_.choizi(ios, "T.DBF", 5, 1, out, 1, ok);
    EXPECT_EQ(ios, core::kDbfBadFirstField);
    ios = 0;
    engine_.choizi(ios, "T.DBF", 3, 3, out, 1, ok);
    EXPECT_EQ(ios, core::kDbfTooManyResults);
}

struct NumberCase {
    const char* name;
    const char* text;
    int decimals;
    double value;
};

class DbfNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DbfNumber, Reads) { EXPECT_EQ(core::dbfNumber(GetParam().text, GetParam().decimals), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Ipsfort, DbfNumber,
                         ::testing::Values(NumberCase{"two_decimals", "  12.50", 2, 12.5},
                                           NumberCase{"sign_is_dropped", "  -3.00", 2, 3.0},
                                           NumberCase{"no_decimals", "120", 0, 120.0},
                                           // Accumulated in 32-bit reals, then widened.
                                           NumberCase{"float32_tenth", "  0.100", 3, static_cast<double>(0.1f)},
                                           NumberCase{"tolerance_0_0008", "  0.0008", 4, static_cast<double>(0.0008f)},
                                           NumberCase{"blank_is_zero", "       ", 2, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A numeric field read digit by digit from the right, each digit times its power of ten added
/// in 32-bit reals, then the decimals after the point one by one: the general reading
/// dbfNumber's integer sum of the digits before the point must equal.
double digitByDigit(std::string_view field, int decimals)
{
    const int length = static_cast<int>(field.size());
    const int intLength = decimals > 0 ? length - decimals - 1 : length;
    float whole = 0.0f, power = 1.0f;
    for (int i = intLength - 1; i >= 0; --i) {
        const char ch = field[static_cast<std::size_t>(i)];
        if (ch >= '0' && ch <= '9') whole += static_cast<float>(ch - '0') * power;
        power *= 10.0f;
    }
    float fraction = 0.0f, scale = 1.0f;
    for (int k = 1; k <= decimals; ++k) {
        scale *= 10.0f;
        const int pos = intLength + k;
        if (pos < 0 || pos >= length) break;
        const char ch = field[static_cast<std::size_t>(pos)];
        if (ch >= '0' && ch <= '9') fraction += static_cast<float>(ch - '0') / scale;
    }
    return static_cast<double>(whole + fraction);
}

// Every field of up to five digits with each count of decimals, the largest whole numbers around
// 2^24 (where a 32-bit real stops holding every whole number), and random fields of up to 14
// bytes of digits, blanks, signs, points and bytes above 127 with any count of decimals (more
// than the field holds too), read to the same bits as digit by digit.
TEST(IpsfortNumbers, AsReadDigitByDigit)
{
    auto same = [](const std::string& text, int decimals) {
        const double got = core::dbfNumber(text, decimals), want = digitByDigit(text, decimals);
        return std::memcmp(&got, &want, sizeof got) == 0;
    };
    for (const char* text : {"9999999", "99999999", "16777217", "16777216.5", "123456789", "999999999999"})
        for (int decimals = 0; decimals <= 3; ++decimals) EXPECT_TRUE(same(text, decimals)) << text << " " << decimals;
    for (int digits = 1; digits <= 5; ++digits) {
        int top = 1;
        for (int i = 0; i < digits; ++i) top *= 10;
        for (int decimals = 0; decimals < digits; ++decimals) {
            for (int v = 0; v < top; ++v) {
                char b[16];
                std::snprintf(b, sizeof b, "%0*d", digits, v);
                std::string text = b;
                if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
                ASSERT_TRUE(same(" " + text, decimals)) << "[" << text << "] " << decimals;
            }
        }
    }
    std::mt19937 random(20261220);
    const std::string bytes = "0123456789012345678901234567890123456789 -.+\xb0\xff";
    for (int n = 0; n < 300000; ++n) {
        const auto length = static_cast<std::size_t>(random() % 15);
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += bytes[random() % bytes.size()];
        const int decimals = static_cast<int>(random() % 17);
        ASSERT_TRUE(same(text, decimals)) << "[" << text << "] " << decimals;
    }
}

TEST_F(IpsfortTest, TextKeyMatchesBlankPaddedValue)
{
    write("K.DBF",
          dbf({{"KIND", 'C', 5, 0}, {"V", 'N', 5, 1}}, {{"END", "  1.0"}, {"SHAFT", "  2.0"}, {"HOLE", "  3.0"}}));
    float out[1] = {};
    std::int16_t ios = 0;
    const core::DbfCondition c[] = {{"KIND", ".EQ.", core::DbfCell::text("SHAFT")}};
    engine_.choizi(ios, "K.DBF", 2, 1, out, 1, c);
    EXPECT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_EQ(engine_.slot(1).cell(1, 1), core::DbfCell::text("END     "));
}

// A key names its field by up to eight bytes, trailing blanks not counted, whatever its length;
// a name that differs in any of those bytes names no field.
TEST_F(IpsfortTest, KeyNamesOfEveryLengthFindTheirField)
{
    const std::vector<std::string> names = {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH"};
    std::vector<FieldSpec> fields;
    std::vector<std::string> row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields.push_back({names[i], 'N', 3, 0});
        row.push_back("  " + std::to_string(i + 1));
    }
    write("N.DBF", dbf(fields, {row}));
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string& key : {names[i], names[i] + "  ", (names[i] + "        ").substr(0, 8)}) {
            std::int16_t ios = 0;
            float out[1] = {};
            const core::DbfCondition c[] = {{key, ".EQ.", core::DbfCell::number(double(i + 1))}};
            engine_.choizi(ios, "N.DBF", int(i) + 1, 1, out, 1, c);
            EXPECT_EQ(ios, 0) << "[" << key << "]";
            EXPECT_EQ(out[0], float(i + 1)) << "[" << key << "]";
        }
        std::string other = names[i];
        other[other.size() / 2] = 'X';
        for (std::string key : {other, names[i] + "X", " " + names[i]}) {
            if (key.size() > 8) continue;
            std::int16_t ios = 0;
            float out[1] = {};
            const core::DbfCondition c[] = {{key, ".EQ.", core::DbfCell::number(1.0)}};
            engine_.choizi(ios, "N.DBF", 1, 1, out, 1, c);
            EXPECT_EQ(ios, core::kDbfNotFound) << "[" << key << "]";
        }
    }
}

TEST_F(IpsfortTest, WithoutTheEndByteTheLastRecordIsLost)
{
    writeSizes("T.DBF", threeRows(), /*endByte=*/false);
    float out[2] = {};
    EXPECT_EQ(sizeQuery("T.DBF", 4.0, out), 0);
    EXPECT_EQ(sizeQuery("T.DBF", 7.0, out), core::kDbfNoRecord);
    EXPECT_EQ(engine_.slot(1).numrcr, 3);  // the header's count is kept
}

TEST_F(IpsfortTest, DeletedRecordCanBeFound)
{
    writeSizes("T.DBF", threeRows(), true, "*  ");
    float out[2] = {};
    EXPECT_EQ(sizeQuery("T.DBF", 1.0, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.010f);
}

struct RefuseCase {
    const char* name;
    std::string bytes;
};

std::vector<RefuseCase> refuseCases()
{
    std::vector<RefuseCase> v;
    std::vector<FieldSpec> many;
    for (int i = 0; i < 129; ++i) many.push_back({"F" + std::to_string(i), 'N', 1, 0});
    v.push_back({"more_than_128_fields", dbf(many, {})});
    v.push_back({"record_longer_than_400", dbf({{"A", 'C', 200, 0}, {"B", 'C', 201, 0}}, {})});
    std::vector<std::vector<std::string>> rows(276, {"1", "2"});
    v.push_back({"more_than_550_cells", dbf({{"A", 'N', 1, 0}, {"B", 'N', 1, 0}}, rows)});
    // C lies at 257: its position byte holds only the low byte, 1.
    v.push_back({"field_beyond_byte_255", dbf({{"A", 'C', 250, 0}, {"B", 'N', 6, 0}, {"C", 'N', 5, 0}}, {})});
    std::string shortHeader = dbf({{"A", 'N', 5, 0}}, {{"    1"}});
    shortHeader.resize(20);
    v.push_back({"header_cut_short", shortHeader});
    return v;
}

class DbfRefused : public IpsfortTest, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(DbfRefused, WithCode95AndMessage)
{
    write("X.DBF", GetParam().bytes);
    float out[1] = {};
    std::int16_t ios = 0;
    const core::DbfCondition c[] = {{"A", ".GE.", core::DbfCell::number(0)}};
    engine_.choizi(ios, "X.DBF", 1, 1, out, 1, c);
    EXPECT_EQ(ios, core::kDbfBeyondLimits);
    EXPECT_EQ(std::string(trimr(engine_.geterrdbf())), "DBF:X.DBF" + core::cp866(" Таблица вне пределов чтения"));
    EXPECT_TRUE(engine_.slot(1).courtb.empty());
}

INSTANTIATE_TEST_SUITE_P(Ipsfort, DbfRefused, ::testing::ValuesIn(refuseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Ordinary dBASE writers leave the field positions of the header empty: the fields then lie one
// after the other, as their lengths give.
TEST_F(IpsfortTest, EmptyFieldPositionsAreWorkedOutFromTheLengths)
{
    std::string bytes = dbf({{"A", 'N', 5, 0}, {"B", 'N', 7, 2}}, {{"    1", "  12.50"}, {"    2", "  99.25"}});
    for (int f = 0; f < 2; ++f) bytes[std::size_t(32 + 32 * f + 12)] = 0;
    write("Z.DBF", bytes);
    float out[1] = {};
    std::int16_t ios = 0;
    const core::DbfCondition c[] = {{"A", ".EQ.", core::DbfCell::number(2)}};
    engine_.choizi(ios, "Z.DBF", 2, 1, out, 1, c);
    EXPECT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(out[0], 99.25f);
}

TEST_F(IpsfortTest, DebugLineForAQueryWithoutRecord)
{
    writeSizes("T.DBF", threeRows());
    std::vector<std::string> lines;
    engine_.setDebug([&](const std::string& l) { lines.push_back(l); });
    float out[2] = {};
    EXPECT_EQ(sizeQuery("T.DBF", 20.0, out), core::kDbfNoRecord);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERR:T.DBF      Dannai: 0 3 Comb:2 Quell:3 Combien:2 Qoit:", 0), 0u) << lines[0];
}

}  // namespace

// The number of a table's load names one reading of its file: it stays while the table stays in
// its slot, is 0 once the table is pushed out, and a new reading gets a new number (an answer
// kept with the old one is then not to be used).
TEST_F(IpsfortTest, LoadNumberChangesOnlyWhenTheTableIsReadAgain)
{
    for (const char* n : {"A.DBF", "B.DBF", "C.DBF", "D.DBF"}) writeSizes(n, threeRows());
    float out[2] = {};
    EXPECT_EQ(engine_.loadOf("A.DBF"), 0u);
    ASSERT_EQ(sizeQuery("A.DBF", 1, out), 0);
    const std::uint64_t first = engine_.loadOf("A.DBF");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(engine_.loadOf("A.DBF   "), first);  // the name as its 20 blank-padded bytes
    ASSERT_EQ(sizeQuery("A.DBF", 4, out), 0);
    EXPECT_EQ(engine_.loadOf("A.DBF"), first);
    for (const char* n : {"B.DBF", "C.DBF", "D.DBF"}) ASSERT_EQ(sizeQuery(n, 1, out), 0);
    EXPECT_EQ(engine_.loadOf("A.DBF"), 0u);
    writeSizes("A.DBF", {{"   0.00", "   3.00", "  0.510", "  0.520"}});
    ASSERT_EQ(sizeQuery("A.DBF", 1, out), 0);
    EXPECT_NE(engine_.loadOf("A.DBF"), 0u);
    EXPECT_NE(engine_.loadOf("A.DBF"), first);
    EXPECT_FLOAT_EQ(out[0], 0.510f);
    // A read that fails leaves the slot's table and its number as they were.
    // (the slots: D, A, C; the next read goes into C's slot)
    const std::uint64_t c = engine_.loadOf("C.DBF");
    ASSERT_NE(c, 0u);
    EXPECT_EQ(sizeQuery("NONE.DBF", 1, out), core::kDbfNotFound);
    EXPECT_EQ(engine_.loadOf("C.DBF"), c);
}

namespace {

/// One condition of the reference scan: field (0-based), relation code 1..5, value.
struct PlainCondition {
    int field;
    int relation;
    core::DbfCell value;
};

/// The first record (1-based, 0 none) satisfying every condition, record by record.
int plainScan(const std::vector<std::vector<core::DbfCell>>& cells, const std::vector<PlainCondition>& conditions)
{
    for (std::size_t r = 0; r < cells.size(); ++r) {
        bool all = true;
        for (const PlainCondition& c : conditions) {
            const core::DbfCell& cell = cells[r][std::size_t(c.field)];
            const double x = cell.asReal(), v = c.value.asReal();
            switch (c.relation) {
            case 1: all = all && x < v; break;
            case 2: all = all && x <= v; break;
            case 3: all = all && (cell.bytes == c.value.bytes || std::fabs(x - v) <= DBL_MIN); break;
            case 4: all = all && x >= v; break;
            default: all = all && x > v; break;
            }
        }
        if (all) return int(r) + 1;
    }
    return 0;
}

/// "T.DBF" asked for its fourth field under `conditions` (the first `count` as keys) answers the
/// record a plain scan of `cells` finds, or none where the scan finds none (counted in `found` or
/// `missed`).
void answersAsAPlainScan(core::Ipsfort& engine, int count, const std::vector<core::DbfCondition>& conditions,
                         const std::vector<std::vector<core::DbfCell>>& cells, const std::vector<PlainCondition>& plain,
                         const std::string& where, long& found, long& missed)
{
    std::int16_t ios = 0;
    float out[1] = {-1.0f};
    engine.choizi(ios, "T.DBF", 4, 1, out, count, conditions);
    const int want = plainScan(cells, plain);
    if (want == 0) {
        ASSERT_EQ(ios, core::kDbfNoRecord) << where;
        ++missed;
    } else {
        ASSERT_EQ(ios, 0) << where;
        ASSERT_EQ(out[0], float(cells[std::size_t(want - 1)][3].asReal())) << where << " record " << want;
        ++found;
    }
}

}  // namespace

// Random tables (runs in order and out of it, equal neighbours, a text field whose bytes read as
// NaN now and then) under random queries of one to three conditions: the record found is the
// first of a plain scan. The table is written anew and read again between rounds, after three
// other tables have taken the slots, so every round queries a slot whose earlier table was
// indexed: an index not built again for the new load answers from the old table's order.
TEST_F(IpsfortTest, IndexedQueriesFindTheFirstRecordOfAPlainScan)
{
    std::mt19937 rng(2026u);
    const std::vector<FieldSpec> fields = {
        {"KEY", 'C', 8, 0}, {"NOMMIN", 'N', 7, 2}, {"NOMMAX", 'N', 7, 2}, {"VALUE", 'N', 7, 3}};
    const char* relations[] = {".LT.", ".LE.", ".EQ.", ".GE.", ".GN."};
    const std::string keys[] = {"END", "SHAFT", "HOLE", std::string("\xF0\xF0\xF0\xF0\xF0\xF0\xF8\xFF", 8)};
    for (const char* n : {"X.DBF", "Y.DBF", "Z.DBF"}) writeSizes(n, threeRows());
    long found = 0, missed = 0;
    for (int round = 0; round < 40; ++round) {
        const int records = std::uniform_int_distribution<int>(0, 40)(rng);
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<core::DbfCell>> cells;
        const bool runs = round % 3 != 0;  // else every cell at random
        double lo = 0.0;
        for (int r = 0; r < records; ++r) {
            if (!runs || rng() % 5 == 0) lo = double(rng() % 20);  // a run starts again lower, now and then
            lo += double(rng() % 3);                               // equal neighbours among them
            const double hi = lo + double(rng() % 4);
            char a[16], b[16], v[16];
            std::snprintf(a, sizeof a, "%7.2f", lo);
            std::snprintf(b, sizeof b, "%7.2f", hi);
            std::snprintf(v, sizeof v, "%7.3f", double(r) / 1000.0);
            const std::string& key = keys[rng() % 4];
            rows.push_back({key, a, b, v});
            cells.push_back({core::DbfCell::text(key), core::DbfCell::number(core::dbfNumber(a, 2)),
                             core::DbfCell::number(core::dbfNumber(b, 2)),
                             core::DbfCell::number(core::dbfNumber(v, 3))});
        }
        write("T.DBF", dbf(fields, rows));
        for (int query = 0; query < 200; ++query) {
            const int count = std::uniform_int_distribution<int>(1, 3)(rng);
            std::vector<core::DbfCondition> conditions;
            std::vector<PlainCondition> plain;
            for (int k = 0; k < count; ++k) {
                const int field = int(rng() % 4), relation = int(rng() % 5) + 1;
                core::DbfCell value = field == 0 ? core::DbfCell::text(keys[rng() % 4])
                                                 : core::DbfCell::number(double(rng() % 90) / 4.0 - 0.5);
                if (field == 3 && rng() % 2 == 0) value = core::DbfCell::number(-0.0);
                conditions.push_back({fields[std::size_t(field)].name, relations[relation - 1], value});
                plain.push_back({field, relation, value});
            }
            ASSERT_NO_FATAL_FAILURE(answersAsAPlainScan(
                engine_, count, conditions, cells, plain,
                "round " + std::to_string(round) + " query " + std::to_string(query), found, missed));
        }
        // The other tables take every slot; T is read again in the next round.
        float two[2] = {};
        for (const char* n : {"X.DBF", "Y.DBF", "Z.DBF"}) ASSERT_EQ(sizeQuery(n, 1, two), 0) << n;
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
}

// Queries whose order conditions share one value (the size rows: a key, then NOMMIN and NOMMAX
// against one nominal) are answered through an index of the table built for that query shape.
// Many values per shape, on the ends of the ranges and between them, against a plain scan; the
// table is written anew with other ranges and read again between rounds (the other tables take
// every slot first): an index kept past the load it was built from answers from the old ranges.
TEST_F(IpsfortTest, QueriesOfOneValueFindTheFirstRecordOfAPlainScan)
{
    std::mt19937 rng(59u);
    const std::vector<FieldSpec> fields = {
        {"KEY", 'C', 8, 0}, {"NOMMIN", 'N', 7, 2}, {"NOMMAX", 'N', 7, 2}, {"VALUE", 'N', 7, 3}};
    const char* relations[] = {".LT.", ".LE.", ".EQ.", ".GE.", ".GN."};
    const std::string keys[] = {"END", "SHAFT", "HOLE"};
    for (const char* n : {"X.DBF", "Y.DBF", "Z.DBF"}) writeSizes(n, threeRows());
    long found = 0, missed = 0;
    for (int round = 0; round < 30; ++round) {
        const int records = std::uniform_int_distribution<int>(0, 30)(rng);
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<core::DbfCell>> cells;
        double lo = 0.0;
        for (int r = 0; r < records; ++r) {
            if (rng() % 4 == 0) lo = double(rng() % 10);  // ranges overlap now and then
            const double hi = lo + double(rng() % 4);
            char a[16], b[16], v[16];
            std::snprintf(a, sizeof a, "%7.2f", lo);
            std::snprintf(b, sizeof b, "%7.2f", hi);
            std::snprintf(v, sizeof v, "%7.3f", double(round * 40 + r) / 1000.0);
            const std::string& key = keys[rng() % 3];
            rows.push_back({key, a, b, v});
            cells.push_back({core::DbfCell::text(key), core::DbfCell::number(core::dbfNumber(a, 2)),
                             core::DbfCell::number(core::dbfNumber(b, 2)),
                             core::DbfCell::number(core::dbfNumber(v, 3))});
            lo = hi;
        }
        write("T.DBF", dbf(fields, rows));
        for (int query = 0; query < 300; ++query) {
            // A key now and then, and two or three order conditions of one value.
            std::vector<core::DbfCondition> conditions;
            std::vector<PlainCondition> plain;
            const core::DbfCell value = core::DbfCell::number(double(rng() % 60) / 4.0 - 1.0);
            if (rng() % 3 != 0) {
                const core::DbfCell key = core::DbfCell::text(keys[rng() % 3]);
                conditions.push_back({"KEY", ".EQ.", key});
                plain.push_back({0, 3, key});
            }
            const int orders = 2 + int(rng() % 2);
            for (int k = 0; k < orders; ++k) {
                const int field = 1 + int(rng() % 2);
                int relation = int(rng() % 4) + 1;
                if (relation == 3) relation = 5;
                conditions.push_back({fields[std::size_t(field)].name, relations[relation - 1], value});
                plain.push_back({field, relation, value});
            }
            ASSERT_NO_FATAL_FAILURE(answersAsAPlainScan(
                engine_, int(conditions.size()), conditions, cells, plain,
                "round " + std::to_string(round) + " query " + std::to_string(query), found, missed));
        }
        float two[2] = {};
        for (const char* n : {"X.DBF", "Y.DBF", "Z.DBF"}) ASSERT_EQ(sizeQuery(n, 1, two), 0) << n;
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
}

// A prepared size query gives what the query gives for every value (on the ends of the ranges,
// between and beyond them), is refused where the query would not answer from a loaded table,
// and answers nothing once its slot has taken another table or a new load of its own.
TEST_F(IpsfortTest, PreparedQueryAnswersAsTheQueryWhileItsLoadStays)
{
    writeSizes("A.DBF", threeRows());
    for (const char* n : {"B.DBF", "C.DBF", "D.DBF"}) writeSizes(n, threeRows());
    auto conditions = [](double v) {
        return std::vector<core::DbfCondition>{{"NOMMIN", ".LT.", core::DbfCell::number(v)},
                                               {"NOMMAX", ".GE.", core::DbfCell::number(v)}};
    };
    core::Ipsfort::Prepared p;
    EXPECT_FALSE(engine_.prepare("A.DBF", 3, 2, 2, conditions(0), p));  // not loaded yet
    float out[2] = {};
    ASSERT_EQ(sizeQuery("A.DBF", 1, out), 0);
    const std::vector<core::DbfCondition> twoValues = {{"NOMMIN", ".LT.", core::DbfCell::number(1)},
                                                       {"NOMMAX", ".GE.", core::DbfCell::number(2)}};
    const std::vector<core::DbfCondition> noField = {{"NOMMIN", ".LT.", core::DbfCell::number(1)},
                                                     {"NOMMID", ".GE.", core::DbfCell::number(1)}};
    EXPECT_FALSE(engine_.prepare("A.DBF", 3, 2, 2, twoValues, p));
    EXPECT_FALSE(engine_.prepare("A.DBF", 3, 2, 2, noField, p));
    EXPECT_FALSE(engine_.prepare("A.DBF", 4, 2, 2, conditions(0), p));  // past the last field
    EXPECT_EQ(engine_.record(p, 1), nullptr);
    ASSERT_TRUE(engine_.prepare("A.DBF", 3, 2, 2, conditions(0), p));
    for (double v : {-1.0, 0.0, 0.5, 3.0, 3.0001, 6.0, 9.99, 10.0, 10.01, 1e9, -0.0, std::nan("")}) {
        std::int16_t ios = 0;
        float want[2] = {-1, -1};
        engine_.choizi(ios, "A.DBF", 3, 2, want, 2, conditions(v));
        const core::DbfCell* got = engine_.record(p, v);
        if (ios != 0) {
            EXPECT_EQ(got, nullptr) << v;
            continue;
        }
        ASSERT_NE(got, nullptr) << v;
        EXPECT_EQ(float(got[0].asReal()), want[0]) << v;
        EXPECT_EQ(float(got[1].asReal()), want[1]) << v;
    }
    // Other tables take every slot: nothing, though another table's cells now lie there.
    for (const char* n : {"B.DBF", "C.DBF", "D.DBF"}) ASSERT_EQ(sizeQuery(n, 1, out), 0);
    EXPECT_EQ(engine_.record(p, 1), nullptr);
    // A new load of A, with other ranges: nothing until prepared again, then the new rows.
    writeSizes("A.DBF", {{"   0.00", "   2.00", "  0.910", "  0.920"}, {"   2.00", "   9.00", "  0.930", "  0.940"}});
    ASSERT_EQ(sizeQuery("A.DBF", 1, out), 0);
    EXPECT_EQ(engine_.record(p, 1), nullptr);
    ASSERT_TRUE(engine_.prepare("A.DBF", 3, 2, 2, conditions(0), p));
    const core::DbfCell* row = engine_.record(p, 2.5);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(float(row[0].asReal()), 0.930f);
    EXPECT_EQ(engine_.record(p, 9.5), nullptr);
}

// A table read by a query that then fails (a key name not among its fields) has no record index
// yet: a query prepared from it right after must not take the value index of the table the slot
// held before, though its query shape is the same.
TEST_F(IpsfortTest, PreparedRightAfterAFailedQueryTakesTheNewTable)
{
    writeSizes("X.DBF", threeRows());
    writeSizes("A.DBF", {{"   0.00", "   1.00", "  0.710", "  0.720"},
                         {"   1.00", "   2.00", "  0.730", "  0.740"},
                         {"   2.00", "  10.00", "  0.750", "  0.760"}});
    for (const char* n : {"Y.DBF", "Z.DBF"}) writeSizes(n, threeRows());
    float out[2] = {};
    for (const char* n : {"X.DBF", "Y.DBF", "Z.DBF"}) ASSERT_EQ(sizeQuery(n, 4, out), 0);
    std::int16_t ios = 0;
    const core::DbfCondition bad[] = {{"NOMMID", ".LT.", core::DbfCell::number(4)}};
    engine_.choizi(ios, "A.DBF", 3, 1, out, 1, bad);
    ASSERT_EQ(ios, core::kDbfNotFound);
    ASSERT_EQ(trimr(engine_.slot(1).courtb), "A.DBF");
    const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(4)},
                                    {"NOMMAX", ".GE.", core::DbfCell::number(4)}};
    core::Ipsfort::Prepared p;
    ASSERT_TRUE(engine_.prepare("A.DBF", 3, 2, 2, c, p));
    const core::DbfCell* row = engine_.record(p, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(float(row[0].asReal()), 0.750f);
}

// A prepared query over a table of as many ranges as it may hold (tenths to hundreds, with gaps
// between some) gives what the query gives for every end, the numbers next to each end, the
// middles, zeros of both signs, infinities and values beyond.
TEST_F(IpsfortTest, PreparedQueryOverManyRangesAnswersAsTheQuery)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<double> ends;
    double lo = 0.25;
    for (int r = 0; r < 130; ++r) {  // 4 fields a record: within the cells a table may hold
        const double hi = lo + (lo < 0.0 ? 0.75 : 0.05 + lo * 0.05);
        char a[16], b[16], v1[16], v2[16];
        std::snprintf(a, sizeof a, "%7.2f", lo);
        std::snprintf(b, sizeof b, "%7.2f", hi);
        std::snprintf(v1, sizeof v1, "%7.3f", r / 1000.0);
        std::snprintf(v2, sizeof v2, "%7.3f", r / 500.0);
        rows.push_back({a, b, v1, v2});
        ends.push_back(std::strtod(a, nullptr));
        ends.push_back(std::strtod(b, nullptr));
        lo = std::strtod(b, nullptr) + (r % 7 == 3 ? 0.5 : 0.0);  // a gap after some rows
    }
    ASSERT_GT(lo, 100.0);
    writeSizes("M.DBF", rows);
    float out[2] = {};
    ASSERT_EQ(sizeQuery("M.DBF", ends[1], out), 0);
    auto conditions = [](double v) {
        return std::vector<core::DbfCondition>{{"NOMMIN", ".LT.", core::DbfCell::number(v)},
                                               {"NOMMAX", ".GE.", core::DbfCell::number(v)}};
    };
    core::Ipsfort::Prepared p, fromSecond;
    ASSERT_TRUE(engine_.prepare("M.DBF", 3, 2, 2, conditions(0), p));
    // The same rows from the second field on: each record's cells found from another first field.
    ASSERT_TRUE(engine_.prepare("M.DBF", 2, 3, 2, conditions(0), fromSecond));
    std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 1e9, -1e9, HUGE_VAL, -HUGE_VAL};
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const double e = ends[k];
        values.insert(values.end(), {e, std::nextafter(e, HUGE_VAL), std::nextafter(e, -HUGE_VAL)});
        if (k + 1 < ends.size()) values.push_back((e + ends[k + 1]) / 2.0);
    }
    int found = 0, missed = 0;
    for (double v : values) {
        std::int16_t ios = 0;
        float want[2] = {-1, -1};
        engine_.choizi(ios, "M.DBF", 3, 2, want, 2, conditions(v));
        const core::DbfCell* got = engine_.record(p, v);
        if (ios != 0) {
            EXPECT_EQ(got, nullptr) << v;
            EXPECT_EQ(engine_.record(fromSecond, v), nullptr) << v;
            ++missed;
            continue;
        }
        ASSERT_NE(got, nullptr) << v;
        EXPECT_EQ(float(got[0].asReal()), want[0]) << v;
        EXPECT_EQ(float(got[1].asReal()), want[1]) << v;
        float wide[3] = {-1, -1, -1};
        engine_.choizi(ios, "M.DBF", 2, 3, wide, 2, conditions(v));
        const core::DbfCell* second = engine_.record(fromSecond, v);
        ASSERT_NE(second, nullptr) << v;
        for (int f = 0; f < 3; ++f) EXPECT_EQ(float(second[f].asReal()), wide[f]) << v << " " << f;
        ++found;
    }
    EXPECT_GT(found, 400);
    EXPECT_GT(missed, 50);
}
