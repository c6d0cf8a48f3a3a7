// model/tvl_model_file.cpp: the model sections of the ".TVLq" project file (common data, operation
// list, surfaces, part dimensions, technology rows, table heads), the load and save of a whole
// project and the transfers of the model into the grid tables.
#include "model/tvl_model.h"

#include "model/tvl_data.h"
#include "model/tvl_project_check.h"
#include "model/tvl_project_write.h"
#include "servicebase/tvl_inifile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace tvl {

namespace {

// Moves a project between its ini text and the model. A load fills the row tables from the file,
// checks them and copies them into the grid tables; a save builds the row sections from the grids.
// During a load the section readers share one parsed file and hand its entries to small fillers
// that place the fields in columns. Order matters: the common data give the code page, the heads
// give the column counts, surfaces come before the dimensions that name them, and the grid
// transfers come last. Text passes between the file's code page, the internal CP866 and UTF-8 on
// the way.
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

// Changes just a to z, so bytes above 127 pass through untouched in whatever code page the text
// is.
std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

/// The code page a file names in COMMONDATA/CODEPAGE (its comment ignored); 1251 when none.
int fileCodePage(const TIniFile& ini)
{
    const std::string v = upperAscii(TTvlModel::ClearCommentAndTrim(ini.readString("COMMONDATA", "CODEPAGE", "")));
    // Code pages are numbered from 1, so the position in the array plus one is the result.
    for (std::size_t i = 0; i < _MODEL_CODEPAGE_.size(); ++i)
        if (v == _MODEL_CODEPAGE_[i]) return int(i) + 1;
    return ModelCodePageDEFAULT;
}

// A number other than the two named ones is treated as UTF-8.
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
    std::vector<std::string> w = SplitFieldsTrimmed(s);
    // writeHead puts ", " after each word, so "A, B, " splits into a third, empty piece. One such
    // piece is removed; a single piece is kept even when it is empty.
    if (w.size() > 1 && w.back().empty()) w.pop_back();
    return w;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale. Such text fits easily into 64 characters, so the error code is not tested.
std::string shortestNumber(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A cell of a table row is one field of a ","-separated value on one line, and a surface name is
// also a key. Text that would end the field, the line or the key is written as "%XX" ("%" itself as
// "%25"), so every cell reads back as typed. Files written before hold no such sequence but by
// chance; a "%" that does not start one of these sequences reads as itself.
constexpr std::string_view kValueSpecials = "%,\r\n";
// A key needs more characters escaped than a value: "=" would end it and "*" would be taken for
// the comment mark. This set contains the whole value set, which lets unescapeCell test against it
// for keys and values alike.
constexpr std::string_view kKeySpecials = "%,\r\n=*;[]";

// The text "5%,A" is stored as "5%25%2CA". Because "%" is itself escaped, a cell in which the user
// typed "%2C" also comes back as typed.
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
        out += hex[(unsigned char)c >> 4];
        out += hex[(unsigned char)c & 15];
    }
    return out;
}

// Goes over the text once, so a decoded "%" does not start a new sequence: "%252C" gives "%2C",
// not a comma. Sequences for other characters, such as "%41", stay as they are.
std::string unescapeCell(std::string_view v)
{
    if (v.find('%') == std::string_view::npos) return std::string(v);
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A "%" needs two characters after it; one in the last two places is copied as it stands.
        if (v[i] == '%' && i + 2 < v.size()) {
            const int hi = digit(v[i + 1]), lo = digit(v[i + 2]);
            const char c = char(hi * 16 + lo);
            // Only the sequences the writer makes (upper-case digits, one of the special characters).
            if (hi >= 0 && lo >= 0 && kKeySpecials.find(c) != std::string_view::npos) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// The fields must already be escaped, since a bare comma inside one would read back as two fields.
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
void readSectionRows(TTvlModel& m, const TIniFile& ini, const char* section, TModelRows<TModelRow>& rows, int max,
                     Fill fill)
{
    rows.clear();
    for (const auto& [key, value] : ini.readSectionValues(section)) {
        // Tested before the row is appended, so the table stops at exactly `max` rows, and one
        // error is written however many entries are left.
        if (rows.count() >= max) {
            m.WriteError(_BadTableTooManyRows_, {section, std::to_string(max)});
            break;
        }
        // The row exists before `fill` runs and its number, counted from 1, is passed along, so
        // that the filler can mark the matching grid cell.
        TModelRow& row = rows.append();
        fill(rows.count(), row, key, value);
    }
}

/// The surface key of a row without its stars; a starred key makes the row a comment.
std::string surfaceRowKey(const std::string& key0, TModelRow& row)
{
    std::string key = TrimTVL(key0);
    // Stars are removed wherever they stand: "*12" and "12*" both give "12" and a row marked as a
    // comment.
    if (hasStar(key)) {
        key = removeStars(key);
        row[iGrid_COMMENT] = "*";
    }
    return key;
}

}  // namespace

// ---- common data and operations --------------------------------------------------------------------

void TTvlModel::LoadDetailCommonData(const std::string& fileName)
{
    // An empty name means the current project file, for which iniOf returns the shared copy during
    // a load. Another name is parsed on the spot.
    const std::shared_ptr<const TIniFile> parsed = iniOf(fileName.empty() ? TvlModelTVLtFile : fileName);
    const TIniFile& ini = *parsed;
    for (int i = 0; i < kCommonDataCount; ++i)
        CommonDataValues[std::size_t(i)] =
            ClearCommentAndTrim(ini.readString("COMMONDATA", CommonDataNames[std::size_t(i)], ""));
    // The code page is read without its comment: "866 ; note" is code page 866.
    const std::string cp = upperAscii(CommonDataValues[CODEPAGE]);
    m_ModelCodePage = ModelCodePageDEFAULT;
    for (std::size_t i = 0; i < _MODEL_CODEPAGE_.size(); ++i)
        if (cp == _MODEL_CODEPAGE_[i]) m_ModelCodePage = std::int32_t(i) + 1;
    // The recognised name is stored back, so a missing or unknown code page is saved as the
    // default one. Subtracting 1 undoes the numbering from 1.
    CommonDataValues[CODEPAGE] = std::string(_MODEL_CODEPAGE_[std::size_t(m_ModelCodePage - 1)]);
    SetPovAndBienTypeListCodePage();
}

void TTvlModel::SavedDetailCommonData(TIniFile& ini)
{
    // One line per value: a line break typed into a value would start a line of its own.
    for (int i = 0; i < kCommonDataCount; ++i) {
        std::string v = CommonDataValues[std::size_t(i)];
        std::replace(v.begin(), v.end(), '\r', ' ');
        std::replace(v.begin(), v.end(), '\n', ' ');
        ini.writeString("COMMONDATA", CommonDataNames[std::size_t(i)], v);
    }
}

void TTvlModel::LoadOpersAndCADfileList()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    // The whole list is kept: 500 operations do not fit in 128 characters.
    const std::string list = ClearCommentAndTrim(ini.readString("OPERS", "opersLIST", "NULL"));
    m_opersPARAMarr.clear();
    std::string prot = "OpersList=";
    // "NULL" is the default for a missing key; a file that holds this very word also counts as
    // having no list.
    if (list != "NULL") {
        for (const std::string& piece : SplitFieldsTrimmed(list)) {
            // Empty pieces, such as the one after a closing comma, get no row and do not count
            // towards the limit.
            if (piece.empty()) continue;
            if (m_opersPARAMarr.count() >= _MAX_OPERS_) {
                WriteError(_BadTableTooManyRows_, {"OPERS/opersLIST", std::to_string(_MAX_OPERS_)});
                break;
            }
            m_opersPARAMarr.append()[indOperName] = piece;
            prot += piece + ", ";
        }
    }
    WriteProtokolLine(prot);
}

