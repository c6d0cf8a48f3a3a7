// exchange/tvl_option_groups.cpp: the option groups between the options table and their controls.
#include "exchange/tvl_option_groups.h"

#include "exchange/tnvx_colorgamma.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <cstdlib>

namespace tvl {

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one matches at every
// position and the loop would not end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to)
{
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

const std::string& val(const TOptionsTable& opt, TOptIndex i) { return opt.value(i); }
// Reads the table entry directly by option number, without a range check, and returns a reference
// into the table, so it must not outlive the table.
const std::string& dflt(const TOptionsTable& opt, TOptIndex i) { return opt.tvlOPT[std::size_t(i)].df; }
/// The value as integer; else the default as integer; else `last`.
std::int32_t intOr(const TOptionsTable& opt, TOptIndex i, std::int32_t last)
{
    // The inner call is evaluated first and supplies the fallback of the outer one. With value
    // "abc", default "7" and last 1 the result is 7; were the default unreadable too, it would be
    // 1.
    return StrToIntDefTVL(val(opt, i), StrToIntDefTVL(dflt(opt, i), last));
}
double realOr(const TOptionsTable& opt, TOptIndex i, double last)
{
    return StrToFloatDefTVL(val(opt, i), StrToFloatDefTVL(dflt(opt, i), last));
}
// Real options are stored through this format with two decimals, so finer digits entered in a
// control do not come back on the next load.
std::string real2(double v) { return FloatToStrTVL(v, "0.00"); }

/// Words separated by blanks and commas; runs of separators count as one.
std::vector<std::string> words(std::string_view s)
{
    // For "1, 2,,3" the result is "1", "2", "3": a word is stored only when cur has characters, so
    // neighbouring separators add no empty entries.
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == ' ' || ch == ',' || ch == '\t') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string holds unspecified content, so it has to be cleared before the
            // next word is collected.
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last word has no separator behind it and is stored here.
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

}  // namespace

std::string RetOne_or_Zerro(bool on) { return on ? "1" : "0"; }
// Everything except "0" counts as on, including empty text. Flags compared with "1" elsewhere
// treat empty text as off, so swapping one test for the other changes what an unset option means.
bool RetViaOne_or_Zerro(std::string_view s) { return s != "0"; }

// The DownLoad functions turn control states into option texts and the UpLoad functions go the
// other way, so a change to a text format has to be made in both halves of a pair.
void DownLoad_opt_DETAIL_3D_TYPE(TOptionsTable& opt, bool det_3D_TYPE_ROTATE, std::int32_t MAIN_DETAIL_AXE_OR_FLAT_SURF)
{
    opt.setValue(iDETAIL_3D_TYPE, RetOne_or_Zerro(det_3D_TYPE_ROTATE));
    opt.setValue(iMAIN_DETAIL_AXE_OR_FLAT_SURF, std::to_string(MAIN_DETAIL_AXE_OR_FLAT_SURF));
}

// The callback is optional. It runs on every load, even if the state did not change, and gets the
// state read back from the box after it was set. The axis or surface number is not loaded here.
void UpLoad_opt_DETAIL_3D_TYPE(const TOptionsTable& opt, TUIControl& cb,
                               const std::function<void(bool)>& SET_DETAIL_3D_TYPE)
{
    cb.setChecked(val(opt, iDETAIL_3D_TYPE) == "1");
    if (SET_DETAIL_3D_TYPE) SET_DETAIL_3D_TYPE(cb.checked());
}

void DownLoad_opt_OPTIMIZATION(TOptionsTable& opt, const TUIControl& CB, const TUIControl& CG)
{
    opt.setValue(iOPTIMIZATION, RetOne_or_Zerro(CB.checked()));
    std::string s;
    for (int i = 0; i < CG.itemCount(); ++i)
        if (CG.itemChecked(i)) s += ", " + std::to_string(i);
    // With items 0 and 2 ticked, s is ", 0, 2"; cutting the first character and trimming leaves
    // "0, 2". Empty text is passed through untouched because substr(1) on it would throw.
    opt.setValue(iOPTFL, std::string(tvl::trimWhitespace(s.empty() ? s : s.substr(1))));
}

void UpLoad_opt_OPTIMIZATION(const TOptionsTable& opt, TUIControl& CB, TUIControl& CG)
{
    const auto& fl = val(opt, iOPTFL);
    for (int i = 0; i < CG.itemCount(); ++i) CG.setItemChecked(i, fl.find(std::to_string(i)) != std::string::npos);
    CB.setChecked(val(opt, iOPTIMIZATION) == "1");
}

// Both tolerance systems share the same two options, so only the texts of the chosen side are
// stored. Any item index other than 0 counts as the second side and is written as "2".
void DownLoad_opt_ISO_OCT_FreeDop(TOptionsTable& opt, const TUIControl& RG, const TUIControl& CB_ISO,
                                  const TUIControl& CB_OCT, const TUIControl& CBISO_ZAG, const TUIControl& CBOCT_ZAG)
{
    const bool iso = RG.itemIndex() == 0;
    opt.setValue(iISO_OCT, iso ? "1" : "2");
    opt.setValue(iFREEDOP, (iso ? CB_ISO : CB_OCT).text());
    opt.setValue(iFREEDOP_ZAG, (iso ? CBISO_ZAG : CBOCT_ZAG).text());
}

// Fills only the pair of boxes that belongs to the stored system; the other pair keeps its present
// text. Every value other than "1" selects the second item.
void UpLoad_opt_ISO_OCT_FreeDop(const TOptionsTable& opt, TUIControl& RG, TUIControl& CB_ISO, TUIControl& CB_OCT,
                                TUIControl& CBISO_ZAG, TUIControl& CBOCT_ZAG)
{
    const bool iso = val(opt, iISO_OCT) == "1";
    RG.setItemIndex(iso ? 0 : 1);
    (iso ? CB_ISO : CB_OCT).setText(val(opt, iFREEDOP));
    (iso ? CBISO_ZAG : CBOCT_ZAG).setText(val(opt, iFREEDOP_ZAG));
}

void DownLoad_opt_DESINER_WORKSHOP_PARTNUMBER(TOptionsTable& opt, const TUIControl& EDD, const TUIControl& EDW,
                                              const TUIControl& EDP)
{
    opt.setValue(iTPDESIGNER, std::string(tvl::trimWhitespace(EDD.text())));
    opt.setValue(iWORKSHOP, std::string(tvl::trimWhitespace(EDW.text())));
    opt.setValue(iPARTNUMBER, std::string(tvl::trimWhitespace(EDP.text())));
}

// Trims again on load, so blanks around values that did not come through the saving function are
// not shown either.
void UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(const TOptionsTable& opt, TUIControl& EDD, TUIControl& EDW, TUIControl& EDP)
{
    EDD.setText(std::string(tvl::trimWhitespace(val(opt, iTPDESIGNER))));
    EDW.setText(std::string(tvl::trimWhitespace(val(opt, iWORKSHOP))));
    EDP.setText(std::string(tvl::trimWhitespace(val(opt, iPARTNUMBER))));
}

void DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(TOptionsTable& opt, const TRunoutControls& c)
{
    opt.setValue(iPRINBIEN, RetOne_or_Zerro(c.CBBIEN.checked()));
    const std::string dir = c.CBDir.text();
    // "-1" stands for every direction and is written both for the list's first entry and for an
    // empty box. Other texts are stored as they are, to be read as a number on load.
    opt.setValue(iNOMDIR, (dir == "Все" || dir.empty()) ? "-1" : dir);
    opt.setValue(iBIEN_DET_BASE, c.BIEN_DET_BASE.text());
    opt.setValue(iBIEN_ZAG_BASE, c.BIEN_ZAG_BASE.text());
    opt.setValue(iBIEN_DET_MODE, RetOne_or_Zerro(c.BIEN_DET_MODE.checked()));
    opt.setValue(iBIEN_ZAG_MODE, RetOne_or_Zerro(c.BIEN_ZAG_MODE.checked()));
    opt.setValue(iBIEN_DET_CLASS_HKL, std::to_string(c.BIEN_DET_CLASS_HKL.itemIndex()));
    opt.setValue(iBIEN_ZAG_CLASS_HKL, std::to_string(c.BIEN_ZAG_CLASS_HKL.itemIndex()));
    opt.setValue(iBIEN_DET_VALUE, real2(c.BIEN_DET_VALUE.floatValue()));
    opt.setValue(iBIEN_ZAG_VALUE, real2(c.BIEN_ZAG_VALUE.floatValue()));
    opt.setValue(iZCHEME, std::to_string(c.rgZCHEME.itemIndex()));
    opt.setValue(iAUTOGENERBIENBASE, RetOne_or_Zerro(c.cbAutoGenerBienBase.checked()));
    opt.setValue(iBIENBASELIST, std::string(tvl::trimWhitespace(c.edBienBaseList.text())));
    opt.setValue(iBIEN_PATRON_CLASS, std::to_string(c.BIEN_PATRON_CLASS.itemIndex()));
}

void UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(const TOptionsTable& opt, const TRunoutControls& c)
{
    c.CBBIEN.setChecked(val(opt, iPRINBIEN) == "1");
    // A direction that is no integer shows "Все" (every direction), as "-1" does.
    const std::int32_t dir = StrToIntDefTVL(std::string(tvl::trimWhitespace(val(opt, iNOMDIR))), -1);
    // Item 0 of the list is "Все", so direction n sits at n + 1: 3 selects item 4. Directions
    // outside 0 to 9, such as 12, select item 0.
    c.CBDir.setItemIndex(dir < 0 || dir > 9 ? 0 : dir + 1);
    c.BIEN_DET_BASE.setText(val(opt, iBIEN_DET_BASE));
    c.BIEN_ZAG_BASE.setText(val(opt, iBIEN_ZAG_BASE));
    // These two modes are compared as numbers, and text that is no number gives 0, which means
    // off.
    c.BIEN_DET_MODE.setChecked(StrToIntDefTVL(val(opt, iBIEN_DET_MODE), 0) == 1);
    c.BIEN_ZAG_MODE.setChecked(StrToIntDefTVL(val(opt, iBIEN_ZAG_MODE), 0) == 1);
    // Valid class indexes are 0, 1 and 2. Anything outside them goes to the middle one instead of
    // the nearest end: 5 and -1 both give 1.
    const auto hkl = [&](TOptIndex i) {
        const auto k = intOr(opt, i, 1);
        return k < 0 || k > 2 ? 1 : k;
    };
    c.BIEN_DET_CLASS_HKL.setItemIndex(hkl(iBIEN_DET_CLASS_HKL));
    c.BIEN_ZAG_CLASS_HKL.setItemIndex(hkl(iBIEN_ZAG_CLASS_HKL));
    // The last resort, used when neither the value nor the table default is a number, differs
    // between the two: 0.5 here and 1.0 in the next line.
    c.BIEN_DET_VALUE.setFloatValue(realOr(opt, iBIEN_DET_VALUE, 0.5));
    c.BIEN_ZAG_VALUE.setFloatValue(realOr(opt, iBIEN_ZAG_VALUE, 1.0));
    // The sign is dropped and the index limited to the last item: with three items, -2 gives 2 and
    // 7 gives 2 as well. The work is done in 64 bits because the smallest 32-bit integer has no
    // positive counterpart in 32 bits. The inner max keeps the result at 0 for a group without
    // items.
    const auto idx = [&](TOptIndex i, const TUIControl& rg) {
        const std::int64_t k = std::llabs(std::int64_t(intOr(opt, i, 0)));
        return int(std::min<std::int64_t>(k, std::max(rg.itemCount() - 1, 0)));
    };
    c.rgZCHEME.setItemIndex(idx(iZCHEME, c.rgZCHEME));
    c.BIEN_PATRON_CLASS.setItemIndex(idx(iBIEN_PATRON_CLASS, c.BIEN_PATRON_CLASS));
    c.cbAutoGenerBienBase.setChecked(val(opt, iAUTOGENERBIENBASE) == "1");
    c.edBienBaseList.setText(std::string(tvl::trimWhitespace(val(opt, iBIENBASELIST))));
}

void DownLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(TOptionsTable& opt, const TCalcControls& c)
{
    opt.setValue(iLGAUSS, std::to_string(c.SELGAUSS.intValue()));
    opt.setValue(iPOGR, real2(c.FSEPOGR.floatValue()));
    opt.setValue(iZKPR, real2(c.FSEZKPR.floatValue()));
    opt.setValue(iAPROXDOP, RetOne_or_Zerro(c.CBAPROXDOP.checked()));
    opt.setValue(iAPROXNOM, RetOne_or_Zerro(c.CBAPROXNOM.checked()));
    opt.setValue(iNOMFORMATSIZE, std::to_string(c.SeNomFormatSize.intValue()));
    // Two flags share one option text, first the keep flag and then the Zmin flag: "10" means keep
    // on and Zmin off. The order must match the character positions tested on load.
    opt.setValue(iSAVETTR_Z_USE_FLAG,
                 RetOne_or_Zerro(c.cbSAVE_TTR_Z_USE_FLAG.checked()) + RetOne_or_Zerro(c.cbZmin_FLAG.checked()));
}

void UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(const TOptionsTable& opt, const TCalcControls& c)
{
    // When neither the option nor its default is a number, the control's own minimum is used,
    // which keeps the fallback inside the control's range.
    c.SELGAUSS.setIntValue(intOr(opt, iLGAUSS, c.SELGAUSS.intMinimum()));
    c.FSEPOGR.setFloatValue(realOr(opt, iPOGR, c.FSEPOGR.floatMinimum()));
    c.FSEZKPR.setFloatValue(realOr(opt, iZKPR, c.FSEZKPR.floatMinimum()));
    c.CBAPROXDOP.setChecked(val(opt, iAPROXDOP) == "1");
    c.CBAPROXNOM.setChecked(val(opt, iAPROXNOM) == "1");
    c.SeNomFormatSize.setIntValue(intOr(opt, iNOMFORMATSIZE, 2));
    const auto& z = val(opt, iSAVETTR_Z_USE_FLAG);
    // The test for empty text has to come before z[0] is looked at. Empty text leaves the first
    // box unticked.
    const bool keep = !z.empty() && z[0] == '1';
    c.cbSAVE_TTR_Z_USE_FLAG.setChecked(keep);
    // A flag text without its second character keeps the use of the grid's allowance on.
    c.cbZmin_FLAG.setChecked(keep ? (z.size() < 2 || z[1] == '1') : true);
}

namespace {
// Entry i belongs to item i of the print check group. Saving and loading both walk this table, so
// the order of the group's items and the order of the keys must change together.
constexpr std::array<TOptIndex, 7> kPrintKeys = {iPRINDAN,  iPRINCHEM, iPRINEQV,   iPRINCONTR,
                                                 iPRININFO, iPRINWARN, iPRINPARAMS};
}

void DownLoad_opt_PRIN(TOptionsTable& opt, const TUIControl& CG, const TUIControl& seGCcoeff,
                       const TUIControl& WarnLevelArr)
{
    for (std::size_t i = 0; i < kPrintKeys.size(); ++i)
        opt.setValue(kPrintKeys[i], RetOne_or_Zerro(CG.itemChecked(int(i))));
    opt.setValue(iGRCHEMEDECVALUE, std::to_string(seGCcoeff.intValue()));
    // Ticked items are the ones listed, by item number: items 0 and 3 give "0,3", and no ticks
    // give empty text.
    std::string levels;
    for (int i = 0; i < WarnLevelArr.itemCount(); ++i)
        if (WarnLevelArr.itemChecked(i)) levels += (levels.empty() ? "" : ",") + std::to_string(i);
    opt.setValue(iNOTPRINWARNLEVEL, levels);
}

void UpLoad_opt_PRIN(const TOptionsTable& opt, TUIControl& CG, TUIControl& seGCcoeff, TUIControl& WarnLevelArr)
{
    for (std::size_t i = 0; i < kPrintKeys.size(); ++i) CG.setItemChecked(int(i), val(opt, kPrintKeys[i]) == "1");
    seGCcoeff.setIntValue(intOr(opt, iGRCHEMEDECVALUE, 1));
    std::vector<std::int32_t> levels;
    for (const auto& w : words(val(opt, iNOTPRINWARNLEVEL))) {
        // Only the first ten words are used. A word that is no number still takes one of the ten
        // places, but its -1 matches no item.
        if (levels.size() == 10) break;
        levels.push_back(StrToIntDefTVL(w, -1));
    }
    // Every item is set, not just the listed ones, so ticks from an earlier project are removed.
    for (int i = 0; i < WarnLevelArr.itemCount(); ++i)
        WarnLevelArr.setItemChecked(i, std::find(levels.begin(), levels.end(), i) != levels.end());
}

void DownLoad_opt_Sys(TOptionsTable& opt, const TTirvelo* record, std::int32_t WORKMODELMODE)
{
    // The directory is the part of the project path before its last "/": "/work/a/p.tvl" gives
    // "/work/a". Without a record, or with a name that has no slash, it stays empty and "." is
    // stored instead.
    std::string dir;
    if (record) {
        const auto slash = record->TVLxFileName.find_last_of('/');
        if (slash != std::string::npos) dir = record->TVLxFileName.substr(0, slash);
    }
    opt.setValue(iPROJECT_DIR, dir.empty() ? "." : dir);
    // This option and the two after it get fixed values on each call, so whatever the table held
    // for them before is overwritten.
    opt.setValue(iDEBUG_PRN, "0");
    opt.setValue(iTABTKR, "13");
    opt.setValue(iTABTTR, "13");
    opt.setValue(iWORKMODELMODE, std::to_string(WORKMODELMODE));
}

void DownLoad_NVX_opt_System_PLAN(TOptionsTable& opt, const TUIControl& CBPLAN_DIFFPROF,
                                  const TUIControl& CBPLAN_CUTITSTEP)
{
    opt.setValue(iPLAN_DIFFPROF, CBPLAN_DIFFPROF.text());
    opt.setValue(iPLAN_CUTITSTEP, CBPLAN_CUTITSTEP.text());
}

namespace {
// Entry i is the option of contour i, used for both saving and loading. If kContours grows without
// a key being added here, the code still compiles and the new entry silently becomes option number
// 0.
constexpr std::array<TOptIndex, kContours> kContourKeys = {iCONTOUR_SEQ0, iCONTOUR_SEQ1, iCONTOUR_SEQ2, iCONTOUR_SEQ3,
                                                           iCONTOUR_SEQ4};
}

void DownLoad_NVX_opt_CONTOUR(TOptionsTable& opt, const TContourControls& c)
{
    opt.setValue(iCONTOUR_MAKE, RetOne_or_Zerro(c.CBContour_Make.checked()));
    opt.setValue(iCONTOURASLIST, RetOne_or_Zerro(c.CBContourAsList.checked()));
    for (std::size_t i = 0; i < kContours; ++i) {
        // The control pointers may be null, so each one is tested before use; a contour without
        // its edit box contributes empty text.
        std::string s =
            c.EContour_Seqi[i] ? std::string(tvl::trimWhitespace(c.EContour_Seqi[i]->text())) : std::string{};
        // Count and angle are appended as "@count angle", and only when both controls exist: the
        // list "1 2 3" with 4 and 90 becomes "1 2 3@4 90". Unreadable numbers are written as -1
        // for the count and 0 for the angle, so the part is always complete.
        if (c.ECount_Seqi[i] && c.EAngle_Seqi[i])
            s += "@" + std::to_string(StrToIntDefTVL(c.ECount_Seqi[i]->text(), -1)) + " " +
                 std::to_string(StrToIntDefTVL(c.EAngle_Seqi[i]->text(), 0));
        // A contour that is switched off keeps its list behind a leading "*", so the user's text
        // is not lost. A contour without a check box is stored as switched off.
        const bool on = c.CBContour_Seqi[i] && c.CBContour_Seqi[i]->checked();
        opt.setValue(kContourKeys[i], on ? s : "*" + s);
    }
}

// Undoes the format of the saving function. "*5 6@3 45" is split at "@" into "*5 6" and "3 45",
// giving count 3 and angle 45; the star is then cut, so the edit box shows "5 6" and the check box
// is unticked.
void UpLoad_NVX_opt_CONTOUR(const TOptionsTable& opt, const TContourControls& c)
{
    c.CBContour_Make.setChecked(val(opt, iCONTOUR_MAKE) != "0");
    c.CBContourAsList.setChecked(val(opt, iCONTOURASLIST) != "0");
    // While contours are given as a list, the make box cannot be changed by hand.
    if (c.CBContourAsList.checked()) c.CBContour_Make.setEnabled(false);
    for (std::size_t i = 0; i < kContours; ++i) {
        std::string s(tvl::trimWhitespace(val(opt, kContourKeys[i])));
        if (c.ECount_Seqi[i] && c.EAngle_Seqi[i]) {
            const auto at = s.find('@');
            if (at != std::string::npos) {
                const std::string rest = s.substr(at + 1);
                const auto blank = rest.find(' ');
                // Text behind "@" without a blank is taken as the count alone, and the angle then
                // becomes 0.
                const std::string count = blank == std::string::npos ? rest : rest.substr(0, blank);
                const std::string angle = blank == std::string::npos
                                              ? std::string{}
                                              : std::string(tvl::trimWhitespace(rest.substr(blank + 1)));
                c.ECount_Seqi[i]->setText(std::to_string(StrToIntDefTVL(count, 1)));
                c.EAngle_Seqi[i]->setText(std::to_string(StrToIntDefTVL(angle, 0)));
                // Cuts the number part off so that the edit box shows only the surface list. For a
                // contour without count and angle controls this block is skipped and an "@" part
                // stays visible in the text.
                s = s.substr(0, at);
            } else {
                // Without an "@" part only the angle is reset; the count control keeps what it
                // shows.
                c.EAngle_Seqi[i]->setText("0");
            }
        }
        const bool commented = !s.empty() && s[0] == '*';
        if (c.EContour_Seqi[i]) c.EContour_Seqi[i]->setText(commented ? s.substr(1) : s);
        // An empty list counts as switched off even without a star, so "@4 90" loads with its
        // numbers filled in and the box unticked.
        if (c.CBContour_Seqi[i]) c.CBContour_Seqi[i]->setChecked(!commented && !s.empty());
    }
}

void DownLoad_NVX_opt_DIM(TOptionsTable& opt, const TDimControls& c)
{
    opt.setValue(iDIM_MAKE, RetOne_or_Zerro(c.CBDim_Make.checked()));
    opt.setValue(iDIM_MODE, RetOne_or_Zerro(c.CBDim_mode.checked()));
    opt.setValue(iDIM_EXT, RetOne_or_Zerro(c.CBDim_Ext.checked()));
    opt.setValue(iDIM_OVR, RetOne_or_Zerro(c.CBDim_Ovr.checked()));
    // These three are stored as the control's text but loaded as numbers, where unreadable text
    // falls back to the table default and then to the control's minimum.
    opt.setValue(iDIM_TXT, c.SEDim_Txt.text());
    opt.setValue(iDIM_LAY, c.SEDim_Lay.text());
    opt.setValue(iCANVASDECVALUE, c.SECanvasDecValue.text());
}

void UpLoad_NVX_opt_DIM(const TOptionsTable& opt, const TDimControls& c)
{
    c.CBDim_Make.setChecked(val(opt, iDIM_MAKE) == "1");
    c.CBDim_mode.setChecked(val(opt, iDIM_MODE) == "1");
    c.CBDim_Ext.setChecked(val(opt, iDIM_EXT) == "1");
    c.CBDim_Ovr.setChecked(val(opt, iDIM_OVR) == "1");
    c.SEDim_Txt.setFloatValue(realOr(opt, iDIM_TXT, c.SEDim_Txt.floatMinimum()));
    c.SEDim_Lay.setIntValue(intOr(opt, iDIM_LAY, c.SEDim_Lay.intMinimum()));
    c.SECanvasDecValue.setIntValue(intOr(opt, iCANVASDECVALUE, c.SECanvasDecValue.intMinimum()));
}

// The order matters, because the names are written to the option as one comma list in exactly this
// sequence.
const std::array<std::string_view, 12> kStageAliases = {"ZAG", "MO1", "TO1",  "MO2",    "XTO", "MOxto",
                                                        "TO2", "MO3", "COAT", "MOcoat", "MO4", "GALV"};

void DownLoad_NVX_opt_PLAN(TOptionsTable& opt, const TPlanControls& c)
{
    opt.setValue(idimBASES, c.LEdimBASES.text());
    opt.setValue(izagSURFACES, c.EzagSURFACES.text());
    opt.setValue(iPLAN_LEFTSIDE, c.EPLAN_LEFTSIDE.text());
    // The item index runs against the flag: item 0 is "1" and every other index is "0". Loading
    // turns it round the same way.
    opt.setValue(iPLAN_USETTRZAG, c.RGPLAN_USETTRZAG.itemIndex() == 0 ? "1" : "0");
    // This is not a "0"/"1" flag: ticked is "2" and unticked is "1", and loading tests for "2".
    opt.setValue(iaddBASES, c.CBaddBASES.checked() ? "2" : "1");
    opt.setValue(iETPSYSTEMUSE, RetOne_or_Zerro(c.ETPSYSTEMUSE.checked()));
    std::string layout;
    // Only the second column is stored, each value followed by a comma; words() skips the trailing
    // one on load. Values are matched to rows by position alone, so they must be non-empty and
    // free of blanks and commas, or the rows behind them would shift.
    for (const auto& row : c.OperationsLayout.rows()) layout += row.second + ",";
    opt.setValue(iETOPERATIONSLAYOUT, layout);
    std::string alias;
    // Written from the fixed table on every save, independent of the controls; the loading
    // function does not read it.
    for (auto a : kStageAliases) alias += std::string(a) + ",";
    opt.setValue(iETPALIAS, alias);
    opt.setValue(iETPADDZAGTURNING, RetOne_or_Zerro(c.CBaddZagTurning.checked()));
}

void UpLoad_NVX_opt_PLAN(const TOptionsTable& opt, const TPlanControls& c)
{
    c.LEdimBASES.setText(val(opt, idimBASES));
    c.EzagSURFACES.setText(val(opt, izagSURFACES));
    // A stored "0" means no left side and is shown as an empty box.
    c.EPLAN_LEFTSIDE.setText(val(opt, iPLAN_LEFTSIDE) == "0" ? std::string{} : val(opt, iPLAN_LEFTSIDE));
    c.RGPLAN_USETTRZAG.setItemIndex(val(opt, iPLAN_USETTRZAG) == "1" ? 0 : 1);
    c.CBaddBASES.setChecked(val(opt, iaddBASES) == "2");
    c.ETPSYSTEMUSE.setChecked(val(opt, iETPSYSTEMUSE) == "1");
    // An empty option leaves the grid as it is. Otherwise the rows are copied, their second column
    // is overwritten in order and the whole set is put back. With fewer words than rows, the
    // remaining rows keep their text; surplus words are ignored.
    if (!val(opt, iETOPERATIONSLAYOUT).empty()) {
        auto rows = c.OperationsLayout.rows();
        const auto w = words(val(opt, iETOPERATIONSLAYOUT));
        for (std::size_t r = 0; r < rows.size() && r < w.size(); ++r) rows[r].second = w[r];
        c.OperationsLayout.setRows(rows);
    }
    // Tested against "0", so a missing value ticks this box, unlike the flags above that need "1".
    c.CBaddZagTurning.setChecked(val(opt, iETPADDZAGTURNING) != "0");
}

// The first two boxes are accepted but not read: contour and dimension drawing are always stored
// as off, and the loading function unticks both boxes to match.
void DownLoad_NVX_opt_DRAW(TOptionsTable& opt, const TUIControl&, const TUIControl&, const TUIControl& CBPlan_Draw)
{
    opt.setValue(iCONTOUR_DRAW, "0");
    opt.setValue(iDIM_DRAW, "0");
    opt.setValue(iPLAN_DRAW, RetOne_or_Zerro(CBPlan_Draw.checked()));
}

void UpLoad_NVX_opt_DRAW(const TOptionsTable& opt, TUIControl& CBContour_Draw, TUIControl& CBDim_Draw,
                         TUIControl& CBPlan_Draw)
{
    CBContour_Draw.setChecked(false);
    CBDim_Draw.setChecked(false);
    CBPlan_Draw.setChecked(val(opt, iPLAN_DRAW) == "1");
}

void DownLoad_NVX_opt_USEPROJECTDWT(TOptionsTable& opt, const TUIControl& box, const TUIControl& label)
{
    opt.setValue(iUSEPROJECTDWT, RetOne_or_Zerro(box.checked()));
    opt.setValue(iPROJECTDWTFILE, label.text());
}

void UpLoad_NVX_opt_USEPROJECTDWT(const TOptionsTable& opt, TUIControl& box, TUIControl& label)
{
    box.setChecked(val(opt, iUSEPROJECTDWT) == "1");
    label.setText(val(opt, iPROJECTDWTFILE));
}

void DownLoad_NVX_opt_maxCADbackup(TOptionsTable& opt, const TUIControl& se)
{
    opt.setValue(iMAXDWGBACKUP, std::to_string(se.intValue()));
}
void UpLoad_NVX_opt_maxCADbackup(const TOptionsTable& opt, TUIControl& se)
{
    se.setIntValue(intOr(opt, iMAXDWGBACKUP, 0));
}
void DownLoad_OPENSCAD_FN(TOptionsTable& opt, const TUIControl& se)
{
    opt.setValue(iOPENSCAD_FN, std::to_string(se.intValue()));
}
void UpLoad_OPENSCAD_FN(const TOptionsTable& opt, TUIControl& se) { se.setIntValue(intOr(opt, iOPENSCAD_FN, 0)); }

// The font height is stored in any case. The text is stored only when, trimmed, it is neither
// empty nor equal to the table default; otherwise the notes option keeps its content and just its
// print flag goes to "0".
void DownLoad_NVX_opt_NOTES(TOptionsTable& opt, const TUIControl& mNotes, std::int32_t fontHeight,
                            const TUIControl& cbNotes)
{
    opt.setValue(iNOTESFNT, std::to_string(fontHeight));
    const std::string text = mNotes.text();
    const std::string t(tvl::trimWhitespace(text));
    if (!t.empty() && t != dflt(opt, iNOTES)) {
        // Line breaks become the marker "#13" to keep the notes on one line. The pair "\r\n" must
        // be replaced before the single "\r", or its "\n" would stay behind: "a\r\nb" has to give
        // "a#13b".
        opt.setValue(iNOTES, replaceAll(replaceAll(text, "\r\n", "#13"), "\r", "#13"));
        opt.setValue(iPRINNOTES, RetOne_or_Zerro(cbNotes.checked()));
    } else {
        opt.setValue(iPRINNOTES, "0");
    }
}

// Returns the stored font height for the caller to apply, or 0 when the option is no number. Each
// "#13" comes back as "\r\n", also where a single "\r" was saved.
std::int32_t UpLoad_NVX_opt_NOTES(const TOptionsTable& opt, TUIControl& mNotes, TUIControl& cbNotes)
{
    mNotes.setText(replaceAll(val(opt, iNOTES), "#13", "\r\n"));
    cbNotes.setChecked(val(opt, iPRINNOTES) == "1");
    return StrToIntDefTVL(val(opt, iNOTESFNT), 0);
}

void DownLoad_NVX_opt_ZORORA(TOptionsTable& opt, const TUIControl& cbZororaPrint, const TUIControl& fseZororaPrint,
                             const TZororaPort& z)
{
    opt.setValue(iZORORA, z.SaveSemanticToStr ? z.SaveSemanticToStr() : std::string{});
    opt.setValue(iZORORAUPDATEMODE, RetOne_or_Zerro(z.CBautoLinkPlatoNVX.checked()));
    opt.setValue(iZORORASTRETCH, RetOne_or_Zerro(z.CBStretchZORORA.checked()));
    opt.setValue(iZORORAGAPBANDHOR, RetOne_or_Zerro(z.CBTryFindGapBandHorizontalZORORA.checked()));
    opt.setValue(iZORORASCALE, real2(z.FSEkulmanScale.floatValue()));
    const bool prn = cbZororaPrint.checked();
    opt.setValue(iZORORAPRN, prn ? "1" : "0");
    // The dump is made only while printing is on, as the callback is not run otherwise. With
    // printing off, empty text replaces a dump from an earlier save.
    opt.setValue(iZORORAPRNDUMP, prn && z.MakeZororaPrnDump ? z.MakeZororaPrnDump() : std::string{});
    opt.setValue(iZORORAPRNCOEF, real2(fseZororaPrint.floatValue()));
}

// Refreshes just the drawing and its dump and leaves the other options of the group alone. The
// print flag is taken from the option, not from a check box, so it reflects the last full save or
// load.
void DownLoad_NVX_opt_ZORORA_drawing(TOptionsTable& opt, const TZororaPort& z)
{
    opt.setValue(iZORORA, z.SaveSemanticToStr ? z.SaveSemanticToStr() : std::string{});
    const bool prn = val(opt, iZORORAPRN) == "1";
    opt.setValue(iZORORAPRNDUMP, prn && z.MakeZororaPrnDump ? z.MakeZororaPrnDump() : std::string{});
}

void UpLoad_NVX_opt_ZORORA(const TOptionsTable& opt, TUIControl& cbZororaPrint, TUIControl& fseZororaPrint,
                           const TZororaPort& z)
{
    // The drawing is restored first and repainted only after the link, stretch, gap-band and scale
    // controls are set, so the repaint finds their loaded values.
    if (z.RestoreSemanticFromStr) z.RestoreSemanticFromStr(val(opt, iZORORA));
    z.CBautoLinkPlatoNVX.setChecked(RetViaOne_or_Zerro(val(opt, iZORORAUPDATEMODE)));
    z.CBStretchZORORA.setChecked(RetViaOne_or_Zerro(val(opt, iZORORASTRETCH)));
    z.CBTryFindGapBandHorizontalZORORA.setChecked(RetViaOne_or_Zerro(val(opt, iZORORAGAPBANDHOR)));
    // The scale can be edited only while the link box is ticked, so this has to follow the line
    // that sets that box.
    z.FSEkulmanScale.setEnabled(z.CBautoLinkPlatoNVX.checked());
    // Unreadable text gives 1 directly, without looking at the default in the options table; the
    // print coefficient below does the same.
    z.FSEkulmanScale.setFloatValue(StrToFloatDefTVL(val(opt, iZORORASCALE), 1));
    if (z.repaint) z.repaint();
    cbZororaPrint.setChecked(val(opt, iZORORAPRN) == "1");
    fseZororaPrint.setFloatValue(StrToFloatDefTVL(val(opt, iZORORAPRNCOEF), 1));
}

void DownLoad_KTMFrame_GapBandSettings(TOptionsTable& opt, const TGapBandSettings& s)
{
    opt.setValue(iGAPBANDHORYSHIFT, real2(s.gapbandHorizontalYshift));
    opt.setValue(iGAPBANDHORHEIGHT, real2(s.gapbandHorizontalHeight));
    opt.setValue(iGAPBANDVERTXSHIFT, real2(s.gapbandVerticalXshift));
    opt.setValue(iGAPBANDVERTWIDTH, real2(s.gapbandVerticalWidth));
}

void UpLoad_KTMFrame_GapBandSettings(const TOptionsTable& opt, TGapBandSettings& s)
{
    // The options are read as double and narrowed to float for the settings. If neither the value
    // nor its default is a number, the setting becomes 0.
    s.gapbandHorizontalYshift = float(realOr(opt, iGAPBANDHORYSHIFT, 0));
    s.gapbandHorizontalHeight = float(realOr(opt, iGAPBANDHORHEIGHT, 0));
    s.gapbandVerticalXshift = float(realOr(opt, iGAPBANDVERTXSHIFT, 0));
    s.gapbandVerticalWidth = float(realOr(opt, iGAPBANDVERTWIDTH, 0));
}

void DownLoad_PageAndPicturesLayOutSettings(TOptionsTable& opt, const std::string& layout)
{
    opt.setValue(iPAGEANDPICTURESLAYOUT, layout);
}
std::string UpLoad_PageAndPicturesLayOutSettings(const TOptionsTable& opt) { return val(opt, iPAGEANDPICTURESLAYOUT); }

// Colours and sizes are parsed from their texts by the colour state itself and then made current.
// Both drawing modes are on unless the option says "0", so an empty option leaves them on.
void UpLoad_KTM_CONFIG(const TOptionsTable& opt, TKtmColorState& colors)
{
    colors.SetCurrentKTMcolorSet(colors.SetStringToColorSet(val(opt, iKTMENTITYCOLOR)));
    colors.SetCurrentKTMentitySizeDef(colors.SetStringToEntitySizeDef(val(opt, iKTMENTITYSIZE)));
    colors.DrawDETAILlinesMode = RetViaOne_or_Zerro(val(opt, iKTMDRAWDETAILLINES));
    colors.DrawTMARdiamDimsMode = RetViaOne_or_Zerro(val(opt, iKTMDRAWTMARDIAMDIMSMODE));
}

namespace {
// Joins with commas and no blanks: 1, 5, 12 gives "1,5,12", and an empty list gives empty text.
// Both root functions below use it, so the option has one format.
std::string joined(const std::vector<std::int32_t>& v)
{
    std::string s;
    for (auto n : v) s += (s.empty() ? "" : ",") + std::to_string(n);
    return s;
}
}  // namespace

// Replaces the stored list unconditionally; an empty list of roots clears the option.
void DownLoad_GENERIC_ROOTS(TOptionsTable& opt, const std::vector<std::int32_t>& roots)
{
    opt.setValue(iGENERIC_ROOTS, joined(roots));
}

// Writes to the options despite the direction its prefix suggests, and only fills a gap: a list
// already stored wins over the model's roots, and a model without roots changes nothing.
void UpLoad_GENERIC_ROOTS(TOptionsTable& opt, const std::vector<std::int32_t>& modelRoots)
{
    if (val(opt, iGENERIC_ROOTS).empty() && !modelRoots.empty()) opt.setValue(iGENERIC_ROOTS, joined(modelRoots));
}

// The two modes are stored as plain numbers without a range check, so the caller must pass valid
// ones.
void DownLoadOnly_CADexportANDfileMODE(TOptionsTable& opt, std::int32_t CADexpMode, std::int32_t CADflMode)
{
    opt.setValue(iCADEXPORTMODE, std::to_string(CADexpMode));
    opt.setValue(iCADFILEMODE, std::to_string(CADflMode));
}

// Only the error flag comes from a control; the two texts are stored exactly as the caller built
// them.
void DownLoadOnly_CALCMODESELECT_PARAMS(TOptionsTable& opt, const TUIControl& cbErrorOff,
                                        const std::string& sCALCMODEOPERS, const std::string& sCALCMODEINFO)
{
    opt.setValue(iERROROFF, cbErrorOff.checked() ? "1" : "0");
    opt.setValue(iCALCMODEOPERS, sCALCMODEOPERS);
    opt.setValue(iCALCMODEINFO, sCALCMODEINFO);
}

void DownLoadOnly_MAXOPTIM(TOptionsTable& opt, std::int32_t v) { opt.setValue(imaxOPTIM_VARIANTS, std::to_string(v)); }
void DownLoadOnly_USEGRIDZMINVALUE(TOptionsTable& opt, bool on)
{
    opt.setValue(iUSEGRIDZMINVALUE, RetOne_or_Zerro(on));
}

}  // namespace tvl
