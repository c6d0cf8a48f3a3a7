// model/tvl_project_sections.cpp: the readers and writers of the model sections of a project file
// (common data, operation list, surfaces, part dimensions, technology rows, table heads).
#include "model/tvl_project_sections.h"

#include "model/tvl_data.h"
#include "servicebase/tvl_inifile.h"

#include <algorithm>
#include <filesystem>

namespace tvl {

namespace {

// Each pass splits the first pair found and searches again from the start, so "a,,,b" becomes "a,
// , ,b". The comma count does not change, so later fields keep their position. The loop ends
// because the replacement holds no two adjacent commas.
std::string replaceDoubleCommas(std::string v)
{
    std::size_t p;
    while ((p = v.find(",,")) != std::string::npos) v.replace(p, 2, ", ,");
    return v;
}

bool hasStar(std::string_view s) { return s.find('*') != std::string_view::npos; }

std::string removeStars(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '*') out += c;
    return out;
}

// Only a to z are changed. Bytes above 127 pass through untouched, so the result does not depend
// on the locale or on the code page of the text.
std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

/// The code page a file names in COMMONDATA/CODEPAGE (its comment ignored); 1251 when none.
int fileCodePage(const TIniFile& ini)
{
    // The name is compared in upper case, so the case used in the file does not matter. The result
    // is one-based: the entry at index 0 of the name table is code page number 1.
    const std::string v = upperAscii(ClearCommentAndTrim(ini.readString("COMMONDATA", "CODEPAGE", "")));
    for (std::size_t i = 0; i < _MODEL_CODEPAGE_.size(); ++i)
        if (v == _MODEL_CODEPAGE_[i]) return int(i) + 1;
    return ModelCodePageDEFAULT;
}

// Any number other than the 866 and 1251 ones, including one out of range, is taken as UTF-8.
CodePage toCodePage(int modelCp)
{
    switch (modelCp) {
    case _CP866_: return CodePage::CP866;
    case _CP1251_: return CodePage::CP1251;
    default: return CodePage::UTF8;
    }
}

/// Words of a head: the ","-separated pieces trimmed; the empty piece after a closing ", " does not count.
std::vector<std::string> headWords(std::string_view s)
{
    // writeHead puts ", " after every word, so "A, B, " splits into three pieces and the last one
    // is dropped to leave two. A single empty piece stays, because only lists longer than one are
    // shortened.
    std::vector<std::string> w = SplitFieldsTrimmed(s);
    if (w.size() > 1 && w.back().empty()) w.pop_back();
    return w;
}

// A cell of a table row is one field of a ","-separated value on one line, and a surface name is
// also a key. Text that would end the field, the line or the key is written as "%XX" ("%" itself as
// "%25"), so every cell reads back as typed. Files written before hold no such sequence but by
// chance; a "%" that does not start one of these sequences reads as itself.
constexpr std::string_view kValueSpecials = "%,\r\n";
// This set contains all of kValueSpecials, which lets unescapeCell test one set for both keys and
// values. A character added to the value set must be added here too, or its sequence would be
// written but not read back.
constexpr std::string_view kKeySpecials = "%,\r\n=*;[]";

// Each special character becomes "%" and two upper-case hex digits: "a,b" is written as "a%2Cb"
// and "5%" as "5%25". Other bytes are copied as they are, so text in any of the model code pages
// passes through.
std::string escapeCell(std::string_view v, std::string_view specials = kValueSpecials)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        if (specials.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        out += '%';
        // The cast matters where char is signed: a negative value would give an index outside the
        // digit table.
        out += hex[(unsigned char)c >> 4];
        out += hex[(unsigned char)c & 15];
    }
    return out;
}

// Undoes escapeCell in one pass from left to right. Decoded text is not looked at again, so
// "%252C" gives the typed text "%2C" and not a comma. Callers split a line into fields before
// calling this, since afterwards a decoded comma looks like a separator.
std::string unescapeCell(std::string_view v)
{
    if (v.find('%') == std::string_view::npos) return std::string(v);
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Two characters must follow the "%", so a "%" or "%2" at the very end of a cell is copied
        // literally.
        if (v[i] == '%' && i + 2 < v.size()) {
            const int hi = digit(v[i + 1]), lo = digit(v[i + 2]);
            // With a bad digit this value is meaningless; the test below looks at hi and lo before
            // it uses c.
            const char c = char(hi * 16 + lo);
            // Only the sequences the writer makes (upper-case digits, one of the special characters).
            if (hi >= 0 && lo >= 0 && kKeySpecials.find(c) != std::string_view::npos) {
                out += c;
                // Skips the two digits; the loop's own increment then steps past the "%".
                i += 2;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// The space after the comma also keeps an empty cell between two others visible as ", , " and not
// as two adjacent commas, which the technology reader would drop. An empty list gives an empty
// string.
std::string joinFields(const std::vector<std::string>& f)
{
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i) s += ", ";
        s += f[i];
    }
    return s;
}

/// Empties the table `rows` and fills one row per entry of `section`, at most `max`; a further
/// entry is reported as a table with too many rows. `fill(index, row, key, value)` fills a row.
template <class Fill>
void readSectionRows(TModelErrors& m, const TIniFile& ini, const char* section, TModelRows<TModelRow>& rows, int max,
                     Fill fill)
{
    // Clearing first means that a file without the section leaves an empty table and not the rows
    // of the project loaded before.
    rows.clear();
    for (const auto& [key, value] : ini.readSectionValues(section)) {
        if (rows.count() >= max) {
            m.WriteError(_BadTableTooManyRows_, {section, std::to_string(max)});
            break;
        }
        // The row is appended before it is filled, so rows.count() is already its own one-based
        // number when it is passed on. A fill that returns early still leaves its row in the
        // table.
        TModelRow& row = rows.append();
        fill(rows.count(), row, key, value);
    }
}

/// The surface key of a row without its stars; a starred key makes the row a comment.
std::string surfaceRowKey(const std::string& key0, TModelRow& row)
{
    // The key "*12" gives "12" and marks the row as a comment. Stars are removed wherever they
    // stand in the key, so a star that belongs to the name has to arrive here in escaped form.
    std::string key = TrimTVL(key0);
    if (hasStar(key)) {
        key = removeStars(key);
        row[iGrid_COMMENT] = "*";
    }
    return key;
}

}  // namespace

