// mainwin/tvl_cad_area_outline.cpp: the outline board of the CAD area, written straight from the
// tables: the part block of the surfaces table as a contour file, the drawing and technology
// tables as dimension files, and the board asked to load them.
#include "mainwin/tvl_cad_area.h"

#include "cadlink/tvl_ctr_dim_files.h"
#include "mainwin/tvl_cad_area_detail.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_format.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_utils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace tvl {

using namespace cad_area_detail;

namespace {

const QString kCaptionAbris = QStringLiteral("Dariz AZO <Абрис>");
const QString kTooLittleForAbris =
    QStringLiteral("Таблица не содержит достаточно информации\rдля формирования Абрис-облика детали.");

/// Every "-" and "+" taken out.
std::string withoutSigns(std::string s)
{
    // Only the two ASCII signs go, so multi-byte UTF-8 characters such as the diameter sign stay
    // whole. Signs are removed anywhere in the text, not just in front: "-D45" becomes "D45".
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '-' || c == '+'; }), s.end());
    return s;
}

/// The nominal without its leading type letter (ASCII letter, "=" or the diameter sign), trimmed.
std::string stripTypeLetter(const std::string& nom)
{
    std::string t = std::string(trimBlanks(nom));
    // The diameter sign is tested as a whole prefix because it may take several bytes, while the
    // letter test below looks at a single char. One mark at most is removed: "D 45" gives "45",
    // and a bare "45" comes back unchanged. Callers must read the dimension type from the first
    // character before they call this, since the mark is gone afterwards.
    if (t.rfind(std::string(_DIAM_), 0) == 0) return std::string(trimBlanks(t.substr(_DIAM_.size())));
    if (!t.empty() && std::string("DdLlRrTtCcPp=").find(t[0]) != std::string::npos)
        return std::string(trimBlanks(t.substr(1)));
    return t;
}

/// Field value text: the cell, or `dflt` when empty.
std::string orDefault(const std::string& cell, const char* dflt)
{
    // A cell of blanks counts as empty, and a filled one comes back trimmed.
    const std::string t = std::string(trimBlanks(cell));
    return t.empty() ? std::string(dflt) : t;
}

/// Writes the lines to a file in code page 866 with CR LF; false when it cannot be created.
bool writeLines866(const std::string& fileName, const std::vector<std::string>& lines, bool append)
{
    // Binary mode keeps the explicit CR LF below from being translated a second time. The drawing
    // dimensions start the file afresh and the technology dimensions are appended to them.
    std::ofstream out(fileName, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) return false;
    for (const auto& l : lines) out << UTF8ToCP866(l) << "\r\n";
    return bool(out);
}

}  // namespace

// =====================================================================================================
// outline board
// =====================================================================================================

bool TCadArea::_check_mode_for_Abris()
{
    // The outline is drawn from the coordinates of the surfaces table, so a model that forbids
    // them stops all three table levels before any file is touched.
    if (ctl.locks().IsUseProjectXYcoordLOCK()) {
        ctl.messages().ShowTIRVELO_Warning(kCaptionAbris,
                                           QStringLiteral("В конфигурации модели установлен запрет использования "
                                                          "координат из\rтаблицы \"Поверхности. Для работы с плато в "
                                                          "режиме  <Абрис> снимите запрет."));
        return false;
    }
    return true;
}

bool TCadArea::_check_PLATO_status_to_Prevent_Loose_Data()
{
    // Without unsaved content there is nothing to ask. Any answer other than Yes counts as a
    // refusal.
    if (!board.boardHoldsData()) return true;
    return ctl.messages().ShowTIRVELO_ConfirmationYesNo(
               QStringLiteral("Dariz AZO"),
               QStringLiteral("Плато активно и содержит информацию. При передаче данных из таблицы\rна графическое "
                              "плато созданная, но несохраненная информация будет сброшена.")) == mr::Yes;
}

