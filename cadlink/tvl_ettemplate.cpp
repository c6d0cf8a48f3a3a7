// cadlink/tvl_ettemplate.cpp: processing-stage templates.
#include "cadlink/tvl_ettemplate.h"

#include "cadlink/tvl_ctr_dim_files.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace tvl::cad {

// Converts a stage template between its comma-separated text, the numeric TETTtable and the
// editable TETPGrid, and keeps named templates in an INI library. The text holds 55 values, five
// per stage row in the order lowest and highest grade, lowest and highest roughness, least
// allowance. SplitETP and CheckETPCell set the rules for both table and grid, so text saved from a
// grid can be loaded again. This default stands in whenever a given text is empty or invalid.
const std::string _default_ETT_template =
    "13,   17,   12.5, 25.0, 1.5, 0,    0,    0.0,  0.0, 0.0, 9,   13,    6.3, 12.5, 0.7, 0,    0,    0.0,  0.0, "
    "0.0, 8,   10,    3.2,  6.3, 0.3, 0,    0,    0.0,  0.0, 0.0, 7,    9,    1.6,  3.2, 0.2, 0,    0,    0.0,  "
    "0.0, 0.0, 7,    9,    0.4,  0.8, 0.1, 4,    9,    0.1,  0.2, 0.1, 0,    0,    0.0,  0.0, 0.0";

// Indices run one behind the table rows: "MO1" is entry 1 here, while its caption is entry 2
// below. The closing part row has no alias.
const std::array<const char*, 12> _default_ETP_template_als = {"ZAG", "MO1", "TO1",  "MO2",    "XTO", "MOxto",
                                                               "TO2", "MO3", "COAT", "MOcoat", "MO4", "GALV"};
// The index is the table row, with entry 0 as the heading. isETlineReadOnly and isETTlineIsMOonly
// test these positions by number, so reordering the captions means changing both.
const std::array<const char*, 14> kETTrowCaptions = {"<ЭТАПЫ>",  "ЗАГОТОВКА", "МО 1",       "ТО 1",  "МО 2",
                                                     "ХТО",      "МО хто",    "ТО 2",       "МО 3",  "Покрытие",
                                                     "МО покр.", "МО 4",      "Гальваника", "ДЕТАЛЬ"};

const std::array<const char*, 14> kETTrowHints = {
    "",
    "Этап ЗАГОТОВКА. Данные берутся из описания заготовки в Технологии и/или из \"Параметров A'TIRVELO\"",
    "Черновая Механообработка",
    "Первая термообработка",
    "Получерновая Механообработка",
    "Этап химико-термической обработки",
    "Механообработка после этапа химико-термической обработки",
    "Вторая термообработка",
    "Механообработка после термообработки",
    "Этап нанесения покрытия",
    "Механообработка после этапа нанесения покрытия",
    "Этап чистовой механообработки",
    "Этап гальванической обработки",
    "Этап ДЕТАЛЬ. Данные берутся из описания детали в Чертеже и/или из \"Параметров A'TIRVELO\""};
// The index is the 1-based column that CheckETPCell takes; entry 0 is a filler.
const std::array<const char*, 6> kETTcolumnHints = {
    "",
    "Минимальный экономический квалитет точности на этапе механообработки",
    "Максимальный экономический квалитет точности на этапе механообработки",
    "Минимальное значение шероховатости RA на этапе механообработки",
    "Максимальное значение шероховатости RA на этапе механообработки",
    "Минимальный припуск (на сторону) на этапе обработки"};