TProjectSections::TProjectSections(const TModelPorts& ports, TProjectSectionParts parts)
    : m_ports(ports), m_parts(parts)
{
}

void TProjectSections::setProjectFile(std::string fileName)
{
    // The error log gets the name first because the next line moves the string away. From then on
    // m_file is the file the section readers use.
    m_parts.errors.setProjectFile(fileName);
    m_file = std::move(fileName);
}

// Hands over a file that is already parsed, so that iniOf returns it for this name and the section
// readers do not parse it again. A null pointer ends this and clears the name as well.
void TProjectSections::holdParsed(std::shared_ptr<const TIniFile> parsed, const std::string& fileName)
{
    m_parsed = std::move(parsed);
    m_parsedName = m_parsed ? fileName : std::string();
}

void TProjectSections::clearHeads()
{
    // With no status bit set, SystemEtalonModelLoad treats all three heads as missing until they
    // are read again.
    m_status = 0;
    for (auto* v : {&m_surfsHead, &m_surfsHeadAlias, &m_dimsHead, &m_dimsHeadAlias, &m_techHead, &m_techHeadAlias})
        v->clear();
}

// ---- common data and operations --------------------------------------------------------------------

void TProjectSections::LoadDetailCommonData(const std::string& fileName)
{
    // The shared pointer has to live as long as the reference below: iniOf may return a newly
    // parsed file that nothing else owns. The other readers hold their file in the same way. An
    // empty name means the project file.
    const std::shared_ptr<const TIniFile> parsed = iniOf(fileName.empty() ? m_file : fileName);
    const TIniFile& ini = *parsed;
    for (int i = 0; i < kCommonDataCount; ++i)
        m_commonData[std::size_t(i)] =
            ClearCommentAndTrim(ini.readString("COMMONDATA", CommonDataNames[std::size_t(i)], ""));
    // The code page is read without its comment: "866 ; note" is code page 866.
    const std::string cp = upperAscii(m_commonData[CODEPAGE]);
    // The default is set before the search, so a missing or unknown name cannot leave the code
    // page of the previous project in force.
    m_parts.codePage.setModelCodePage(ModelCodePageDEFAULT);
    for (std::size_t i = 0; i < _MODEL_CODEPAGE_.size(); ++i)
        if (cp == _MODEL_CODEPAGE_[i]) m_parts.codePage.setModelCodePage(std::int32_t(i) + 1);
    // The stored text is replaced by the table's own name for the code page in force, so a missing
    // or misspelt value is saved later as a valid one. The number is one-based, hence the minus
    // one.
    m_commonData[CODEPAGE] = std::string(_MODEL_CODEPAGE_[std::size_t(m_parts.codePage.ModelCodePage() - 1)]);
    // Must follow the choice of the code page above.
    m_parts.codePage.SetPovAndBienTypeListCodePage();
}

void TProjectSections::SavedDetailCommonData(TIniFile& ini)
{
    // One line per value: a line break typed into a value would start a line of its own.
    for (int i = 0; i < kCommonDataCount; ++i) {
        std::string v = m_commonData[std::size_t(i)];
        // Each character is replaced by itself, so a "\r\n" pair becomes two spaces.
        std::replace(v.begin(), v.end(), '\r', ' ');
        std::replace(v.begin(), v.end(), '\n', ' ');
        ini.writeString("COMMONDATA", CommonDataNames[std::size_t(i)], v);
    }
}