// ---- surfaces ---------------------------------------------------------------------------------------

// The surface list of both file versions: a repeated name is kept marked with "*", and a list
// longer than the table is reported rather than cut silently.
std::string TTvlModel::ReadSurfsList(const TIniFile& ini)
{
    // Read as raw text: the protocol and the caller get it still escaped, while the stored names
    // are decoded.
    const std::string list = ini.readString("SURFS", "surfsLIST", "NULL");
    m_surfsLISTarr.clear();
    for (const std::string& escaped : SplitFieldsTrimmed(list)) {
        // Decoded before the comparison below, so that an escaped and a plain spelling of one name
        // count as the same.
        const std::string piece = unescapeCell(escaped);
        if (m_surfsLISTarr.count() >= _MAX_SURFS_) {
            WriteError(_BadTableTooManyRows_, {"SURFS/surfsLIST", std::to_string(_MAX_SURFS_)});
            break;
        }
        bool repeated = false;
        // Compares with the names kept so far. In "5, 5, 5" the first stays "5" and the others
        // become "*5", because the third still finds the unmarked first one.
        for (int i = 1; i <= m_surfsLISTarr.count(); ++i)
            if (m_surfsLISTarr[std::size_t(i)] == piece) repeated = true;
        m_surfsLISTarr.append() = repeated ? "*" + piece : piece;
    }
    WriteProtokolLine("surfsLIST=" + list);
    return list;
}

// Reads the current format, in which the surface type is a number and the cells are escaped;
// LoadDetailSurfs reads the previous one. The checks and the directions work on the whole table,
// so they wait until the list, the roots and the rows are in.
int TTvlModel::LoadDetailSurfs_TVLq(bool /*notTemplate*/)
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    ReadSurfsList(ini);  // 1. the surface list

    // 2. the roots
    m_roots.clear();
    const std::string roots = ini.readString("SURFS", "surfsROOT", "NULL");
    for (const std::string& piece : SplitFieldsTrimmed(roots)) {
        const std::int32_t r = StrToIntDefTVL(piece, 0);
        // Text that is no number gives 0 and is passed over, which also covers the "NULL" of a
        // missing key.
        if (r == 0) continue;
        if (int(m_roots.size()) >= _MAX_ROOTS_) {
            WriteError(_BadTableTooManyRows_, {"SURFS/surfsROOT", std::to_string(_MAX_ROOTS_)});
            break;
        }
        m_roots.push_back(r);
    }
    WriteProtokolLine("surfsROOT=NULL A'TIRVELO-Q-util style" + roots);

    // 3., 4. the surface rows
    readSectionRows(*this, ini, "surfsPARAM", m_surfsPARAMarr, _MAX_SURFS_,
                    [this](int i, TModelRow& row, const std::string& key0, const std::string& value) {
                        // The stars come off before decoding. A star that belongs to the name is
                        // still "%2A" at this point, so it is not mistaken for the comment mark.
                        row[iSURF_ID] = unescapeCell(surfaceRowKey(key0, row));
                        // A blank goes between neighbouring commas until no pair is left: "1,,,3"
                        // becomes "1, , ,3", so empty cells stand as blank fields of their own.
                        const std::vector<std::string> f = SplitFieldsTrimmed(replaceDoubleCommas(value));
                        // Field j belongs to column j + 1, because column 0 holds the comment mark
                        // and the identifier comes from the key: field 2 goes to column 3. A field
                        // beyond the head limit is ignored.
                        for (int j = 1; j <= _MAX_HEADS_SURFS && j <= int(f.size()); ++j) {
                            const std::string v = unescapeCell(f[std::size_t(j - 1)]);
                            if (j == 1) {
                                const std::int32_t code = StrToIntDefTVL(v, -1);
                                // A type that is no number leaves the type cell as it was; the
                                // remaining fields of the row are still read.
                                if (code == -1) continue;
                                // The file holds a code and the cell gets its literal. It is put
                                // into the project's code page because TransferModelToSURFarr
                                // later converts the whole row from that page.
                                row[iSURF_TYPE] = FromUTF8toModelCodePage(GetSURFliteralType(code));
                                // A code outside these seven marks the type cell in the surface
                                // grid. No error is added to the list, and the literal stays in
                                // the row.
                                if (code != iLV && code != iOTV && code != iCEN && code != iPR && code != iVAL &&
                                    code != iSTK && code != iNONESURF)
                                    m_CheckGRIDsCellsArr.set(indTableSURF, iSURF_TYPE, i);
                                continue;
                            }
                            row[std::size_t(j + 1)] = v;
                        }
                    });

    // 5. checks
    CheckSurfsListViasurfsPARAM();
    CheckSurfsIDforTIRVELO();
    // The flag says that the file named no roots. When it did name some, they are applied after
    // this pass over the rows.
    CheckAndLoadSurfsDirsFromSurfPARAMarr(m_roots.empty());
    if (!m_roots.empty()) CheckAndLoadSurfsDirsFromSurfsROOT();

    // 6. directions with a root
    std::string dirs = "dirLIST=";
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d)
        if (m_SurfDirsArr[std::size_t(d)] != 0) dirs += LeftPad(std::to_string(d), 3);
    WriteProtokolLine(dirs);
    return m_surfsPARAMarr.count();
}

