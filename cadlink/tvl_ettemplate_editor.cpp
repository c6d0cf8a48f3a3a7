// cadlink/tvl_ettemplate_editor.cpp: stage-template editor logic.
#include "cadlink/tvl_ettemplate_editor.h"

namespace tvl::cad {

namespace {
// Moves a stage template between three forms: the stored string sETPTABLE, the editable grid GETP
// and the decoded table behind m_table. Opening fills all three from the project options reached
// through the ports. Picking a library entry changes the string, the grid and the name caption but
// not m_table; storing to the project is the step that writes the options and refreshes m_table.
// Both the library pick and the library save go through select_ETPTABLE first, which leaves the
// text and name in sETPTABLE and sETPTABLENAME.
const std::string kBadGrid =
    "Таблица шаблонов параметров этапов обработки не корректна!\rИсправьте значения в "
    "ячейках, выделенные желтым.";
const std::string kDamaged =
    "Шаблон параметров этапов обработки поврежден!\rШаблон будет заменен на встроенный системный.";
const std::string kAccess =
    "Ошибка обработки служебного файла системы. Проверьте права доступа\rили выполните запуск "
    "системы «A'TIRVELO-Норлит ВХ» с правами Администратора\rФайл:";
}  // namespace

// The library and the table are held by reference, so both must outlive the editor.
TETTemplateEditor::TETTemplateEditor(TETPLibrary& library, TETTtable& table, TETTemplateEditorPorts ports)
    : m_library(library), m_table(table), m_ports(std::move(ports))
{
}

bool TETTemplateEditor::LoadETPfromTVLxProjectFile()
{
    auto opt = [&](const char* k) { return m_ports.getOption ? m_ports.getOption(k) : std::string(); };
    sETPTABLE = opt("ETPTABLE");
    if (sETPTABLE.empty()) sETPTABLE = _default_ETT_template;
    sETPTABLENAME = opt("ETPTABLENAME");
    if (sETPTABLENAME.empty()) sETPTABLENAME = "DEFAULT";
    bool ok = RestoreGETPfromString(sETPTABLE, GETP);
    // A damaged string gives false, yet the editor stays usable: the grid is emptied and refilled
    // from the built-in template, while sETPTABLE keeps the damaged text.
    if (!ok) {
        GETP = {};
        RestoreGETPfromString(_default_ETT_template, GETP);
    }
    // The loader may write the default into its argument, so it gets a copy.
    std::string s = sETPTABLE;
    LoadETTtablefromETPString(s, m_table);
    lblETPTABLENAME = sETPTABLENAME;
    return ok;
}

void TETTemplateEditor::FormShow()
{
    if (!LoadETPfromTVLxProjectFile()) warn(kDamaged);
    std::string err;
    if (!m_library.LoadNames(cmbETPLIBRARY, &err)) {
        if (!err.empty()) warn(err);
        warn(
            "Файл библиотеки шаблонов параметров этапов обработки не найден или поврежден!\rБудет загружен "
            "встроенный системный шаблон для продолжения работы.");
    }
    // With no index and two equal empty texts, select_ETPTABLE falls back to the caption's name
    // until the user types or picks one.
    ETPlistInfoNameOnComboBox.clear();
    comboText.clear();
    comboIndex = -1;
}

int TETTemplateEditor::select_ETPTABLE(bool loadFromGETP)
{
    sETPTABLE.clear();
    int result = comboIndex;
    // No list entry is picked, so the text comes from the grid and a typed name returns -1.
    if (comboIndex < 0) {
        sETPTABLENAME = comboText;
        if (comboText == ETPlistInfoNameOnComboBox) {
            result = kSelectNoName;
            sETPTABLENAME = lblETPTABLENAME;
        }
        sETPTABLE = SaveGETPtoString(GETP);
        if (sETPTABLE.empty()) {
            warn(kBadGrid);
            return kSelectBadGrid;
        }
        return result;
    }
    sETPTABLENAME = cmbETPLIBRARY[std::size_t(comboIndex)];
    sETPTABLE = loadFromGETP ? SaveGETPtoString(GETP) : m_library.ReadTemplate(sETPTABLENAME);
    if (sETPTABLE.empty()) {
        warn(kDamaged);
        sETPTABLE = _default_ETT_template;
        return kSelectMissing;
    }
    return result;
}

void TETTemplateEditor::cmbETPLIBRARYSelect(int index)
{
    comboIndex = index;
    // Any negative result, including a missing library entry, leaves the grid and the caption as
    // they were.
    if (select_ETPTABLE(false) < 0) return;
    TETPGrid g;
    RestoreGETPfromString(sETPTABLE, g);
    GETP = g;
    lblETPTABLENAME = sETPTABLENAME;
}

bool TETTemplateEditor::btSaveToSystemClick()
{
    if (select_ETPTABLE(true) == kSelectBadGrid) return false;
    if (m_ports.confirm &&
        !m_ports.confirm("Выполнить запись текущей таблицы параметров шаблона в системную билиотеку?\rШаблон будет "
                         "записан под именем: " +
                         sETPTABLENAME + "\r" + m_library.fileName()))
        return false;
    if (!m_library.WriteTemplate(sETPTABLENAME, sETPTABLE)) {
        warn(kAccess + m_library.fileName());
        return false;
    }
    return true;
}

bool TETTemplateEditor::btStoreToProjectClick()
{
    // Built in a local first, so a bad grid leaves the current string and the options untouched.
    std::string s = SaveGETPtoString(GETP);
    if (s.empty()) {
        warn(kBadGrid);
        return false;
    }
    sETPTABLE = s;
    sETPTABLENAME = lblETPTABLENAME;
    if (m_ports.setOption) {
        m_ports.setOption("ETPTABLE", sETPTABLE);
        m_ports.setOption("ETPTABLENAME", sETPTABLENAME);
    }
    LoadETTtablefromETPString(s, m_table);
    return true;
}

void TETTemplateEditor::btLoadDefaultETPClick()
{
    if (m_ports.confirm && !m_ports.confirm("Загрузить встроенный системный шаблон в таблицу параметров?\rТекущее "
                                            "содержимое таблицы будет сброшено."))
        return;
    // Only the grid changes here; the project and m_table keep the old template until it is
    // stored.
    GETP = {};
    RestoreGETPfromString(_default_ETT_template, GETP);
}

void TETTemplateEditor::EditCell(int row, int col, const std::string& text)
{
    if (row < kETTfirstRow || row > kETTlastRow || col < 1 || col > kETTfields) return;
    GETP.cells[std::size_t(row)][std::size_t(col)] = text;
    // A failing text is still stored and merely marked, for example "18" as a grade, where 17 is
    // the highest.
    GETP.marks[std::size_t(row)][std::size_t(col)] = CheckETPCell(col, text) ? 0 : 1;
}

}  // namespace tvl::cad