void TProjectSections::LoadOpersAndCADfileList()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    // The whole list is kept: 500 operations do not fit in 128 characters.
    const std::string list = ClearCommentAndTrim(ini.readString("OPERS", "opersLIST", "NULL"));
    // The list is emptied before the "NULL" test, so a file without operations leaves no
    // operations from an earlier load.
    m_parts.technology.m_opers.clear();
    std::string prot = "OpersList=";
    if (list != "NULL") {
        for (const std::string& piece : SplitFieldsTrimmed(list)) {
            // Empty pieces take no place in the table: "05, , 10" gives two operations.
            if (piece.empty()) continue;
            if (m_parts.technology.m_opers.count() >= _MAX_OPERS_) {
                m_parts.errors.WriteError(_BadTableTooManyRows_, {"OPERS/opersLIST", std::to_string(_MAX_OPERS_)});
                break;
            }
            m_parts.technology.m_opers.append()[indOperName] = piece;
            prot += piece + ", ";
        }
    }
    m_parts.errors.WriteProtokolLine(prot);
}

// ---- surfaces ---------------------------------------------------------------------------------------

// The surface list of both file versions: a repeated name is kept marked with "*", and a list
// longer than the table is reported rather than cut silently.
std::string TProjectSections::ReadSurfsList(const TIniFile& ini)
{
    // Shared by LoadDetailSurfs_TVLq and LoadDetailSurfs. The text is split while still escaped
    // and each name is decoded afterwards, so a comma inside a name does not cut it in two.
    const std::string list = ini.readString("SURFS", "surfsLIST", "NULL");
    m_parts.surfaces.m_list.clear();
    for (const std::string& escaped : SplitFieldsTrimmed(list)) {
        const std::string piece = unescapeCell(escaped);
        if (m_parts.surfaces.m_list.count() >= _MAX_SURFS_) {
            m_parts.errors.WriteError(_BadTableTooManyRows_, {"SURFS/surfsLIST", std::to_string(_MAX_SURFS_)});
            break;
        }
        bool repeated = false;
        // The first occurrence stays in the list without a star, so each later one is found by
        // comparing with it: "5, 5, 5" is kept as "5", "*5", "*5". The rows are numbered from 1.
        for (int i = 1; i <= m_parts.surfaces.m_list.count(); ++i)
            if (m_parts.surfaces.m_list[std::size_t(i)] == piece) repeated = true;
        m_parts.surfaces.m_list.append() = repeated ? "*" + piece : piece;
    }
    m_parts.errors.WriteProtokolLine("surfsLIST=" + list);
    // The caller gets the raw text of the key, not the decoded names; LoadDetailSurfs puts it in
    // its protocol line.
    return list;
}

// Fills the list, the roots and the rows first and only then runs the checks, which work on those
// tables. The number of rows is returned, commented ones included.
int TProjectSections::LoadDetailSurfs_TVLq(bool /*notTemplate*/)
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    ReadSurfsList(ini);  // 1. the surface list

    // 2. the roots
    m_parts.surfaces.m_roots.clear();
    // The "NULL" of a missing key needs no test of its own: it is not a number, so it reads as 0
    // and is skipped below like any other piece without a usable number.
    const std::string roots = ini.readString("SURFS", "surfsROOT", "NULL");
    for (const std::string& piece : SplitFieldsTrimmed(roots)) {
        const std::int32_t r = StrToIntDefTVL(piece, 0);
        if (r == 0) continue;
        if (int(m_parts.surfaces.m_roots.size()) >= _MAX_ROOTS_) {
            m_parts.errors.WriteError(_BadTableTooManyRows_, {"SURFS/surfsROOT", std::to_string(_MAX_ROOTS_)});
            break;
        }
        m_parts.surfaces.m_roots.push_back(r);
    }
    m_parts.errors.WriteProtokolLine("surfsROOT=NULL A'TIRVELO-Q-util style" + roots);

    // 3., 4. the surface rows
    readSectionRows(m_parts.errors, ini, "surfsPARAM", m_parts.surfaces.m_rows, _MAX_SURFS_,
                    [this](int i, TModelRow& row, const std::string& key0, const std::string& value) {
                        // The order matters: the stars that mark a comment are removed first and
                        // the name is decoded after that. A star that belongs to the name is
                        // stored as "%2A" and so survives.
                        row[iSURF_ID] = unescapeCell(surfaceRowKey(key0, row));
                        // The separators are dealt with while the cells are still escaped; each
                        // cell is decoded only once it stands alone.
                        const std::vector<std::string> f = SplitFieldsTrimmed(replaceDoubleCommas(value));
                        for (int j = 1; j <= _MAX_HEADS_SURFS && j <= int(f.size()); ++j) {
                            const std::string v = unescapeCell(f[std::size_t(j - 1)]);
                            if (j == 1) {
                                // The first field holds a numeric type code. If it is not a
                                // number, the type cell stays empty and the remaining fields are
                                // still read.
                                const std::int32_t code = StrToIntDefTVL(v, -1);
                                if (code == -1) continue;
                                // The table keeps the type as text in the model code page. The
                                // comparisons made while the dimensions are read rely on that
                                // form.
                                row[iSURF_TYPE] = m_parts.codePage.FromUTF8toModelCodePage(GetSURFliteralType(code));
                                // A code outside this set still fills the cell, but the cell is
                                // marked in the check table under the one-based row number i.
                                if (code != iLV && code != iOTV && code != iCEN && code != iPR && code != iVAL &&
                                    code != iSTK && code != iNONESURF)
                                    m_parts.errors.CheckGRIDsCellsArr().set(indTableSURF, iSURF_TYPE, i);
                                continue;
                            }
                            // Columns run one ahead of the fields, because the row's name comes
                            // from the key: field 2 goes to column 3.
                            row[std::size_t(j + 1)] = v;
                        }
                    });

    // 5. checks
    m_parts.surfaces.CheckSurfsListViasurfsPARAM();
    m_parts.surfaces.CheckSurfsIDforTIRVELO();
    // The flag is true when the file gives no roots. When it does give some, the directions are
    // taken from the rows first and then from the roots, in that order.
    m_parts.surfaces.CheckAndLoadSurfsDirsFromSurfPARAMarr(m_parts.surfaces.m_roots.empty());
    if (!m_parts.surfaces.m_roots.empty()) m_parts.surfaces.CheckAndLoadSurfsDirsFromSurfsROOT();

    // 6. directions with a root
    std::string dirs = "dirLIST=";
    // A zero entry means that the direction has no root, so only directions with one appear in the
    // protocol line.
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d)
        if (m_parts.surfaces.m_dirRoots[std::size_t(d)] != 0) dirs += LeftPad(std::to_string(d), 3);
    m_parts.errors.WriteProtokolLine(dirs);
    return m_parts.surfaces.m_rows.count();
}