// Writes what the grid shows, not m_surfsPARAMarr, so edits made in the grid reach the file here.
int TTvlModel::SaveDetailSurfs_TVLq(TIniFile& ini)
{
    std::vector<std::string> list;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int r = 1; r <= m_aSURF.maxRow; ++r) {
        // A row without any text (the one blank row of an empty table) is no surface.
        bool blank = true;
        for (int c = 0; c <= iSURF_CADid && blank; ++c) blank = TrimTVL(m_aSURF.at(c, r)).empty();
        if (blank) continue;
        const bool commented = TrimTVL(m_aSURF.at(0, r)) == "*";
        // A commented row is left out of surfsLIST but still gets its entry in surfsPARAM, so its
        // text is kept.
        if (!commented) list.push_back(escapeCell(m_aSURF.at(iSURF_ID, r), kKeySpecials));
        std::vector<std::string> f;
        for (int c = iSURF_TYPE; c <= iSURF_CADid; ++c) {
            if (c == iSURF_TYPE) {
                // The grid holds the literal in CP866, while the code is looked up by its UTF-8
                // form. The load turns the code back into the literal.
                f.push_back(std::to_string(GetSURFcodeType(TrimTVL(CP866ToUTF8(m_aSURF.at(c, r))))));
                continue;
            }
            // The escaping has to work on the bytes that go into the file, so the conversion comes
            // first.
            f.push_back(escapeCell(FromInternalCP866toModelCodePage(m_aSURF.at(c, r))));
        }
        f.push_back("*");
        // The star goes in front after the escaping, which keeps it a mark: a commented row named
        // "A=B" gets the key "*A%3DB".
        entries.emplace_back((commented ? "*" : "") + escapeCell(m_aSURF.at(iSURF_ID, r), kKeySpecials), joinFields(f));
    }
    ini.writeString("SURFS", "surfsLIST", joinFields(list));
    ReplaceSectionBody(ini, "surfsPARAM", entries);
    return 0;
}

// ---- part dimensions -------------------------------------------------------------------------------

int TTvlModel::LoadDetailDims_TVLq()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    // Converted once before the rows are read, as the text is the same for each of them.
    const std::string axe = FromUTF8toModelCodePage("ОСЬ");
    readSectionRows(
        *this, ini, "dimsPARAM", m_dimsPARAMarr, _MAX_DIMS_,
        [&](int, TModelRow& row, const std::string& key, const std::string& value0) {
            // The whole value is turned into CP866 before it is split, so the cells already hold
            // internal text. TransferModelToTKRarr copies them without a further conversion.
            std::string value = fromModelCodePageToInternalCP866(" " + value0);
            // An entry without content still takes its place in the table, as an otherwise empty
            // comment row.
            if (IsCommaValueStr_IsEmpty(value)) {
                row[0] = "*";
                return;
            }
            value = replaceDoubleCommas(value);
            // Column 0 takes the whole key, so the "+" of an added row such as "+3" comes in with
            // it. A star anywhere in the key leaves just the comment mark.
            row[0] = hasStar(key) ? "*" : key;
            const std::vector<std::string> f = SplitFieldsTrimmed(value);
            // The type and direction columns have no field in the file; they are derived from the
            // second surface. From field 4 on, field j therefore goes to column j + 2, so field 4
            // lands in column 6.
            for (int j = 1; j <= dimsHEADarr.count() + 1 && j <= int(f.size()); ++j) {
                const std::string v = unescapeCell(f[std::size_t(j - 1)]);
                if (j == 1) {
                    row[indsurfID1] = v;
                } else if (j == 2) {
                    row[indsurfID2] = v;
                    // Text that is no number is looked up as -999. The type set here is
                    // provisional: the nominal in the next field may replace it.
                    const std::int32_t kr = StrToIntDefTVL(v, -999);
                    row[indsurfID2TYPE] = GetSurfType(kr);
                    row[inddimDIR] = GetSurfDIR(kr);
                } else if (j == 3) {
                    std::string nom = v;
                    // The fields are taken in order, so both surfaces are already in the row when
                    // the nominal is read.
                    const std::int32_t nr = StrToIntDefTVL(row[indsurfID1], -999);
                    const std::int32_t kr = StrToIntDefTVL(row[indsurfID2], -999);
                    if (IsItBien_SIGN_in_DIM_NOM(CP866ToUTF8(nom))) {
                        // A nominal that carries the sign takes its type from both surfaces
                        // instead of the second alone.
                        row[indsurfID2TYPE] = Get_BienLiteralTypeVia2surfs(nr, kr);
                    } else if (IsItSurfTypeAXE(kr, axe) && !IsItSurfTypeAXE(nr, axe) && IsItSurfTypeMetalROTATE(nr)) {
                        // With an axis as second surface, and a first one that is no axis and
                        // passes IsItSurfTypeMetalROTATE, the nominal loses its minus signs: "-25"
                        // becomes "25".
                        nom.erase(std::remove(nom.begin(), nom.end(), '-'), nom.end());
                    }
                    row[inddimVAL] = nom;
                } else if (j + 2 < kModelCols) {
                    row[std::size_t(j + 2)] = v;
                }
            }
        });
    CheckDimSurfsID1_ID2forTIRVELO(1);
    GetDimKRsurtTypeforTIRVELO(1);
    CheckDimsDirs(1);
    // The list made here is used later by TransferModelToSURFarr, which passes it on as the
    // contour sequence.
    m_surfsGROUPlist = MakeGroupSurfList();
    WriteProtokolLine("surfsGROUPlist=" + m_surfsGROUPlist);
    return m_dimsPARAMarr.count();
}

