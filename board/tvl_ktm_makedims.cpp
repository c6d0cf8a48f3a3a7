// board/tvl_ktm_makedims.cpp: the make-dimensions dialog's rules and its window.
#include "board/tvl_ktm_makedims.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

// --- rules --------------------------------------------------------------------------------------
void TMakeDimsLogic::ClearNewDimsArray(const std::string& operID)
{
    // The counter starts at -1 because bbMakeDimClick raises it before use, so the first dimension
    // gets index 0. The list of chosen dimensions is emptied by SetSurfsForMakeDims, not here, so
    // a fresh start takes both calls.
    _unic_Dim_index = -1;
    NewDimsValues.clear();
    CurrOperID = operID;
}

void TMakeDimsLogic::SetSurfsForMakeDims(const std::vector<std::string>& list, const std::vector<int>& dirs)
{
    SurfDirs = dirs;
    // surfs, SurfDirs and krEnabled share one index and must stay the same length. Missing
    // directions become -1 and extra ones are cut: three surfaces with directions {1, 2} give {1,
    // 2, -1}. Surfaces filled up with -1 count as having the same direction as each other.
    SurfDirs.resize(list.size(), -1);
    surfs = list;
    cgSelectedDims.clear();
    krEnabled.assign(list.size(), true);
    // The first two surfaces are preselected as start and end. An index of -1 means there is
    // nothing to select, and bbMakeDimClick then returns without a message.
    nrIndex = list.empty() ? -1 : 0;
    krIndex = list.size() > 1 ? 1 : -1;
}

void TMakeDimsLogic::SetOper_Zmin_IT(const std::string& soperZmin, const std::string& soperIT)
{
    // Only empty fields are filled, so a value already entered or set by an earlier call is kept.
    if (edOperZmin.empty()) edOperZmin = soperZmin;
    if (edOperIT.empty()) edOperIT = soperIT;
}

// A surface may end the dimension when it shares the direction of the start surface and is not
// that surface itself. With directions {0, 1, 0} and start 0 only surface 2 stays enabled. krIndex
// does not change here, so bbMakeDimClick tests the chosen pair again.
void TMakeDimsLogic::ChangeSurfRGstatus(int surfInd)
{
    if (surfInd < 0 || surfInd >= int(surfs.size())) return;
    for (std::size_t i = 0; i < surfs.size(); ++i)
        krEnabled[i] = int(i) != surfInd && SurfDirs[i] == SurfDirs[std::size_t(surfInd)];
}

void TMakeDimsLogic::clickSurfNR(int i)
{
    if (i < 0 || i >= int(surfs.size())) return;
    nrIndex = i;
    lbSurfNR = surfs[std::size_t(i)];
    ChangeSurfRGstatus(i);
}

void TMakeDimsLogic::clickSurfKR(int i)
{
    if (i < 0 || i >= int(surfs.size()) || !krEnabled[std::size_t(i)]) return;
    krIndex = i;
    lbSurfKR = surfs[std::size_t(i)];
}

// Turns the selected pair into a new entry in both cgSelectedDims and NewDimsValues. The pair is
// checked before either list grows, so a refused pair leaves both as they were.
bool TMakeDimsLogic::bbMakeDimClick()
{
    if (nrIndex < 0 || krIndex < 0) return false;
    const std::string sNR = surfs[std::size_t(nrIndex)], sKR = surfs[std::size_t(krIndex)];
    // Returns false even when no message handler is set, so a check can report and leave in one
    // statement.
    auto err = [&](const std::string& t) {
        if (errorMessage) errorMessage(t);
        return false;
    };
    if (SurfDirs[std::size_t(nrIndex)] != SurfDirs[std::size_t(krIndex)])
        return err("Поверхности конца и начала размера имеют разные направления.");
    if (nrIndex == krIndex) return err("Поверхности конца и начала размера совпадают.");
    TDimEditValues v;
    v.dimType = -1;
    if (askDimParams && editDimension) {
        TDimEditValues in{-1, "*", sNR, sKR, "*", "", "", edOperZmin, edOperIT, "?"};
        v = editDimension(in);
        // The counter has not been raised yet, so this is the index the new dimension is about to
        // get: "0" for the first one.
        if (v.sSeqNO.empty()) v.sSeqNO = std::to_string(_unic_Dim_index + 1);
    } else {
        v = TDimEditValues{-1, "*", sNR, sKR, "?", "", "", edOperZmin, edOperIT, "?"};
    }
    cgSelectedDims.push_back({sNR + "-" + sKR, true});
    // Raising the counter before the resize keeps each entry's index equal to its position: -1
    // becomes 0 and the array grows to one element. The slot must exist before
    // SetOneDimValuesToArray is called, since that refuses an index outside the array.
    ++_unic_Dim_index;
    NewDimsValues.resize(std::size_t(_unic_Dim_index + 1));
    auto& e = NewDimsValues.back();
    // Links the values to their line in cgSelectedDims, where the check mark is kept.
    e.cgItemIndex = int(cgSelectedDims.size()) - 1;
    e.dimUnicIndex = _unic_Dim_index;
    e.OneDimValue.assign(_Dim_Param_List_Size_, TKtmColValue{});
    if (!SetOneDimValuesToArray(_unic_Dim_index, v)) return err("ERROR DIM ind in SetOneDim");
    return true;
}