// One pass over the grid builds both the name list and the rows, so the two agree. A commented row
// is kept in surfsPARAM with a star before its key but is left out of surfsLIST.
int TProjectSections::SaveDetailSurfs_TVLq(TIniFile& ini)
{
    std::vector<std::string> list;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int r = 1; r <= m_parts.surfGrid.maxRow; ++r) {
        // A row without any text (the one blank row of an empty table) is no surface.
        bool blank = true;
        // Column 0 is tested too, so a row that holds nothing but a comment mark is not blank and
        // is written.
        for (int c = 0; c <= iSURF_CADid && blank; ++c) blank = TrimTVL(m_parts.surfGrid.at(c, r)).empty();
        if (blank) continue;
        const bool commented = TrimTVL(m_parts.surfGrid.at(0, r)) == "*";
        if (!commented) list.push_back(escapeCell(m_parts.surfGrid.at(iSURF_ID, r), kKeySpecials));
        std::vector<std::string> f;
        for (int c = iSURF_TYPE; c <= iSURF_CADid; ++c) {
            if (c == iSURF_TYPE) {
                // The type goes back to the file as the number the reader expects. The grid holds
                // CP866 text, while the lookup is given UTF-8.
                f.push_back(std::to_string(GetSURFcodeType(TrimTVL(CP866ToUTF8(m_parts.surfGrid.at(c, r))))));
                continue;
            }
            f.push_back(escapeCell(m_parts.codePage.FromInternalCP866toModelCodePage(m_parts.surfGrid.at(c, r))));
        }
        f.push_back("*");
        // The comment star is added after escaping, so it stays a bare star, while a star inside
        // the name becomes "%2A".
        entries.emplace_back((commented ? "*" : "") + escapeCell(m_parts.surfGrid.at(iSURF_ID, r), kKeySpecials),
                             joinFields(f));
    }
    ini.writeString("SURFS", "surfsLIST", joinFields(list));
    ReplaceSectionBody(ini, "surfsPARAM", entries);
    return 0;
}

// ---- part dimensions -------------------------------------------------------------------------------