// Splits the drawing grid in two: uncommented rows without a first surface become roots in
// surfsROOT, and the others become entries of dimsPARAM.
void TTvlModel::SaveDetailDims_TVLq(TIniFile& ini)
{
    std::vector<std::string> roots;
    std::vector<std::pair<std::string, std::string>> entries;
    int n = 0;
    for (int r = 1; r <= m_aTKR.maxRow; ++r) {
        const bool commented = TrimTVL(m_aTKR.at(0, r)) == "*";
        // A commented row is written as an entry even without a first surface, so that its text is
        // not lost. A row with neither surface, like the blank row of an empty table, writes
        // nothing.
        if (TrimTVL(m_aTKR.at(iTKR_KH, r)).empty() && !commented) {
            const std::string kr = TrimTVL(m_aTKR.at(iTKR_KK, r));
            if (!kr.empty()) roots.push_back(FromInternalCP866toModelCodePage(kr));
            continue;
        }
        // Counts the written entries rather than the grid rows, so the keys run without gaps past
        // the root rows.
        ++n;
        std::vector<std::string> f;
        // Columns 3 and 4 are not stored, which matches the field numbers of LoadDetailDims_TVLq:
        // column 5 is field 3 and column 6 is field 4.
        for (int c : {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            f.push_back(escapeCell(FromInternalCP866toModelCodePage(m_aTKR.at(c, r))));
        // A row the user marked as added keeps its "+" in the key; readers that know only the
        // comment mark read the key as before (they look for "*" alone).
        const bool added = !commented && m_aTKR.at(0, r).find('+') != std::string::npos;
        // The third entry gets the key "3", "+3" when added or "3*" when commented. The star may
        // stand at the end because the reader looks for it anywhere in the key.
        entries.emplace_back((added ? "+" : "") + std::to_string(n) + (commented ? "*" : ""), joinFields(f));
    }
    ReplaceSectionBody(ini, "dimsPARAM", entries);
    // The roots read from the file are kept after those typed into the grid as rows without a start.
    for (std::int32_t root : m_roots) {
        const std::string r = std::to_string(root);
        // A root that was also typed into the grid is written once, at its place among the typed
        // ones.
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
    std::string rootList;
    // Without roots the value is empty, and the reader takes that as no roots.
    for (std::size_t i = 0; i < roots.size(); ++i) rootList += (i ? "," : "") + roots[i];
    ini.writeString("SURFS", "surfsROOT", rootList);
}

// ---- technology rows --------------------------------------------------------------------------------

int TTvlModel::LoadTechDims_TVLq()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    readSectionRows(*this, ini, "dimsPARAM.T", m_dimsTPARAMarr, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value0) {
                        const std::string value = fromModelCodePageToInternalCP866(value0);
                        // Looks at the first character alone, since SaveTechDims_TVLq puts the
                        // mark before the number.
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
                            // The emptiness test comes before the trimming. The writer puts a
                            // blank after each comma, so an empty cell arrives as " " and keeps
                            // its place: "1, , 5" gives three fields.
                            if (!piece.empty()) f.push_back(unescapeCell(TrimTVL(piece)));
                            if (p == std::string::npos) break;
                            start = p + 1;
                        }
                        for (int j = 1; j <= dimsTHEADarr.count() + 2 && j <= int(f.size()); ++j) {
                            // Column 7 has no field in the file: fields 1 to 6 go to the columns
                            // of the same number, field 7 goes to column 8, and so on.
                            const int col = j <= 6 ? j : j + 1;
                            if (col < kModelCols) row[std::size_t(col)] = f[std::size_t(j - 1)];
                        }
                    });
    CheckDimTSurfsID1_ID2forTIRVELO();
    return m_dimsTPARAMarr.count();
}

// Splits at the first dot: "10.2" gives "10" and "2", while "10" gives "10" and an empty second
// part. TransferModelToTTRarrViaNOP joins the two again.
void TTvlModel::_decomposeOper(std::string_view sOper, std::string& oper, std::string& subOper)
{
    const auto p = sOper.find('.');
    if (p == std::string_view::npos) {
        // An empty cell is written as operation "0". LoadTechDims_TVLq drops empty pieces, so a
        // row value that began with one would shift its fields to the left.
        oper = sOper.empty() ? "0" : std::string(sOper);
        subOper.clear();
        return;
    }
    oper = std::string(sOper.substr(0, p));
    subOper = std::string(sOper.substr(p + 1));
}

void TTvlModel::SaveTechDims_TVLq(TIniFile& ini)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Every column of the technology row is written, whatever column count the table was marked
    // with: the text position and CAD identifier (columns 15 to 17) must not be lost.
    const int lastCol = std::max<int>(m_aTTR.maxCol, iTTR_CADid);
    for (int r = 1; r <= m_aTTR.maxRow; ++r) {
        std::vector<std::string> f;
        for (int c = 1; c <= lastCol && c < kTableCols; ++c) {
            // This column is not stored, and the reader leaves a gap for it when it places the
            // fields.
            if (c == iTTR_DIR_HIDEGRID) continue;
            const std::string v = FromInternalCP866toModelCodePage(m_aTTR.at(c, r));
            // One grid column becomes two fields here, as the model keeps the operation and its
            // second part in columns of their own.
            if (c == iTTR_NOP) {
                std::string op, sub;
                _decomposeOper(TrimTVL(v), op, sub);
                f.push_back(escapeCell(op));
                f.push_back(escapeCell(sub));
                continue;
            }
            f.push_back(escapeCell(v));
        }
        const bool commented = TrimTVL(m_aTTR.at(0, r)) == "*";
        // The added-row mark goes before the number, where the comment mark stands.
        const bool added = !commented && m_aTTR.at(0, r).find('+') != std::string::npos;
        // Row 4 gets the key "4", "+4" when added or "*4" when commented; a commented row does not
        // carry the "+" as well.
        entries.emplace_back((commented ? "*" : added ? "+" : "") + std::to_string(r), joinFields(f));
    }
    ReplaceSectionBody(ini, "dimsPARAM.T", entries);
}

// ---- heads -----------------------------------------------------------------------------------------