bool TMakeDimsLogic::SetOneDimValuesToArray(int ind, const TDimEditValues& v)
{
    if (ind < 0 || ind >= int(NewDimsValues.size())) return false;
    const bool detail = CurrOperID == DETAILname;
    const std::string prefix = Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(Get_DimTypeCode_Via_First_Char(v.sDimID));
    const std::string nom = prefix + v.sNOM;
    auto& e = NewDimsValues[std::size_t(ind)];
    // Starting from a full row of blank columns makes the indexed writes below valid and drops
    // whatever an earlier call left in the row.
    e.OneDimValue.assign(_Dim_Param_List_Size_, TKtmColValue{});
    e.OneDimValue[_OPER] = {iTTR_NOP, CurrOperID};
    e.OneDimValue[_NR] = {iTTR_TH, v.sNR};
    e.OneDimValue[_KR] = {iTTR_TK, v.sKR};
    // Outside the part drawing the nominal carries its dimension ID in front. With ID "A", nominal
    // "25" and an empty prefix the column holds "A=25", or just "25" for DETAILname.
    // GetOneDimValuesFromArray takes the two apart again.
    e.OneDimValue[_Nom] = {iTTR_NOM, detail ? nom : v.sDimID + "=" + nom};
    e.OneDimValue[_BO] = {iTTR_BO, v.sBO};
    e.OneDimValue[_HO] = {iTTR_HO, v.sHO};
    e.OneDimValue[_Zmin] = {iTTR_Zmin, v.sZmin};
    e.OneDimValue[_IT] = {iTTR_IT, v.sIT};
    // The columns hold strings, so the type is stored as decimal text and converted back on
    // reading, with 0 for text that is not a number.
    e.OneDimValue[_TYPE] = {-10000, std::to_string(v.dimType)};
    e.DimSeqNo = v.sSeqNO;
    return true;
}

bool TMakeDimsLogic::GetOneDimValuesFromArray(int ind, TDimEditValues& out) const
{
    if (ind < 0 || ind >= int(NewDimsValues.size())) return false;
    const auto& e = NewDimsValues[std::size_t(ind)];
    // A slot that was added but not yet filled has no columns to read. On either refusal `out` is
    // left untouched.
    if (e.OneDimValue.size() < std::size_t(_Dim_Param_List_Size_)) return false;
    out.sNR = e.OneDimValue[_NR].value;
    out.sKR = e.OneDimValue[_KR].value;
    out.sBO = e.OneDimValue[_BO].value;
    out.sHO = e.OneDimValue[_HO].value;
    out.sZmin = e.OneDimValue[_Zmin].value;
    out.sIT = e.OneDimValue[_IT].value;
    out.sDimID = Delete_DimVal_From_Nom(e.OneDimValue[_Nom].value);
    out.sNOM = Delete_DimID_From_Nom(e.OneDimValue[_Nom].value);
    out.dimType = StrToIntDefTVL(e.OneDimValue[_TYPE].value, 0);
    out.sSeqNO = e.DimSeqNo;
    return true;
}