int TProjectSections::LoadDetailDims_TVLq()
{
    // The surfaces must be loaded before this runs, since types and directions are looked up in
    // them, and so must the dimension head, whose length limits how many fields are read.
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    // Converted once for all rows, into the code page in which the surface table keeps its types.
    const std::string axe = m_parts.codePage.FromUTF8toModelCodePage("ОСЬ");
    readSectionRows(m_parts.errors, ini, "dimsPARAM", m_parts.dimensions.m_rows, _MAX_DIMS_,
                    [&](int, TModelRow& row, const std::string& key, const std::string& value0) {
                        // The added space gives a value that begins with a comma some text before
                        // it. The cells of this table are held in CP866, so the whole value is
                        // converted before it is split.
                        std::string value = m_parts.codePage.fromModelCodePageToInternalCP866(" " + value0);
                        // A value without any content still takes a row, marked as a comment, so
                        // the rows after it keep their places.
                        if (IsCommaValueStr_IsEmpty(value)) {
                            row[0] = "*";
                            return;
                        }
                        value = replaceDoubleCommas(value);
                        // A star anywhere in the key makes the row a comment. Otherwise the whole
                        // key is kept, including the "+" of an added row.
                        row[0] = hasStar(key) ? "*" : key;
                        const std::vector<std::string> f = SplitFieldsTrimmed(value);
                        // The limit comes from the head: with an empty head only the first field
                        // would be read.
                        for (int j = 1; j <= m_dimsHead.count() + 1 && j <= int(f.size()); ++j) {
                            const std::string v = unescapeCell(f[std::size_t(j - 1)]);
                            if (j == 1) {
                                row[indsurfID1] = v;
                            } else if (j == 2) {
                                row[indsurfID2] = v;
                                // An end that is not a number is looked up as -999. The type and
                                // direction columns are filled from the surface table here and are
                                // not stored in the file.
                                const std::int32_t kr = StrToIntDefTVL(v, -999);
                                row[indsurfID2TYPE] = m_parts.surfaces.GetSurfType(kr);
                                row[inddimDIR] = m_parts.surfaces.GetSurfDIR(kr);
                            } else if (j == 3) {
                                std::string nom = v;
                                // Both ends are already in the row, because the fields are handled
                                // in ascending order and these were fields 1 and 2.
                                const std::int32_t nr = StrToIntDefTVL(row[indsurfID1], -999);
                                const std::int32_t kr = StrToIntDefTVL(row[indsurfID2], -999);
                                if (IsItBien_SIGN_in_DIM_NOM(CP866ToUTF8(nom))) {
                                    // Replaces the type set with field 2 by one that depends on
                                    // both surfaces.
                                    row[indsurfID2TYPE] = m_parts.surfaces.Get_BienLiteralTypeVia2surfs(nr, kr);
                                } else if (m_parts.surfaces.IsItSurfTypeAXE(kr, axe) &&
                                           !m_parts.surfaces.IsItSurfTypeAXE(nr, axe) &&
                                           m_parts.surfaces.IsItSurfTypeMetalROTATE(nr)) {
                                    // For a dimension from a rotating metal surface to the axis
                                    // the sign is dropped, so "-25" is stored as "25". Every "-"
                                    // in the text is removed, not just a leading one.
                                    nom.erase(std::remove(nom.begin(), nom.end(), '-'), nom.end());
                                }
                                row[inddimVAL] = nom;
                            } else if (j + 2 < kModelCols) {
                                // Two columns are derived and not read, so later fields move by
                                // two: field 4 goes to column 6 and field 11 to column 13.
                                row[std::size_t(j + 2)] = v;
                            }
                        }
                    });
    m_parts.dimensions.CheckDimSurfsID1_ID2forTIRVELO(1);
    m_parts.dimensions.GetDimKRsurtTypeforTIRVELO(1);
    m_parts.dimensions.CheckDimsDirs(1);
    // The group list is made after the checks on the dimensions and is stored before the protocol
    // line reads it back.
    m_parts.surfaces.setGroupList(m_parts.surfaces.MakeGroupSurfList());
    m_parts.errors.WriteProtokolLine("surfsGROUPlist=" + m_parts.surfaces.surfsGROUPlist());
    return m_parts.dimensions.m_rows.count();
}