int TCadArea::ExportSURF_table_To_CTR_file(const std::string& ctrFileName)
{
    TTvlModel& m = ctl.model();
    DownLoadGRIDtoTABLE(ctl.gridCells(indTableSURF), m.aSURF(), -1);
    int n = m.surfaces().MakeSurfCoordXYarr(true);
    // A negative result is reported here and the user is taken to the surfaces page. The caller
    // sees -1 and must not add a message of its own, unlike for a count of 0 or 1.
    if (n < 0) {
        ctl.messages().ShowTIRVELO_Warning(kCaptionPreprocessor, kCoordinatesWarning);
        showPage(indPageSURF);
        return -1;
    }
    // Entry 0 is not used, so the array needs at least two entries before entry 1 can be filled
    // below.
    if (m.surfaces().SurfCoordXYarr().size() < 2) m.surfaces().SurfCoordXYarr().resize(501);
    // With no coordinates, a single substitute line with x2 = 100 takes entry 1. If the next entry
    // has sID 0, the count ends as 1, which beginAbrisWithPartContour still rejects as too little
    // for an outline.
    if (n == 0) {
        TCTRline axis;
        axis.sID = 100;
        axis.coordDir = 2;
        axis.sContour_ID = -11111;
        axis.stype = 4;
        axis.sAttr = 1;
        axis.x2 = 100;
        m.surfaces().SurfCoordXYarr()[1] = axis;
    }
    float maxX = -65535, maxY = -65535;
    int count = 0;
    // The list ends at the first entry whose sID is 0, or at the end of the array. This pass has
    // to finish before anything is written, because the header that precedes the lines needs both
    // the line count and the largest coordinates.
    for (std::size_t i = 1; i < m.surfaces().SurfCoordXYarr().size() && m.surfaces().SurfCoordXYarr()[i].sID != 0;
         ++i) {
        TCTRline& s = m.surfaces().SurfCoordXYarr()[i];
        maxX = std::max({maxX, float(s.x1), float(s.x2)});
        maxY = std::max({maxY, float(s.y1), float(s.y2)});
        // Integer division gives the category: 1005 / 1000 is 1 and 2010 / 1000 is 2, so both get
        // the cone side attribute, while 3001 does not. The entry is changed in the model's own
        // array and by addition, so a second pass over the same entries would add the attribute
        // again.
        const int cat = s.sID / 1000;
        if (cat == 1 || cat == 2) s.sAttr += attr_CONESIDE;
        ++count;
    }
    std::ofstream out(ctrFileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        ctl.messages().ShowTIRVELO_Error(QStringLiteral("Ошибка создания файла:\r") + q(ctrFileName));
        return -1;
    }
    cad::write_CTR_LTR_ETR_file_operHeader(out, maxX, maxY, cad::kOperDETAIL, count);
    for (int i = 1; i <= count; ++i)
        cad::write_CTR_LTR_ETR_file_SurfLine(out, m.surfaces().SurfCoordXYarr()[std::size_t(i)]);
    out.close();
    // The stream is tested after the close, so a failure while the last buffered data is flushed
    // also gives -1.
    return out ? count : -1;
}

