// cadlink/tvl_ettemplate_editor.h: the logic of the stage-template editor: opening on the project's
// template and the library list, choosing a library template, storing into the project, writing
// into the library, the built-in template, and the check of an edited cell.
#pragma once

#include "cadlink/tvl_ettemplate.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl::cad {

constexpr int kSelectNoName = -9999, kSelectBadGrid = -9997, kSelectMissing = -9998;

struct TETTemplateEditorPorts {
    std::function<std::string(const std::string& key)> getOption;
    std::function<void(const std::string& key, const std::string& value)> setOption;
    std::function<void(const std::string& text)> warn;     ///< caption "A'TIRVELO (этапы обработки)"
    std::function<bool(const std::string& text)> confirm;  ///< Yes/No question
};

class TETTemplateEditor {
public:
    TETTemplateEditor(TETPLibrary& library, TETTtable& table, TETTemplateEditorPorts ports);

    TETPGrid GETP;
    std::string sETPTABLE, sETPTABLENAME;
    std::string lblETPTABLENAME;  ///< caption of the name label
    std::vector<std::string> cmbETPLIBRARY;
    int comboIndex = -1;
    std::string comboText;
    std::string ETPlistInfoNameOnComboBox;

    void FormShow();
    bool LoadETPfromTVLxProjectFile();
    int select_ETPTABLE(bool loadFromGETP);
    void cmbETPLIBRARYSelect(int index);
    /// True when the editor is to close.
    bool btSaveToSystemClick();
    bool btStoreToProjectClick();
    void btLoadDefaultETPClick();
    /// The end of a cell edit: stores the text and sets or clears the cell's mark.
    void EditCell(int row, int col, const std::string& text);

private:
    void warn(const std::string& t) const
    {
        if (m_ports.warn) m_ports.warn(t);
    }
    TETPLibrary& m_library;
    TETTtable& m_table;
    TETTemplateEditorPorts m_ports;
};

}  // namespace tvl::cad