// Besides the dimensions this writes surfsROOT, which SaveDetailSurfs_TVLq does not touch. Roots
// are typed into the same grid, so they can be gathered only here.
void TProjectSections::SaveDetailDims_TVLq(TIniFile& ini)
{
    std::vector<std::string> roots;
    std::vector<std::pair<std::string, std::string>> entries;
    int n = 0;
    for (int r = 1; r <= m_parts.drawingGrid.maxRow; ++r) {
        const bool commented = TrimTVL(m_parts.drawingGrid.at(0, r)) == "*";
        // A row without a start is no dimension: its end surface is a root, and with no end either
        // the row is dropped. A commented row skips this test and is kept as a row.
        if (TrimTVL(m_parts.drawingGrid.at(iTKR_KH, r)).empty() && !commented) {
            const std::string kr = TrimTVL(m_parts.drawingGrid.at(iTKR_KK, r));
            if (!kr.empty()) roots.push_back(m_parts.codePage.FromInternalCP866toModelCodePage(kr));
            continue;
        }
        // Only written rows are counted, so the keys have no gaps: if grid row 2 is a root, grid
        // row 3 gets key 2.
        ++n;
        std::vector<std::string> f;
        // Columns 3 and 4 are left out, which matches the reader, where field 3 is the dimension
        // value and field 4 goes to column 6. A change to this list needs the same change there.
        for (int c : {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            f.push_back(escapeCell(m_parts.codePage.FromInternalCP866toModelCodePage(m_parts.drawingGrid.at(c, r))));
        // A row the user marked as added keeps its "+" in the key; readers that know only the
        // comment mark read the key as before (they look for "*" alone).
        const bool added = !commented && m_parts.drawingGrid.at(0, r).find('+') != std::string::npos;
        // The mark decides the form of the key: "3" for a plain row, "+3" for an added one, "3*"
        // for a comment.
        entries.emplace_back((added ? "+" : "") + std::to_string(n) + (commented ? "*" : ""), joinFields(f));
    }
    ReplaceSectionBody(ini, "dimsPARAM", entries);
    // The roots read from the file are kept after those typed into the grid as rows without a start.
    for (std::int32_t root : m_parts.surfaces.m_roots) {
        // Compared as text, so a root that was read from the file and also typed in the same form
        // is written once.
        const std::string r = std::to_string(root);
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
    std::string rootList;
    for (std::size_t i = 0; i < roots.size(); ++i) rootList += (i ? "," : "") + roots[i];
    ini.writeString("SURFS", "surfsROOT", rootList);
}

// ---- technology rows --------------------------------------------------------------------------------

int TProjectSections::LoadTechDims_TVLq()
{
    // The technology head must be loaded first, as its length limits the number of fields read.
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    readSectionRows(m_parts.errors, ini, "dimsPARAM.T", m_parts.technology.m_rows, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value0) {
                        const std::string value = m_parts.codePage.fromModelCodePageToInternalCP866(value0);
                        if (!key.empty() && key[0] == '*') row[0] = "*";
                        // A row the user marked as added: the row numbering gives it its number.
                        if (!key.empty() && key[0] == '+') row[0] = "+";
                        // Two commas in a row give no field here: the writer never produces them.
                        std::vector<std::string> f;
                        std::size_t start = 0;
                        while (true) {
                            const auto p = value.find(',', start);
                            const std::string piece =
                                value.substr(start, p == std::string::npos ? std::string::npos : p - start);
                            // The test for empty is made before trimming. So "5, , 7" gives three
                            // fields, the middle one empty, while "5,,7" gives only two.
                            if (!piece.empty()) f.push_back(unescapeCell(TrimTVL(piece)));
                            if (p == std::string::npos) break;
                            start = p + 1;
                        }
                        for (int j = 1; j <= m_techHead.count() + 2 && j <= int(f.size()); ++j) {
                            // Column 7 is not in the file, so the fields after the sixth move by
                            // one: field 6 goes to column 6 and field 7 to column 8.
                            const int col = j <= 6 ? j : j + 1;
                            if (col < kModelCols) row[std::size_t(col)] = f[std::size_t(j - 1)];
                        }
                    });
    m_parts.technology.CheckDimTSurfsID1_ID2forTIRVELO();
    return m_parts.technology.m_rows.count();
}

void TProjectSections::SaveTechDims_TVLq(TIniFile& ini)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Every column of the technology row is written, whatever column count the table was marked
    // with: the text position and CAD identifier (columns 15 to 17) must not be lost.
    const int lastCol = std::max<int>(m_parts.techGrid.maxCol, iTTR_CADid);
    // Every grid row is written and its number is the key; blank rows are not skipped here, unlike
    // in the surface and dimension writers.
    for (int r = 1; r <= m_parts.techGrid.maxRow; ++r) {
        std::vector<std::string> f;
        for (int c = 1; c <= lastCol && c < kTableCols; ++c) {
            if (c == iTTR_DIR_HIDEGRID) continue;
            const std::string v = m_parts.codePage.FromInternalCP866toModelCodePage(m_parts.techGrid.at(c, r));
            if (c == iTTR_NOP) {
                // This one grid column becomes two fields, the operation and its sub-part, so from
                // here on the field number no longer follows the grid column.
                std::string op, sub;
                TModelTechnology::_decomposeOper(TrimTVL(v), op, sub);
                f.push_back(escapeCell(op));
                f.push_back(escapeCell(sub));
                continue;
            }
            f.push_back(escapeCell(v));
        }
        const bool commented = TrimTVL(m_parts.techGrid.at(0, r)) == "*";
        // The added-row mark goes before the number, where the comment mark stands.
        const bool added = !commented && m_parts.techGrid.at(0, r).find('+') != std::string::npos;
        // The mark must be the first character, because LoadTechDims_TVLq looks only there. A
        // comment mark wins over an added mark.
        entries.emplace_back((commented ? "*" : added ? "+" : "") + std::to_string(r), joinFields(f));
    }
    ReplaceSectionBody(ini, "dimsPARAM.T", entries);
}

// ---- heads -----------------------------------------------------------------------------------------

bool TProjectSections::readHead(const std::string& iniFile, std::string_view section, std::string_view headKey,
                                std::string_view aliasKey, bool useSystemModelOnly866, int errCode, bool surfaces,
                                TModelRows<std::string>& head, TModelRows<std::string>& alias, TModelStatusItem status)
{
    // Reads a head and its alias into two lists of equal length. The result and the status bit say
    // only whether the head key was found; a mismatch with the alias is reported but does not make
    // the call fail.
    const std::shared_ptr<const TIniFile> parsed = iniOf(iniFile);
    const TIniFile& ini = *parsed;
    const std::string headText = ini.readString(section, headKey, "NULL");
    std::string aliasText = ini.readString(section, aliasKey, "NULL");
    // The alias is in the code page of the file it comes from: the project's, or the template's own.
    const int cp = useSystemModelOnly866 ? _CP866_
                   : (iniFile == m_file && m_parts.codePage.ModelCodePage() != 0)
                       ? int(m_parts.codePage.ModelCodePage())
                       : fileCodePage(ini);
    // From here on the alias is UTF-8, and writeHead converts it back to the model code page. The
    // head words are kept as they were read.
    aliasText = codePageToUtf8(aliasText, toCodePage(cp));
    // A file without an alias for its dimension or technology head uses the head words instead.
    // For surfaces the text stays "NULL" and goes through the length comparison below.
    if (!surfaces && aliasText == "NULL") aliasText = headText;
    const bool ok = headText != "NULL";
    // A bit is only ever added here, so a failed read does not undo an earlier success; clearHeads
    // resets them.
    if (ok) m_status |= int(status);
    std::vector<std::string> hw = headWords(headText);
    std::vector<std::string> aw = headWords(aliasText);
    // Word i of the alias belongs to word i of the head. When the counts differ no pairing can be
    // trusted, so the head words serve as their own alias.
    if (hw.size() != aw.size()) {
        m_parts.errors.WriteError(errCode, {headText, aliasText});
        aw = hw;
    }
    const std::size_t limit = surfaces ? _MAX_HEADS_SURFS : _MAX_HEADS_;
    if (hw.size() > limit) {
        m_parts.errors.WriteError(errCode + 2, {headText});  // -1, -11, -21: the head is too long for the tables
        // Both lists have the same length by now and are cut together, so the pairs stay intact.
        hw.resize(limit);
        aw.resize(limit);
    }
    head.clear();
    alias.clear();
    for (std::size_t i = 0; i < hw.size(); ++i) {
        head.append() = hw[i];
        alias.append() = aw[i];
    }
    // The surface head keeps all its columns: the ones the file does not name stay empty.
    while (surfaces && head.count() < _MAX_HEADS_SURFS) {
        head.append();
        alias.append();
    }
    return ok;
}

bool TProjectSections::InitTIRVELO_INTEGRATION_MODEL_surfs(const std::string& iniFile, bool only866)
{
    return readHead(iniFile, "SURFS", "surfsHEAD", "surfsHEADALIAS", only866, _BadStructuresurfsHeadAndAlias_, true,
                    m_surfsHead, m_surfsHeadAlias, TModelStatusItem::surfsHEAD_OK);
}

bool TProjectSections::InitTIRVELO_INTEGRATION_MODEL_dims(const std::string& iniFile, bool only866)
{
    return readHead(iniFile, "DIMS", "dimsHEAD", "dimsHEADALIAS", only866, _BadStructureDimsHeadAndAlias_, false,
                    m_dimsHead, m_dimsHeadAlias, TModelStatusItem::dimsHEAD_OK);
}

bool TProjectSections::InitTIRVELO_INTEGRATION_MODEL_dimsT(const std::string& iniFile, bool only866)
{
    return readHead(iniFile, "DIMS.T", "dimsHEAD", "dimsHEADALIAS", only866, _BadStructureDimsTHeadAndAlias_, false,
                    m_techHead, m_techHeadAlias, TModelStatusItem::dimsTHEAD_OK);
}

// Reads all three heads from one file. The results are not needed here: the status bits record
// which heads were found, and SystemEtalonModelLoad uses them to fill the gaps.
void TProjectSections::InitTIRVELO_INTEGRATION_MODEL_environment(const std::string& iniFile)
{
    InitTIRVELO_INTEGRATION_MODEL_surfs(iniFile, false);
    InitTIRVELO_INTEGRATION_MODEL_dims(iniFile, false);
    InitTIRVELO_INTEGRATION_MODEL_dimsT(iniFile, false);
}

void TProjectSections::writeHead(TIniFile& ini, std::string_view section, std::string_view headKey,
                                 std::string_view aliasKey, const TModelRows<std::string>& head,
                                 const TModelRows<std::string>& alias)
{
    std::string h, a;
    for (int i = 1; i <= head.count(); ++i) {
        // Skips the empty pairs that readHead appends to fill up the surface head. A pair with
        // only one side empty is written on both lines, so the two word counts stay equal.
        if (head[std::size_t(i)].empty() && alias[std::size_t(i)].empty()) continue;
        // Each word is followed by ", ", the last one too; headWords drops the empty piece this
        // leaves when the head is read again.
        h += head[std::size_t(i)] + ", ";
        a += m_parts.codePage.FromUTF8toModelCodePage(alias[std::size_t(i)]) + ", ";
    }
    ini.writeString(section, headKey, h);
    ini.writeString(section, aliasKey, a);
}

void TProjectSections::WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(TIniFile& f)
{
    writeHead(f, "SURFS", "surfsHEAD", "surfsHEADALIAS", m_surfsHead, m_surfsHeadAlias);
}

void TProjectSections::WtiteInitTIRVELO_INTEGRATION_MODEL_dims(TIniFile& f)
{
    writeHead(f, "DIMS", "dimsHEAD", "dimsHEADALIAS", m_dimsHead, m_dimsHeadAlias);
}

void TProjectSections::WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(TIniFile& f)
{
    writeHead(f, "DIMS.T", "dimsHEAD", "dimsHEADALIAS", m_techHead, m_techHeadAlias);
}

// Call this after the project's own heads have been read, since it loads only those whose status
// bit is not set.
bool TProjectSections::SystemEtalonModelLoad(const std::string& templateFileName)
{
    // The three states are taken before any loading, because each successful read below sets its
    // own bit.
    const bool s = hasStatus(TModelStatusItem::surfsHEAD_OK), d = hasStatus(TModelStatusItem::dimsHEAD_OK),
               t = hasStatus(TModelStatusItem::dimsTHEAD_OK);
    if (s && d && t) return true;
    // The missing heads come from the template; the project keeps its own common data and code page.
    bool any = false;
    // The call stands before "|| any" on purpose: the other way round, one success would
    // short-circuit the remaining reads.
    if (!s) any = InitTIRVELO_INTEGRATION_MODEL_surfs(templateFileName, false) || any;
    if (!d) any = InitTIRVELO_INTEGRATION_MODEL_dims(templateFileName, false) || any;
    if (!t) any = InitTIRVELO_INTEGRATION_MODEL_dimsT(templateFileName, false) || any;
    // True means that at least one missing head was found in the template, not that all of them
    // were.
    return any;
}

// ---- previous version's readers -------------------------------------------------------------------

int TProjectSections::LoadDetailSurfs(bool /*notTemplate*/)
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    const std::string list = ReadSurfsList(ini);
    m_parts.surfaces.m_roots.clear();
    m_parts.errors.WriteProtokolLine("surfsROOT=NULL A'TIRVELO-Q-util style conversion" + list);
    readSectionRows(m_parts.errors, ini, "surfsPARAM", m_parts.surfaces.m_rows, _MAX_SURFS_,
                    [](int, TModelRow& row, const std::string& key0, const std::string& value) {
                        row[iSURF_ID] = surfaceRowKey(key0, row);
                        const auto f = SplitFieldsTrimmed(replaceDoubleCommas(value));
                        for (int j = 1; j <= _MAX_HEADS_SURFS && j <= int(f.size()); ++j)
                            row[std::size_t(j + 1)] = f[std::size_t(j - 1)];
                    });
    m_parts.surfaces.CheckSurfsListViasurfsPARAM();
    m_parts.surfaces.CheckSurfsIDforTIRVELO();
    // The flag is always true here, since the roots were cleared above and directions can come
    // only from the rows.
    m_parts.surfaces.CheckAndLoadSurfsDirsFromSurfPARAMarr(true);
    return m_parts.surfaces.m_rows.count();
}