bool TCadArea::ExportTKR_table_To_DIM_file(const std::string& dimFileName)
{
    TTvlModel& m = ctl.model();
    const TStringGridModel& g = ctl.gridCells(indTableTKR);
    DownLoadGRIDtoTABLE(g, m.aTKR(), -1);
    std::vector<std::string> lines;
    for (int j = 1; j <= g.lastRow(); ++j) {
        // The blank test looks from column 1 on, so a row holding nothing but the "*" mark is
        // treated as blank here and never reaches the comment test. The NUL text goes into column
        // 0 of the model's table, not into the grid, and only where the table has such a row.
        if (isRowBlank(g, j)) {
            if (TTKR_TTR::inside(0, j)) m.aTKR().at(0, j) = std::string(1, '\0');
            continue;
        }
        if (trimBlanks(g.cell(0, j)) == "*") continue;
        // A row without its first surface is no dimension. The second surface may be missing: its
        // number then counts as 0 in the layer test, and the field is written empty.
        if (trimBlanks(g.cell(iTKR_KH, j)).empty()) continue;
        const std::string nomCell = g.cell(iTKR_NOM, j);
        // The upper case is made through QString so that letters outside ASCII are converted too.
        if (IsItBien_SIGN_in_DIM_NOM(QString::fromStdString(nomCell).toUpper().toStdString())) continue;
        std::string NR = std::string(trimBlanks(g.cell(iTKR_KH, j))), KR = std::string(trimBlanks(g.cell(iTKR_KK, j)));
        int layer = 0;
        const int nr = StrToIntDefTVL(NR, 0), kr = StrToIntDefTVL(KR, 0);
        if (Is_Dim_XTO_COAT(nr, kr)) {
            // When the first surface is itself the layer on the second, the user gets the message,
            // but the row is still written, as an ordinary dimension with layer 0. In the other
            // layer case the second surface decides between 200 and 400, and both ends are then
            // written as the first surface.
            if (IsSurfIsXTOorCOATviaDelta(nr) && GetNativeSurfIDfromXTOorCOAT(nr) == kr) {
                ctl.messages().TNVX_ErrorMessage(QStringLiteral("ERROR of XTO_COAT def!"));
            } else {
                layer = IsSurfXTOviaDelta(kr) ? 200 : 400;
                KR = NR;
            }
        }
        const std::string dir = orDefault(g.cell(iTKR_Dir_HIDEGRID, j), "0");
        std::string nom = std::string(trimBlanks(withoutSigns(nomCell)));
        // The order matters: signs go first so that the type letter stands in front, then the type
        // is read, and only then is the letter dropped. For "-D 45" the type comes from "D 45" and
        // the field gets "45". A layer dimension keeps its 200 or 400 whatever the letter says.
        const int type = layer != 0 ? layer : Get_DimTypeCode_Via_First_Char(nom);
        nom = stripTypeLetter(nom);
        // Names and values are paired by position, so a new field must be added at the same place
        // in both lists. Every drawing dimension carries operation -1000, and IDTTRRAW is the grid
        // row, which leads from a record back to its source even though skipped rows leave gaps.
        lines.push_back(cad::MakeFLDstringLine(
            {"NOP", "NR", "KR", "DIR", "DTYPE", "NOM", "BO", "HO", "METRIX", "DIMTEXTX", "DIMTEXTY", "IDTTRRAW"},
            {"-1000", NR, KR, dir, std::to_string(type), cad::Quote2(nom), cad::Quote2(trimBlanks(g.cell(iTKR_BO, j))),
             cad::Quote2(trimBlanks(g.cell(iTKR_HO, j))), orDefault(g.cell(iTKR_Metrix, j), "-11111.0"),
             orDefault(g.cell(iTKR_Tx, j), "0"), orDefault(g.cell(iTKR_Ty, j), "0"), std::to_string(j)}));
    }
    if (!writeLines866(dimFileName, lines, false)) {
        ctl.messages().ShowTIRVELO_Error(QStringLiteral("Ошибка создания файла:\r") + q(dimFileName));
        return false;
    }
    // The file has already been created by now. It is removed when no row qualified, because
    // ExportTTR_table_To_DIM_file takes its existence as the sign that drawing dimensions were
    // written.
    if (lines.empty()) {
        std::error_code ec;
        fs::remove(dimFileName, ec);
        return false;
    }
    return true;
}