namespace {

bool readInt(const std::string& s, long& v)
{
    // The whole text must be used up, so "12x" fails although its digits parse.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool readReal(const std::string& s, double& v)
{
    // The fixed format stops at an exponent, so "1e2" is refused by the end test; "12" without a
    // point is accepted.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

const char* const kLibrarySection = "ETPTABLENAMES";
const char* const kLibraryFirstLine = ";Create new ETPtablesSystemFile";

}  // namespace

bool isETlineReadOnly(int row) { return row == 1 || row == 13; }
bool isETTlineIsMOonly(int row) { return row == 2 || row == 4 || row == 6 || row == 8 || row == 10 || row == 11; }

std::int32_t GetETT_TEMPLATE_IT(const TETTtable& t, int row)
{
    if (row < kETTfirstRow || row > kETTlastRow) return kNotGivenTable;
    constexpr std::int32_t kLowestGrade = 3;
    // Grades below 3, including the 0 of an unused stage, are raised to 3 before averaging, and
    // the integer division drops the half: 13 and 17 give 15, 4 and 9 give 6, 0 and 0 give 3.
    return (std::max(t[std::size_t(row)].ITmin, kLowestGrade) + std::max(t[std::size_t(row)].ITmax, kLowestGrade)) / 2;
}

float GetETT_TEMPLATE_Zmin(const TETTtable& t, int row)
{
    // Only machining rows have an allowance here; other rows give the same "not given" value as a
    // row outside the table.
    if (row < kETTfirstRow || row > kETTlastRow || !isETTlineIsMOonly(row)) return float(kNotGivenTable);
    return t[std::size_t(row)].Zmin;
}

std::vector<std::string> SplitETP(const std::string& etp)
{
    std::vector<std::string> out;
    std::size_t b = 0;
    while (b <= etp.size()) {
        std::size_t e = etp.find(ETPdelimeter, b);
        if (e == std::string::npos) e = etp.size();
        std::string w(tvl::trimWhitespace(std::string_view(etp).substr(b, e - b)));
        // Empty pieces are dropped, not counted as zero: "1,,2" gives two values. An omitted value
        // therefore shifts the later ones and shows up as a wrong total.
        if (!w.empty()) out.push_back(w);
        b = e + 1;
    }
    return out;
}

// Blank text passes. Grades are whole numbers 0 to 17, roughness goes up to 80 and allowance up to
// 10, with at most seven characters and three decimals: "12.5" passes as roughness but not as
// allowance, and "0.1234" fails in both.
bool CheckETPCell(int col, const std::string& text0)
{
    const std::string text(tvl::trimWhitespace(text0));
    if (text.empty()) return true;
    if (col == 1 || col == 2) {
        long v = 0;
        return text.size() <= 3 && readInt(text, v) && v >= 0 && v <= 17;
    }
    if (col < 3 || col > 5) return false;
    double v = 0;
    if (text.size() > 7 || !readReal(text, v)) return false;
    std::size_t dot = text.find('.');
    if (dot != std::string::npos && text.size() - dot - 1 > 3) return false;
    const double hi = col == 5 ? 10.0 : 80.0;
    return v >= 0.0 && v <= hi;
}

bool IsETPStringValid(const std::string& etp)
{
    auto v = SplitETP(etp);
    if (int(v.size()) != ETTtableRows) return false;
    for (int k = 0; k < ETTtableRows; ++k)
        if (!CheckETPCell(k % kETTfields + 1, v[std::size_t(k)])) return false;
    return true;
}

// An empty `etp` is replaced by the default in the caller's string too. An invalid one stays as it
// is, but the table is filled from the default and the result is false.
bool LoadETTtablefromETPString(std::string& etp, TETTtable& table)
{
    if (etp.empty()) etp = _default_ETT_template;
    bool ok = IsETPStringValid(etp);
    // The fallback is not checked again, so the built-in text must itself keep the full number of
    // valid values; the loop below indexes them without a test.
    const std::string source = ok ? etp : _default_ETT_template;
    auto v = SplitETP(source);
    table = {};
    for (int k = 0; k < ETTtableRows; ++k) {
        // With five fields per row, value k = 12 goes to the third stage row, third field, which
        // is RAmin.
        T_technologyETT& r = table[std::size_t(kETTfirstRow + k / kETTfields)];
        long i = 0;
        double d = 0;
        switch (k % kETTfields) {
        case 0:
            readInt(v[std::size_t(k)], i);
            r.ITmin = std::int32_t(i);
            break;
        case 1:
            readInt(v[std::size_t(k)], i);
            r.ITmax = std::int32_t(i);
            break;
        case 2:
            readReal(v[std::size_t(k)], d);
            r.RAmin = float(d);
            break;
        case 3:
            readReal(v[std::size_t(k)], d);
            r.RAmax = float(d);
            break;
        case 4:
            readReal(v[std::size_t(k)], d);
            r.Zmin = float(d);
            break;
        }
    }
    return ok;
}

bool RestoreGETPfromString(const std::string& etp, TETPGrid& grid)
{
    auto v = SplitETP(etp);
    // A wrong number of values is refused before the grid is touched, since values could not be
    // assigned to cells reliably.
    if (int(v.size()) != ETTtableRows) return false;
    bool allOk = true;
    std::size_t k = 0;
    for (int row = kETTfirstRow; row <= kETTlastRow; ++row) {
        for (int col = 1; col <= kETTfields; ++col) {
            const std::string& t = v[k++];
            bool ok = CheckETPCell(col, t);
            grid.marks[std::size_t(row)][std::size_t(col)] = ok ? 0 : 1;
            allOk = allOk && ok;
            double d = 0;
            // Zeros are shown as blank cells. Text that is not a number is blanked as well, but
            // its mark stays 1; a number out of range, such as 99, keeps its text beside the mark.
            bool zero = !readReal(t, d) || d == 0.0;
            grid.cells[std::size_t(row)][std::size_t(col)] = zero ? std::string() : t;
        }
    }
    return allOk;
}

std::string SaveGETPtoString(const TETPGrid& grid)
{
    std::string r;
    for (int row = kETTfirstRow; row <= kETTlastRow; ++row) {
        for (int col = 1; col <= kETTfields; ++col) {
            // One marked cell makes the whole result empty. Only the marks are consulted, so they
            // must be up to date before saving.
            if (grid.marks[std::size_t(row)][std::size_t(col)] == 1) return {};
            std::string t(tvl::trimWhitespace(grid.cells[std::size_t(row)][std::size_t(col)]));
            // A blank must be written as "0": SplitETP drops empty pieces, and the text would come
            // out short when loaded.
            r += (t.empty() ? "0" : t) + ",";
        }
    }
    r.pop_back();
    return r;
}

bool TETPLibrary::LoadNames(std::vector<std::string>& names, std::string* error)
{
    names.clear();
    bool ok = true;
    if (!std::filesystem::exists(m_file)) {
        // A newly created library has no names yet, so the call still returns false; `error` is
        // filled only when the file cannot be created.
        ok = false;
        std::error_code ec;
        // A failure here is not tested, because the write that follows then fails and reports it.
        std::filesystem::create_directories(std::filesystem::path(m_file).parent_path(), ec);
        if (!WriteFileAtomic(m_file, std::string(kLibraryFirstLine) + "\r\n")) {
            if (error)
                *error =
                    "Ошибка обработки служебного файла системы. Проверьте права доступа\rили выполните запуск "
                    "системы «A'TIRVELO-Норлит ВХ» с правами Администратора\rФайл:" +
                    m_file;
            return false;
        }
    }
    TIniFile ini;
    if (ini.load(m_file) != TIniFile::LoadStatus::ok) return false;
    // Names are stored in CP866 and handed out in UTF-8; ReadTemplate and WriteTemplate convert
    // them back to find the section.
    for (const std::string& key : ini.readSection(kLibrarySection)) names.push_back(CP866ToUTF8(key));
    return ok && !names.empty();
}

std::string TETPLibrary::ReadTemplate(const std::string& name) const
{
    TIniFile ini;
    // An unreadable library gives an empty text, which LoadETTtablefromETPString turns into the
    // default template.
    if (ini.load(m_file) != TIniFile::LoadStatus::ok) return {};
    return ini.readString(UTF8ToCP866(name), "ETPTABLE", "");
}

bool TETPLibrary::WriteTemplate(const std::string& name, const std::string& etp)
{
    TIniFile ini;
    // A missing file is fine and starts an empty library, but one that exists and does not load
    // stops the save, so its contents are not overwritten.
    if (std::filesystem::exists(m_file) && ini.load(m_file) != TIniFile::LoadStatus::ok) return false;
    const std::string n866 = UTF8ToCP866(name);
    // A template needs two entries: its name as a key in the list section, where LoadNames looks
    // only at keys, and its own section holding the text.
    if (!ini.writeString(kLibrarySection, n866, "*") || !ini.writeString(n866, "ETPTABLE", etp)) return false;
    return ini.saveToFile(m_file);
}

}  // namespace tvl::cad