bool TTvlModel::readHead(const std::string& iniFile, std::string_view section, std::string_view headKey,
                         std::string_view aliasKey, bool useSystemModelOnly866, int errCode, bool surfaces,
                         TModelRows<std::string>& head, TModelRows<std::string>& alias, TModelStatusItem status)
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(iniFile);
    const TIniFile& ini = *parsed;
    const std::string headText = ini.readString(section, headKey, "NULL");
    std::string aliasText = ini.readString(section, aliasKey, "NULL");
    // The alias is in the code page of the file it comes from: the project's, or the template's own.
    const int cp = useSystemModelOnly866                                   ? _CP866_
                   : (iniFile == TvlModelTVLtFile && m_ModelCodePage != 0) ? int(m_ModelCodePage)
                                                                           : fileCodePage(ini);
    aliasText = codePageToUtf8(aliasText, toCodePage(cp));
    // For the two dimension heads a missing alias is replaced by the head itself. For surfaces it
    // goes on as the single word "NULL" and has to pass the count comparison below.
    if (!surfaces && aliasText == "NULL") aliasText = headText;
    // "NULL" means that the file has no such head. The status bit then stays as it was, which is
    // how the load knows to read this head from the template.
    const bool ok = headText != "NULL";
    if (ok) ModelStatus |= int(status);
    std::vector<std::string> hw = headWords(headText);
    std::vector<std::string> aw = headWords(aliasText);
    // Head and alias belong together by position, so unequal counts leave no usable pairing. The
    // error is reported and the head words serve as aliases.
    if (hw.size() != aw.size()) {
        WriteError(errCode, {headText, aliasText});
        aw = hw;
    }
    const std::size_t limit = surfaces ? _MAX_HEADS_SURFS : _MAX_HEADS_;
    if (hw.size() > limit) {
        WriteError(errCode + 2, {headText});  // -1, -11, -21: the head is too long for the tables
        // Both lists are cut to the same length, which keeps the pairs aligned.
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

bool TTvlModel::InitTIRVELO_INTEGRATION_MODEL_surfs(const std::string& iniFile, bool only866)
{
    return readHead(iniFile, "SURFS", "surfsHEAD", "surfsHEADALIAS", only866, _BadStructuresurfsHeadAndAlias_, true,
                    surfsHEADarr, m_surfsHEADALIASarr, TModelStatusItem::surfsHEAD_OK);
}

bool TTvlModel::InitTIRVELO_INTEGRATION_MODEL_dims(const std::string& iniFile, bool only866)
{
    return readHead(iniFile, "DIMS", "dimsHEAD", "dimsHEADALIAS", only866, _BadStructureDimsHeadAndAlias_, false,
                    dimsHEADarr, m_dimsHEADALIASarr, TModelStatusItem::dimsHEAD_OK);
}

bool TTvlModel::InitTIRVELO_INTEGRATION_MODEL_dimsT(const std::string& iniFile, bool only866)
{
    // The technology head has the same key names as the drawing head; the section "DIMS.T" keeps
    // them apart.
    return readHead(iniFile, "DIMS.T", "dimsHEAD", "dimsHEADALIAS", only866, _BadStructureDimsTHeadAndAlias_, false,
                    dimsTHEADarr, dimsTHEADALIASarr, TModelStatusItem::dimsTHEAD_OK);
}

// The three results are not used: each head found sets its own status bit, and the load tests the
// bits afterwards.
void TTvlModel::InitTIRVELO_INTEGRATION_MODEL_environment(const std::string& iniFile)
{
    InitTIRVELO_INTEGRATION_MODEL_surfs(iniFile, false);
    InitTIRVELO_INTEGRATION_MODEL_dims(iniFile, false);
    InitTIRVELO_INTEGRATION_MODEL_dimsT(iniFile, false);
}

void TTvlModel::writeHead(TIniFile& ini, std::string_view section, std::string_view headKey, std::string_view aliasKey,
                          const TModelRows<std::string>& head, const TModelRows<std::string>& alias)
{
    std::string h, a;
    for (int i = 1; i <= head.count(); ++i) {
        // Leaves out pairs that are empty on both sides, as readHead pads the surface head with
        // them. A pair with one side filled is written, because dropping it from one list would
        // shift the other.
        if (head[std::size_t(i)].empty() && alias[std::size_t(i)].empty()) continue;
        h += head[std::size_t(i)] + ", ";
        // Aliases are held in UTF-8 and return to the project's code page; the head words are
        // written as they were read.
        a += FromUTF8toModelCodePage(alias[std::size_t(i)]) + ", ";
    }
    ini.writeString(section, headKey, h);
    ini.writeString(section, aliasKey, a);
}

void TTvlModel::WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(TIniFile& f)
{
    writeHead(f, "SURFS", "surfsHEAD", "surfsHEADALIAS", surfsHEADarr, m_surfsHEADALIASarr);
}

void TTvlModel::WtiteInitTIRVELO_INTEGRATION_MODEL_dims(TIniFile& f)
{
    writeHead(f, "DIMS", "dimsHEAD", "dimsHEADALIAS", dimsHEADarr, m_dimsHEADALIASarr);
}

void TTvlModel::WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(TIniFile& f)
{
    writeHead(f, "DIMS.T", "dimsHEAD", "dimsHEADALIAS", dimsTHEADarr, dimsTHEADALIASarr);
}

// ---- previous version's readers -------------------------------------------------------------------

int TTvlModel::LoadDetailSurfs(bool /*notTemplate*/)
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    const std::string list = ReadSurfsList(ini);
    // This reader takes no roots from the file, and clearing the list keeps those of an earlier
    // project from staying behind. The directions are then worked out from the rows.
    m_roots.clear();
    WriteProtokolLine("surfsROOT=NULL A'TIRVELO-Q-util style conversion" + list);
    readSectionRows(*this, ini, "surfsPARAM", m_surfsPARAMarr, _MAX_SURFS_,
                    [](int, TModelRow& row, const std::string& key0, const std::string& value) {
                        row[iSURF_ID] = surfaceRowKey(key0, row);
                        const auto f = SplitFieldsTrimmed(replaceDoubleCommas(value));
                        // Here the type field goes into its cell as it stands, whereas the current
                        // format stores a code that has to be translated.
                        for (int j = 1; j <= _MAX_HEADS_SURFS && j <= int(f.size()); ++j)
                            row[std::size_t(j + 1)] = f[std::size_t(j - 1)];
                    });
    CheckSurfsListViasurfsPARAM();
    CheckSurfsIDforTIRVELO();
    CheckAndLoadSurfsDirsFromSurfPARAMarr(true);
    return m_surfsPARAMarr.count();
}