bool TCadArea::ExportTTR_table_To_DIM_file(const std::string& dimFileName, const std::string& ctrFileName)
{
    TTvlModel& m = ctl.model();
    const TStringGridModel& g = ctl.gridCells(indTableTTR);
    DownLoadGRIDtoTABLE(g, m.aTTR(), -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(m.aTTR());
    std::error_code ec;
    // Both files must already exist: the dimension file from the drawing table and the contour
    // file with the part block. This method only appends to them.
    if (!fs::exists(dimFileName, ec)) return false;
    // The part block supplies the geometry for every operation block below, so it is read before
    // anything is appended to the same file.
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(ctrFileName);
    if (!part.found) return false;
    std::vector<std::string> dimLines;
    std::ostringstream ctrOut;
    // Cleared only after the two checks above, so a call that stops there leaves the previous list
    // in place.
    variantSurfaces.clear();
    TTechGridOps ops(&ctl.messages(), &m.errors().CheckGRIDsCellsArr());
    if (!ops.GetTTR_NOPlist(g, true, true)) return false;
    // This list lives across the operations and only grows: the block of an operation shows the
    // surfaces of the earlier operations as well as its own.
    std::vector<std::int32_t> AllOpersSurfList;
    // Counters for dimension names, one per direction 0 to 9. They run on through all operations,
    // and operations with negative numbers have a set of their own.
    std::array<int, 10> names{}, controlNames{};
    bool any = false;
    for (int u = 1; u <= ops.acAll_Pure_NOPunicSize; ++u) {
        const std::string oper = ops.acAll_Pure_NOPunic[std::size_t(u)];
        int iStart = 0, iEnd = 0;
        const int size = ops.MakeOneOperSeqNOarr_viaOperSuboper(oper, iStart, iEnd);
        if (size <= 0) continue;
        ops.ReCalcOneOperSeqNOarr_viaOperSuboper(size);
        // Runs parallel to AllOpersSurfList: an entry other than 0 marks a surface made in this
        // operation. It starts at the list's present size, and each later push to one must be
        // matched by a push to the other.
        std::vector<std::int32_t> OneOperMachiningSurfList(AllOpersSurfList.size(), 0);
        bool written = false;
        const int pureOper = StrToIntDefTVL(oper, 0);
        for (int k = 1; k <= size; ++k) {
            const int j = iStart + k - 1;
            if (trimBlanks(g.cell(0, j)) == "*") continue;
            if (isRowBlank(g, j)) {
                if (TTKR_TTR::inside(0, j)) m.aTTR().at(0, j) = std::string(1, '\0');
                continue;
            }
            const std::string thText = std::string(trimBlanks(g.cell(iTTR_TH, j)));
            // A row with no second surface gives no dimension; its first surface is only noted for
            // the pop-up at the end. Padding with blanks compares whole entries, so "1" is not
            // taken as present because "11" is.
            if (trimBlanks(g.cell(iTTR_TK, j)).empty()) {
                const std::string padded = " " + variantSurfaces + " ";
                if (!thText.empty() && padded.find(" " + thText + " ") == std::string::npos)
                    variantSurfaces += " " + thText;
                continue;
            }
            int TH = StrToIntDefTVL(thText, -1), TK = StrToIntDefTVL(trimBlanks(g.cell(iTTR_TK, j)), -1);
            int layer = Is_Dim_XTO_COAT(TH, TK) ? (IsSurfXTOviaDelta(std::max(TH, TK)) ? 200 : 400) : 0;
            if (layer != 0) {
                if (IsSurfXTOviaDelta(TH) && GetNativeSurfIDfromXTOorCOAT(TH) == TK)
                    ctl.messages().TNVX_ErrorMessage(QStringLiteral("ERROR of XTO_COAT def TTR!"));
                // A layer dimension gets the same surface at both ends: the native one when TK is
                // the layer on TH, otherwise TK. An ordinary dimension has both numbers brought to
                // their native surfaces instead.
                if (IsSurfIsXTOorCOATviaDelta(TK) && GetNativeSurfIDfromXTOorCOAT(TK) == TH)
                    TK = TH;
                else
                    TH = TK;
            } else {
                TH = GetNativeSurfIDfromXTOorCOATorClearID(TH);
                TK = GetNativeSurfIDfromXTOorCOATorClearID(TK);
            }
            // TH is entered with 0, as present but not machined. It must go in before TK is looked
            // up: when both are equal, as in a layer row, the lookup finds the new entry and marks
            // it instead of listing the surface twice.
            if (std::find(AllOpersSurfList.begin(), AllOpersSurfList.end(), TH) == AllOpersSurfList.end()) {
                AllOpersSurfList.push_back(TH);
                OneOperMachiningSurfList.push_back(0);
            }
            const auto at = std::find(AllOpersSurfList.begin(), AllOpersSurfList.end(), TK);
            if (at == AllOpersSurfList.end()) {
                AllOpersSurfList.push_back(TK);
                OneOperMachiningSurfList.push_back(TK);
            } else {
                OneOperMachiningSurfList[std::size_t(at - AllOpersSurfList.begin())] = TK;
            }
            std::string nom(trimBlanks(withoutSigns(std::string(trimBlanks(g.cell(iTTR_NOM, j))))));
            const int dir = StrToIntDefTVL(trimBlanks(g.cell(iTTR_DIR_HIDEGRID, j)), 0);
            int type;
            std::string dname;
            auto& counters = pureOper < 0 ? controlNames : names;
            // The clamp only protects the counter index; the name shows the direction as read. The
            // third dimension of direction 1 gets the number "1.3", and with type 4 the name
            // "D1.3".
            const int d = std::clamp(dir, 0, 9);
            ++counters[std::size_t(d)];
            const std::string number = std::to_string(dir) + "." + std::to_string(counters[std::size_t(d)]);
            if (layer == 0) {
                type = Get_DimTypeCode_Via_First_Char(nom);
                const std::string letter = type == 4     ? "D"
                                           : type == 5   ? "R"
                                           : type == 6   ? "T"
                                           : type == 200 ? "C"
                                           : type == 400 ? "P"
                                                         : "L";
                dname = letter + number;
            } else {
                type = layer;
                dname = (layer == 200 ? "C" : "P") + number;
            }
            nom = stripTypeLetter(nom);
            if (nom.empty()) nom = "*";
            dimLines.push_back(cad::MakeFLDstringLine(
                {"NOP", "NR", "KR", "DNAME", "DTYPE", "NOM", "BO", "HO", "ZMIN", "IT", "SEQNO", "METRIX", "DIMTEXTX",
                 "DIMTEXTY", "IDTTRRAW"},
                {oper, std::to_string(TH), std::to_string(TK), cad::Quote2(dname), std::to_string(type),
                 cad::Quote2(nom), cad::Quote2(trimBlanks(g.cell(iTTR_BO, j))),
                 cad::Quote2(trimBlanks(g.cell(iTTR_HO, j))), cad::Quote2(trimBlanks(g.cell(iTTR_Zmin, j))),
                 cad::Quote2(trimBlanks(g.cell(iTTR_IT, j))), std::to_string(ops.acNOP_SeqNO[std::size_t(k)]),
                 orDefault(g.cell(iTTR_Metrix, j), "-11111.0"), orDefault(g.cell(iTTR_Tx, j), "0"),
                 orDefault(g.cell(iTTR_Ty, j), "0"), std::to_string(j)}));
            written = true;
            any = true;
        }
        // An operation without dimension rows gets no contour block. Operation -10000 gets none
        // either, though its dimensions have been collected above.
        if (!written || pureOper == -10000) continue;
        // The layer bit of the block: the kind of the last dimension row read for the operation.
        int lastLayerBit = 0;
        // Searches from the last row upwards and stops at the first real dimension row, whatever
        // its kind. If that row is an ordinary dimension, the bit stays 0 even when earlier rows
        // of the operation were layers.
        for (int k = size; k >= 1; --k) {
            const int j = iStart + k - 1;
            if (trimBlanks(g.cell(0, j)) == "*" || trimBlanks(g.cell(iTTR_TK, j)).empty()) continue;
            const int TH = StrToIntDefTVL(trimBlanks(g.cell(iTTR_TH, j)), -1),
                      TK = StrToIntDefTVL(trimBlanks(g.cell(iTTR_TK, j)), -1);
            if (Is_Dim_XTO_COAT(TH, TK))
                lastLayerBit = IsSurfXTOviaDelta(std::max(TH, TK)) ? attr_XTO_MAKE : attr_COAT_MAKE;
            break;
        }
        // The header counts the lines written: a surface the part block lacks gets no line, and a
        // count that included it would make a reader take the next header for a segment.
        std::vector<TCTRline> block;
        for (std::size_t s = 0; s < AllOpersSurfList.size(); ++s) {
            const std::int32_t surf = AllOpersSurfList[s];
            const TCTRline* found = nullptr;
            // The part block may hold a surface under its own number or only under its native one;
            // the first line that fits either is taken.
            for (const TCTRline& l : part.SurfsCTR_ONE_oper_Data)
                if (l.sID == surf || l.sID == GetNativeSurfIDfromXTOorCOATorClearID(surf)) {
                    found = &l;
                    break;
                }
            if (!found) {
                ctl.messages().TNVX_ErrorMessage(QStringLiteral("ERROR of SURF via TTR!: ") + QString::number(surf));
                continue;
            }
            TCTRline line = *found;
            // The attributes of the part block are replaced, not extended, so the cone side
            // attribute set there has to be added again below.
            line.sAttr = attr_realSurf;
            // Only positive operation numbers show machining. Lines of stype 4 are marked as
            // machined but get neither the bold nor the layer attribute.
            if (OneOperMachiningSurfList[s] != 0 && pureOper > 0)
                line.sAttr = line.stype == 4 ? attr_realSurf + attr_MACHINING
                                             : attr_realSurf + attr_MACHINING + attr_BOLD + lastLayerBit;
            if (IsSurfCONE_CAT(surf)) line.sAttr += attr_CONESIDE;
            block.push_back(line);
        }
        cad::write_CTR_LTR_ETR_file_operHeader(ctrOut, part.xm, part.ym, pureOper, std::int32_t(block.size()));
        for (const TCTRline& line : block) cad::write_CTR_LTR_ETR_file_SurfLine(ctrOut, line);
    }
    {
        // The blocks were gathered in memory, so the contour file stays as it was until all
        // operations have been gone through. Appending keeps the part block in front.
        std::ofstream ctr(ctrFileName, std::ios::binary | std::ios::app);
        if (!ctr) return false;
        ctr << ctrOut.str();
    }
    if (!writeLines866(dimFileName, dimLines, true)) return false;
    if (!variantSurfaces.empty())
        ctl.messages().ShowTIRVELO_PopUp(
            QStringLiteral("Dariz AZO"),
            QStringLiteral("Даннные поверхности: %1 \rвозможно являются вариантами простановки размеров для "
                           "последующей оптимизации.\rПри визуализации в режиме  <Абрис> варианты размеров "
                           "отображаться не будут")
                .arg(q(variantSurfaces)),
            popUp_period);
    // False means that no technology dimension was found, and the caller then does not load the
    // board.
    return any;
}

// The three table levels ask about an unsaved board first and delete the last run's files only
// after that question was answered Yes, so a No keeps the results of the last run. Then the part's
// contour goes from the surfaces table into `ltr`; false (with a pop-up when the table holds too
// little) when no outline can be made.
bool TCadArea::beginAbrisWithPartContour(const std::string& ltr)
{
    if (!_check_mode_for_Abris() || !_check_PLATO_status_to_Prevent_Loose_Data()) return false;
    ctl.calc().projectDir = ctl.names().folder();
    // All three table levels pass through here, so the drawing and technology outlines run under
    // this same mode.
    ctl.calc().Last_TVL_CALC_MODE = NVX_MAKE_ABRIS_PLATO_DETAIL;
    ctl.calc().ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    ctl.calc().Init_TIRVELO_WorkFiles_Dir();
    const int n = ExportSURF_table_To_CTR_file(ltr);
    // An outline needs at least two segments. A result of -1 stays silent here; 0 or 1 brings the
    // pop-up.
    if (n < 2) {
        if (n >= 0) ctl.messages().ShowTIRVELO_PopUp(kTvlShortCaption, kTooLittleForAbris, popUp_period);
        return false;
    }
    return true;
}

bool TCadArea::Make_DETAIL_ONLY_KTM_PLATO_From_SURF_table()
{
    const std::string ltr = workDir() + "TIRVELO.LTR";
    if (!beginAbrisWithPartContour(ltr)) return false;
    // No dimension file is written at this level; the board is given the name all the same.
    return board.loadBoard(ltr, workDir() + "TIRVELO.DIM");
}

bool TCadArea::Make_DETAIL_ONLY_KTM_PLATO_From_TKR_table()
{
    const std::string ltr = workDir() + "TIRVELO.LTR", dim = workDir() + "TIRVELO.DIM";
    if (!beginAbrisWithPartContour(ltr)) return false;
    if (!ExportTKR_table_To_DIM_file(dim)) return false;
    return board.loadBoard(ltr, dim);
}

bool TCadArea::Make_TECHNOLOGY_ONLY_KTM_PLATO_From_TTR_table()
{
    const std::string ltr = workDir() + "TIRVELO.LTR", dim = workDir() + "TIRVELO.DIM";
    if (!beginAbrisWithPartContour(ltr)) return false;
    // This must come before the technology export: it starts the dimension file anew and the next
    // step appends to it. A drawing table without any usable dimension therefore stops the
    // technology outline too.
    if (!ExportTKR_table_To_DIM_file(dim)) return false;
    if (!ExportTTR_table_To_DIM_file(dim, ltr)) return false;
    return board.loadBoard(ltr, dim);
}

bool TCadArea::Make_ETAPS_PLATO_From_PLN_table()
{
    const std::string asList = std::string(trimBlanks(ctl.optionsPort().option("CONTOURASLIST")));
    // Only the two settings together rule the stages out: the contour taken as a mere list of
    // surfaces, and table coordinates forbidden. Either one alone lets the run go on.
    if (asList == "1" && ctl.locks().IsUseProjectXYcoordLOCK()) {
        ctl.messages().ShowTIRVELO_PopUp(
            QStringLiteral("A'TIRVELO (этапы обработки)"),
            QStringLiteral("При подготовке плато Этапов обработки на вкладке <Параметры Норлит ВХ>\rбыл установлен "
                           "режим \"Использовать КОНТУР только как перечень поверхностей\"\rи, одновременно, запрет "
                           "на использование координат из таблицы \"Поверхности\",\rзаданный в <Панели настройки "
                           "модели интеграции размерного каркаса>.\rВ этом случае формирование графического "
                           "представления невозможно."),
            popUp_period);
        return false;
    }
    // Status 0 is the only success; any other status gives false.
    return board.runStagesBoard() == 0;
}

void TCadArea::Grid_AbrisExecute(int currentGrid)
{
    switch (currentGrid) {
    case 0: Make_DETAIL_ONLY_KTM_PLATO_From_SURF_table(); break;
    case 1: Make_DETAIL_ONLY_KTM_PLATO_From_TKR_table(); break;
    case 2: Make_TECHNOLOGY_ONLY_KTM_PLATO_From_TTR_table(); break;
    case 3: Make_ETAPS_PLATO_From_PLN_table(); break;
    default: break;
    }
}

}  // namespace tvl