// --- window -------------------------------------------------------------------------------------
Ttvl_KTMMakeDimsForm::Ttvl_KTMMakeDimsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Модуль простановки размеров"));
    auto* top = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    m_ui.rgSurfNR = new QGroupBox(QStringLiteral("Поверхность начала размера"), this);
    m_ui.rgSurfKR = new QGroupBox(QStringLiteral("Обрабатываемая поверхность"), this);
    // A layout built with the group box as parent becomes that box's layout; refresh relies on it
    // being a QGridLayout when it casts.
    new QGridLayout(m_ui.rgSurfNR);
    new QGridLayout(m_ui.rgSurfKR);
    m_ui.nrButtons = new QButtonGroup(this);
    m_ui.krButtons = new QButtonGroup(this);
    groups->addWidget(m_ui.rgSurfNR);
    groups->addWidget(m_ui.rgSurfKR);
    top->addLayout(groups);
    auto* labels = new QHBoxLayout;
    m_ui.lbSurfNR = new QLabel(QStringLiteral("0"), this);
    m_ui.lbSurfKR = new QLabel(QStringLiteral("0"), this);
    for (QLabel* l : {m_ui.lbSurfNR, m_ui.lbSurfKR}) {
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: aqua;"));
        labels->addWidget(l);
    }
    auto* bbMakeDim = new QPushButton(QStringLiteral("Проставить размер"), this);
    bbMakeDim->setToolTip(QStringLiteral("Создать размер между выбранными поверхностями"));
    labels->addWidget(bbMakeDim);
    top->addLayout(labels);
    m_ui.cbAskDimParams = new QCheckBox(QStringLiteral("Запрашивать параметры размера"), this);
    top->addWidget(m_ui.cbAskDimParams);
    auto* box = new QGroupBox(QStringLiteral("Размеры, выбранные для простановки"), this);
    box->setToolTip(QStringLiteral("Для удаления размера снимите галочку выбора"));
    auto* boxLayout = new QVBoxLayout(box);
    m_ui.cgSelectedDims = new QListWidget(box);
    m_ui.cgSelectedDims->setFlow(QListView::LeftToRight);
    m_ui.cgSelectedDims->setWrapping(true);
    boxLayout->addWidget(m_ui.cgSelectedDims);
    top->addWidget(box);
    auto* edits = new QGridLayout;
    m_ui.edOperZmin = new QLineEdit(this);
    m_ui.edOperIT = new QLineEdit(this);
    edits->addWidget(new QLabel(QStringLiteral("Операционный припуск"), this), 0, 0);
    edits->addWidget(m_ui.edOperZmin, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("Экономический квалитет"), this), 1, 0);
    edits->addWidget(m_ui.edOperIT, 1, 1);
    top->addLayout(edits);
    auto* bbSaveToKTM = new QPushButton(QStringLiteral("&Перенести на эскиз   "), this);
    bbSaveToKTM->setToolTip(QStringLiteral("Перенести выбранные для простановки размеры на эскиз"));
    bbSaveToKTM->setDefault(true);
    top->addWidget(bbSaveToKTM);

    // idClicked comes from clicks and not from setChecked, so refresh can set the buttons without
    // calling this handler again.
    connect(m_ui.nrButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_logic.clickSurfNR(id);
        refresh();
    });
    connect(m_ui.krButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_logic.clickSurfKR(id);
        refresh();
    });
    connect(bbMakeDim, &QPushButton::clicked, this, [this] {
        // bbMakeDimClick reads the allowance, the grade and the ask option from the logic, so the
        // controls must be copied there first.
        syncFromControls();
        m_logic.bbMakeDimClick();
        refresh();
    });
    // Clearing a check mark only flags the entry. It stays in the list, so the cgItemIndex values
    // of the other dimensions remain valid.
    connect(m_ui.cgSelectedDims, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_ui.cgSelectedDims->row(item);
        if (row >= 0 && row < int(m_logic.cgSelectedDims.size()))
            m_logic.cgSelectedDims[std::size_t(row)].checked = item->checkState() == Qt::Checked;
    });
    connect(bbSaveToKTM, &QPushButton::clicked, this, [this] {
        syncFromControls();
        done(QDialog::Accepted);
    });
}

void Ttvl_KTMMakeDimsForm::syncFromControls()
{
    m_logic.askDimParams = m_ui.cbAskDimParams->isChecked();
    m_logic.edOperZmin = m_ui.edOperZmin->text().toStdString();
    m_logic.edOperIT = m_ui.edOperIT->text().toStdString();
}

void Ttvl_KTMMakeDimsForm::refresh()
{
    auto fill = [this](QGroupBox* g, QButtonGroup* b, bool kr) {
        auto* grid = static_cast<QGridLayout*>(g->layout());
        const auto old = b->buttons();
        // The buttons are rebuilt only when their number differs, so a refresh started by a
        // button's own click does not delete that button.
        if (old.size() != int(m_logic.surfs.size())) {
            for (auto* w : old) {
                b->removeButton(w);
                delete w;
            }
            // Four columns, filled column by column.
            const int rows = std::max(1, int((m_logic.surfs.size() + 3) / 4));
            for (int i = 0; i < int(m_logic.surfs.size()); ++i) {
                auto* r = new QRadioButton(QString::fromStdString(m_logic.surfs[std::size_t(i)]), g);
                // The button's id is the surface index, which the click handlers pass straight to
                // the logic.
                b->addButton(r, i);
                // Ten surfaces give 3 rows, and surface 7 goes to row 1, column 2. Five give 2
                // rows and fill only three columns.
                grid->addWidget(r, i % rows, i / rows);
            }
        }
        for (int i = 0; i < int(m_logic.surfs.size()); ++i) {
            auto* r = b->button(i);
            r->setEnabled(!kr || m_logic.krEnabled[std::size_t(i)]);
            // The groups are exclusive: checking the button at the current index switches the
            // previous one off, whichever of them the loop reaches first.
            r->setChecked(i == (kr ? m_logic.krIndex : m_logic.nrIndex));
        }
    };
    fill(m_ui.rgSurfNR, m_ui.nrButtons, false);
    fill(m_ui.rgSurfKR, m_ui.krButtons, true);
    m_ui.lbSurfNR->setText(QString::fromStdString(m_logic.lbSurfNR));
    m_ui.lbSurfKR->setText(QString::fromStdString(m_logic.lbSurfKR));
    m_ui.edOperZmin->setText(QString::fromStdString(m_logic.edOperZmin));
    m_ui.edOperIT->setText(QString::fromStdString(m_logic.edOperIT));
    // Without the blocker, setFlags on a new item would emit itemChanged while the item is still
    // unchecked. The handler would write that into the entry being read, and every check mark
    // would be lost on refresh.
    const QSignalBlocker block(m_ui.cgSelectedDims);
    m_ui.cgSelectedDims->clear();
    for (const auto& e : m_logic.cgSelectedDims) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), m_ui.cgSelectedDims);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace tvl