int TTvlModel::LoadDetailDims()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    readSectionRows(*this, ini, "dimsPARAM", m_dimsPARAMarr, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value0) {
                        // Same rule as in the current reader: the whole key goes into column 0, or
                        // just the mark when it holds a star.
                        row[0] = hasStar(key) ? "*" : key;
                        const auto f = SplitFieldsTrimmed(replaceDoubleCommas(" " + value0));
                        // Field j goes to column j, so the type and direction are read from the
                        // file instead of being derived. The test against kModelCols keeps a long
                        // head from writing past the row.
                        for (int j = 1; j <= dimsHEADarr.count() && j <= int(f.size()) && j < kModelCols; ++j)
                            row[std::size_t(j)] = f[std::size_t(j - 1)];
                        if (IsItSurfTypeBIEN(row[indsurfID2TYPE])) {
                            const std::string nomUtf8 = FromModelCodePageToUTF8(row[inddimVAL]);
                            // The nominal is given the sign that its type calls for: "0.05"
                            // becomes "B0.05". Testing first prevents a second sign on a nominal
                            // that already has one.
                            if (!IsItBien_SIGN_in_DIM_NOM(nomUtf8)) row[inddimVAL] = "B" + row[inddimVAL];
                        }
                    });
    CheckDimSurfsID1_ID2forTIRVELO(1);
    GetDimKRsurtTypeforTIRVELO(1);
    CheckDimsDirs(1);
    m_surfsGROUPlist = MakeGroupSurfList();
    WriteProtokolLine("surfsGROUPlist=" + m_surfsGROUPlist);
    return m_dimsPARAMarr.count();
}

int TTvlModel::LoadTechDims()
{
    const std::shared_ptr<const TIniFile> parsed = iniOf(TvlModelTVLtFile);
    const TIniFile& ini = *parsed;
    readSectionRows(*this, ini, "dimsPARAM.T", m_dimsTPARAMarr, _MAX_DIMS_,
                    [this](int, TModelRow& row, const std::string& key, const std::string& value) {
                        if (!key.empty() && key[0] == '*') row[0] = "*";
                        const auto f = SplitFieldsTrimmed(value);
                        // Fields and columns have equal numbers here, without the gap at column 7
                        // that the current format has.
                        for (int j = 1; j <= dimsTHEADarr.count() && j <= int(f.size()) && j < kModelCols; ++j)
                            row[std::size_t(j)] = f[std::size_t(j - 1)];
                    });
    CheckDimTSurfsID1_ID2forTIRVELO();
    return m_dimsTPARAMarr.count();
}

// ---- stage plan ----------------------------------------------------------------------------------

void TTvlModel::LoadTVLtPLN()
{
    // The plan belongs to a port; when none is connected, the stages are neither read nor saved.
    if (m_ports.plan) m_ports.plan->LoadTVLtPLN(TvlModelTVLtFile);
}

void TTvlModel::SaveTVLtPLN(TIniFile& project)
{
    if (m_ports.plan) m_ports.plan->SaveTVLtPLN(project);
}

// ---- load and save of a project ---------------------------------------------------------------------

std::int32_t TTvlModel::Read_TVLT_file(const std::string& fileName)
{
    SetTirveloTo_Tavrik_TVLt_mode();
    std::int32_t r = 0;
    if (m_ports.options) {
        // The options come before the model, so the project's own settings are in place when the
        // tables are read.
        loadStep(1, "параметры проекта");
        r = m_ports.options->Read_ProjectOPtions(fileName, false);
        m_ports.options->ReloadModelConfigFrom_tvlOPT(false);
    } else {
        // Without an options port nothing is read here; the result just tells whether the file
        // exists, with 4 for a missing one.
        r = std::filesystem::exists(fileName) ? 0 : 4;
    }
    // A failed read of the options ends the call before this method has started on the model
    // tables.
    if (r != 0) return r;
    LoadTIRVELO_TAVRIK_MODEL(fileName, templateFile());
    return 0;
}

std::shared_ptr<const TIniFile> TTvlModel::iniOf(const std::string& fileName) const
{
    // Names are compared as text, so the same file under another spelling is parsed again. The
    // shared pointer keeps the parsed file alive for a reader that still holds it.
    if (m_loadIni && fileName == m_loadIniName) return m_loadIni;
    return std::make_shared<const TIniFile>(fileName);
}

void TTvlModel::LoadTIRVELO_TAVRIK_MODEL(const std::string& fileName, const std::string& templateFileName)
{
    // The name is taken over even when the file does not exist. In that case the model data stay
    // as they were and no protocol is opened.
    TvlModelTVLtFile = fileName;
    if (!std::filesystem::exists(fileName)) return;
    // Every reader of the load reads the same file: it is parsed once (a large project would
    // otherwise be read a dozen times), and dropped when the load ends.
    m_loadIniName = fileName;
    m_loadIni = std::make_shared<const TIniFile>(fileName);
    // The destructor does the dropping, so it also happens when a reader throws. If the parsed
    // copy stayed, iniOf would go on serving it after the file on disk had changed.
    struct DropParsed {
        TTvlModel& m;
        ~DropParsed()
        {
            m.m_loadIni.reset();
            m.m_loadIniName.clear();
        }
    } dropParsed{*this};
    // Opening the protocol also empties the error list, so it has to come before the first step
    // that can report an error.
    OpenProtokolFile(fileName);
    ClearTVLtModelDATA();
    loadStep(2, "общие данные");
    // Has to run before the heads and the rows, because their text is converted with the code page
    // found here.
    LoadDetailCommonData();
    InitTIRVELO_INTEGRATION_MODEL_environment(fileName);
    // Each head is replaced on its own: a project that lacks one takes that one from the template
    // and keeps the others.
    if (!hasStatus(TModelStatusItem::surfsHEAD_OK)) {
        WriteProtokolLine("ERROR:  RELOAD surfsHEAD from SysEtalon: " + templateFileName);
        InitTIRVELO_INTEGRATION_MODEL_surfs(templateFileName, false);
    }
    if (!hasStatus(TModelStatusItem::dimsHEAD_OK)) {
        WriteProtokolLine("ERROR:  RELOAD dimsHEAD from SysEtalon: " + templateFileName);
        InitTIRVELO_INTEGRATION_MODEL_dims(templateFileName, false);
    }
    if (!hasStatus(TModelStatusItem::dimsTHEAD_OK)) {
        WriteProtokolLine("ERROR:  RELOAD dimsTHEAD from SysEtalon: " + templateFileName);
        InitTIRVELO_INTEGRATION_MODEL_dimsT(templateFileName, false);
    }
    WriteProtokolLine("------BEGIN MODEL DATA LOAD  -----");
    WriteProtokolLine("ProjectModelFile: " + fileName);
    // The paths are compared as text after "." and ".." parts are resolved; links on the disk are
    // not followed.
    const bool notTemplate = std::filesystem::path(fileName).lexically_normal() !=
                             std::filesystem::path(templateFileName).lexically_normal();
    // The two formats place their fields differently, so the flag must be right before this point;
    // the wrong set of readers would put cells into the wrong columns.
    if (m_OLD_STYLE_FORMAT_TVLt) {
        loadStep(3, "поверхности");
        LoadDetailSurfs(notTemplate);
        loadStep(4, "размеры чертежа");
        LoadDetailDims();
        loadStep(5, "технология");
        LoadTechDims();
    } else {
        loadStep(3, "поверхности");
        LoadDetailSurfs_TVLq(notTemplate);
        loadStep(4, "размеры чертежа");
        LoadDetailDims_TVLq();
        loadStep(5, "технология");
        LoadTechDims_TVLq();
    }
    loadStep(6, "этапы обработки");
    LoadTVLtPLN();
    loadStep(7, "операции");
    LoadOpersAndCADfileList();
    WriteProtokolLine("------  END MODEL DATA LOAD  -----");
    WriteProtokolLine("------BEGIN MODEL DATA TRANS -----");
    loadStep(8, "таблицы");
    // Cleared first, so that cells beyond the new rows do not keep text of the project shown
    // before.
    ClearTABLEarr(m_aSURF);
    TransferModelToSURFarr();
    ClearTABLEarr(m_aTKR);
    TransferModelToTKRarr();
    TransferModelToTTRarrViaNOP(m_aTTR, {});
    WriteProtokolLine("------  END MODEL DATA TRANS -----");
    // Has to be closed before the next call, which may show the protocol in the results area and
    // removes its file.
    CloseProtokolFile();
    IsNeedPrepareAndShowModelErrors(true, true);
}