// In this layout the type and direction are stored in the file, so field j goes straight to column
// j. The head must be loaded first, as it limits the fields, and so must the surfaces for the
// checks.
int TProjectSections::LoadDetailDims()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    readSectionRows(m_parts.errors, ini, "dimsPARAM", m_parts.dimensions.m_rows, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value0) {
                        row[0] = hasStar(key) ? "*" : key;
                        const auto f = SplitFieldsTrimmed(replaceDoubleCommas(" " + value0));
                        for (int j = 1; j <= m_dimsHead.count() && j <= int(f.size()) && j < kModelCols; ++j)
                            row[std::size_t(j)] = f[std::size_t(j - 1)];
                        // Runs after all the fields are in place, because it needs both the type
                        // and the value. A value of this type without its sign gets a "B" in
                        // front: "0.05" becomes "B0.05". The cells are in the model code page
                        // here, so the value is converted to UTF-8 for the test.
                        if (m_parts.surfaces.IsItSurfTypeBIEN(row[indsurfID2TYPE])) {
                            const std::string nomUtf8 = m_parts.codePage.FromModelCodePageToUTF8(row[inddimVAL]);
                            if (!IsItBien_SIGN_in_DIM_NOM(nomUtf8)) row[inddimVAL] = "B" + row[inddimVAL];
                        }
                    });
    m_parts.dimensions.CheckDimSurfsID1_ID2forTIRVELO(1);
    m_parts.dimensions.GetDimKRsurtTypeforTIRVELO(1);
    m_parts.dimensions.CheckDimsDirs(1);
    m_parts.surfaces.setGroupList(m_parts.surfaces.MakeGroupSurfList());
    m_parts.errors.WriteProtokolLine("surfsGROUPlist=" + m_parts.surfaces.surfsGROUPlist());
    return m_parts.dimensions.m_rows.count();
}

// Fields go straight to the column of the same number, as many as the head has words. The cells
// are neither decoded nor converted, and only the comment mark is recognised in the key.
int TProjectSections::LoadTechDims()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(m_file);
    const TIniFile& ini = *parsed;
    readSectionRows(m_parts.errors, ini, "dimsPARAM.T", m_parts.technology.m_rows, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value) {
                        if (!key.empty() && key[0] == '*') row[0] = "*";
                        const auto f = SplitFieldsTrimmed(value);
                        for (int j = 1; j <= m_techHead.count() && j <= int(f.size()) && j < kModelCols; ++j)
                            row[std::size_t(j)] = f[std::size_t(j - 1)];
                    });
    m_parts.technology.CheckDimTSurfsID1_ID2forTIRVELO();
    return m_parts.technology.m_rows.count();
}

std::shared_ptr<const TIniFile> TProjectSections::iniOf(const std::string& fileName) const
{
    // The names must match exactly; another spelling of the same path is parsed anew. The held
    // copy shows the file as it was when parsed, so call holdParsed again once the file has
    // changed on disk.
    if (m_parsed && fileName == m_parsedName) return m_parsed;
    return std::make_shared<const TIniFile>(fileName);
}

}  // namespace tvl