bool TTvlModel::SystemEtalonModelLoad(const std::string& templateFileName)
{
    const bool s = hasStatus(TModelStatusItem::surfsHEAD_OK), d = hasStatus(TModelStatusItem::dimsHEAD_OK),
               t = hasStatus(TModelStatusItem::dimsTHEAD_OK);
    // With the three heads already present the template is not read at all.
    if (s && d && t) return true;
    // The missing heads come from the template; the project keeps its own common data and code page.
    bool any = false;
    // The reader stands left of "||", so it runs even when an earlier head was found. The result
    // is true as soon as one missing head could be read.
    if (!s) any = InitTIRVELO_INTEGRATION_MODEL_surfs(templateFileName, false) || any;
    if (!d) any = InitTIRVELO_INTEGRATION_MODEL_dims(templateFileName, false) || any;
    if (!t) any = InitTIRVELO_INTEGRATION_MODEL_dimsT(templateFileName, false) || any;
    return any;
}

std::int32_t TTvlModel::BuildTVLtTables(TIniFile& ini, const std::string& fileName)
{
    // Tested before anything is written, so a refusal leaves `ini` as it was passed in.
    if (!SystemEtalonModelLoad(templateFile())) {
        errorBox(
            "Неожиданная ошибка загрузки структуры модели интеграции с Таврик\rСохранение файла модели не выполнено");
        return -1;
    }
    // The model names the target file while the sections are written and gets its former name back
    // on both ways out, so saving under another name does not by itself switch the project.
    const std::string remembered = TvlModelTVLtFile;
    TvlModelTVLtFile = fileName;
    WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(ini);
    WtiteInitTIRVELO_INTEGRATION_MODEL_dims(ini);
    WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(ini);
    // On failure the row sections are not written. SaveTVLtTables then returns without using the
    // half-built `ini`, so the file on disk is not touched.
    if (m_ports.options && m_ports.options->WriteOptionsAndClearTVLxSECTIONS(ini, fileName) != 0) {
        TvlModelTVLtFile = remembered;
        return -2;
    }
    SavedDetailCommonData(ini);
    SaveDetailSurfs_TVLq(ini);
    SaveDetailDims_TVLq(ini);
    SaveTechDims_TVLq(ini);
    SaveTVLtPLN(ini);
    TvlModelTVLtFile = remembered;
    return 0;
}

std::int32_t TTvlModel::SaveTVLtTables(const std::string& fileName, const std::string& backupName)
{
    // The whole new file is made in memory from the file as it stands (sections of other writers and
    // unknown lines stay) and replaces it in one step: a file that cannot be read is never replaced by
    // the few sections this save knows.
    TIniFile ini;
    if (ini.load(fileName) == TIniFile::LoadStatus::unreadable) {
        errorBox("Ошибка чтения файла проекта, сохранение не выполнено:\r" + fileName);
        return -2;
    }
    // Up to here just memory has changed, so a failure still leaves the project file as it was.
    if (const std::int32_t r = BuildTVLtTables(ini, fileName); r != 0) return r;
    // The record at the end tells a file saved whole from one cut since.
    std::string backupNotKept;
    // An empty text means success; otherwise it is the reason, shown together with the file name.
    if (const std::string why =
            ReplaceProjectFile(fileName, WithSaveRecord(ini.toBytes()), backupName, {}, &backupNotKept);
        !why.empty()) {
        errorBox("Ошибка записи файла проекта, файл оставлен без изменений:\r" + fileName + "\r" + why);
        return -2;
    }
    // A backup that could not be written is reported but does not fail the save, since the project
    // file itself is already in place.
    if (!backupNotKept.empty()) errorBox("Файл проекта сохранен, но BAK-копия не записана:\r" + backupNotKept);
    // The file now holds the current format: a reopen reads it with the current readers.
    m_OLD_STYLE_FORMAT_TVLt = false;
    return 0;
}

// ---- transfers --------------------------------------------------------------------------------------

void TTvlModel::TransferModelToSURFarr()
{
    m_aSURF.maxCol = maxSURFCols;
    m_aSURF.maxRow = std::uint16_t(m_surfsPARAMarr.count());
    for (int r = 1; r <= m_surfsPARAMarr.count(); ++r) {
        // Column 0 holds just the row mark and needs no conversion. The other cells go from the
        // project's code page to CP866, which SaveDetailSurfs_TVLq undoes.
        m_aSURF.at(0, r) = m_surfsPARAMarr[std::size_t(r)][0];
        for (int c = 1; c <= maxSURFCols; ++c)
            m_aSURF.at(c, r) = fromModelCodePageToInternalCP866(m_surfsPARAMarr[std::size_t(r)][std::size_t(c)]);
    }
    // An empty table still shows one row, filled with blanks. SaveDetailSurfs_TVLq recognises such
    // a row and does not store it.
    if (m_surfsPARAMarr.count() == 0) {
        m_aSURF.maxRow = 1;
        for (int c = 1; c <= maxSURFCols; ++c) m_aSURF.at(c, 1) = " ";
    }
    // Uses the group list that the dimension readers make, so in a load this transfer has to come
    // after them.
    RegenCONTOUR_SEQ0(m_surfsGROUPlist);
}

void TTvlModel::TransferModelToTKRarr()
{
    m_aTKR.maxCol = maxTKRCols;
    m_aTKR.maxRow = std::uint16_t(m_dimsPARAMarr.count());
    constexpr double kNotNumber = 1048575;
    for (int r = 1; r <= m_dimsPARAMarr.count(); ++r) {
        const TModelRow& m = m_dimsPARAMarr[std::size_t(r)];
        // Copies the cells that need no rework; columns 5 to 7 depend on each other and are
        // settled below.
        for (int c : {0, 1, 2, 4, 8, 9, 10, 11, 12, 13}) m_aTKR.at(c, r) = m[std::size_t(c)];
        m_aTKR.at(3, r) = "?";
        const double nom = StrToFloatDefTVL(m[5], kNotNumber), up = StrToFloatDefTVL(m[6], kNotNumber),
                     low = StrToFloatDefTVL(m[7], kNotNumber);
        // The range form needs three readable numbers. A cell that is no number came back as
        // kNotNumber and sends the row to the plain copy.
        const bool numbers = nom != kNotNumber && up != kNotNumber && low != kNotNumber;
        // A nominal and an upper deviation of equal size, not near zero, are shown as a range.
        // Nominal 5, upper 5 and lower 0 give "5..10"; nominal -5 gives "-5..10", the sign
        // standing in front of the whole range.
        if (numbers && std::fabs(std::fabs(nom) - std::fabs(up)) < _About_Zerro_ && std::fabs(up) > _About_Zerro_) {
            m_aTKR.at(5, r) = std::string(nom < 0 ? "-" : "") + shortestNumber(std::fabs(nom) + low) + ".." +
                              shortestNumber(std::fabs(nom) + up);
            // The deviations are already worked into the range. The star keeps their text visible
            // but no longer readable as a number.
            m_aTKR.at(6, r) = "*" + m[6];
            m_aTKR.at(7, r) = "*" + m[7];
        } else {
            for (int c : {5, 6, 7}) m_aTKR.at(c, r) = m[std::size_t(c)];
        }
    }
    // The roots of the file stay in the model's root list: they are not drawing rows. The core's
    // drawing table begins with the generated root rows, so a root kept as a row as well would
    // reach the core twice (K117). The writer stores the list in surfsROOT again.
    const int n = m_dimsPARAMarr.count();
    m_aTKR.maxRow = std::uint16_t(n);
    // One blank row is shown for an empty table. It has neither surface, so SaveDetailDims_TVLq
    // writes nothing for it.
    if (n == 0) {
        m_aTKR.maxRow = 1;
        for (int c = 1; c <= maxTKRCols; ++c) m_aTKR.at(c, 1) = " ";
    }
}

int TTvlModel::TransferModelToTTRarrViaNOP(TTKR_TTR& table, const std::string& /*operFilter*/)
{
    table.maxCol = maxTTRCols;
    table.maxRow = std::uint16_t(m_dimsTPARAMarr.count());
    for (int r = 1; r <= m_dimsTPARAMarr.count(); ++r) {
        const TModelRow& m = m_dimsTPARAMarr[std::size_t(r)];
        table.at(0, r) = m[0];
        // "10" and "2" are shown as "10.2"; with an empty second part the dot is left out as well.
        table.at(1, r) = m[indoperID] + (m[indsuboperSEQ].empty() ? "" : "." + m[indsuboperSEQ]);
        // Grid column 1 took two model columns, so from here on grid column c comes from model
        // column c + 1: column 2 from column 3.
        for (int c = 2; c <= iTTR_CADid; ++c) table.at(c, r) = m[std::size_t(c + 1)];
    }
    if (m_dimsTPARAMarr.count() == 0) {
        // The grid shows one blank row, yet the result still counts 0 rows.
        table.maxRow = 1;
        for (int c = 1; c <= maxTTRCols; ++c) table.at(c, 1) = " ";
    }
    return m_dimsTPARAMarr.count();
}

void TTvlModel::RegenCONTOUR_SEQ0(const std::string& contourList)
{
    const std::string utf8 = FromModelCodePageToUTF8(contourList);
    // An empty list or a contour lock leaves the contour in the options and in its field as it is.
    // The surface list field below is refreshed in either case.
    if (!contourList.empty() && !lockOn(&TModelLocksQuery::IsContourLOCK)) {
        if (m_ports.options) m_ports.options->SetContourSeq0(utf8);
        if (m_ports.view) m_ports.view->setContourSeq0Field(utf8);
    }
    if (m_ports.view) m_ports.view->setSurfListField(utf8);
}

bool TTvlModel::IsItTirveloProjectFile(const std::string& fileName)
{
    // Just the extension counts, in upper or lower case: "part.tvlq" is accepted.
    const std::string ext = upperAscii(std::filesystem::path(fileName).extension().string());
    return ext == ".TVLQ" || ext == ".TVLT";
}

// A mode other than 0 or 1 changes nothing.
void TTvlModel::SetTirveloTo_Classic_or_Tavrik_mode(int mode)
{
    if (mode == 0)
        SetTirveloTo_Standard_TVLx_mode();
    else if (mode == 1)
        SetTirveloTo_Tavrik_TVLt_mode();
}

// Takes the name over as the current project file and sets the Tavrik mode whatever the extension
// is.
void TTvlModel::SetTirveloModeVia_EXT_of_FileName(const std::string& fileName)
{
    TvlModelTVLtFile = fileName;
    SetTirveloTo_Tavrik_TVLt_mode();
}

}  // namespace tvl
