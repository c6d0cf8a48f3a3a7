// mainwin/tvl_grid_columns.cpp: the titles and widths of the main window's table grids.
#include "mainwin/tvl_grid_columns.h"

namespace tvl {

// Supplies the column titles and design widths of the four table grids from tables built once, on
// the first call, and kept until the program ends, so the returned reference stays valid. Three
// tables are written out and the stages table is assembled from a list of stage names. The
// position of an entry is the column number in the grid, so an entry added, dropped or moved here
// must be matched in `kGridColCounts` and wherever columns are addressed by number.
const std::vector<TGridColumnDef>& gridColumns(int gridIndex)
{
    // 15 entries; columns 10 to 14 have width 0 or 2 and stay out of sight, yet they still hold
    // cells and count in the numbering.
    static const std::vector<TGridColumnDef> surf{{"", 38},       {"Номер", 50},   {"Тип", 35},  {"Направ ление", 98},
                                                  {"Группа", 58}, {"Скры ты", 58}, {"X1", 40},   {"Y1", 38},
                                                  {"X2", 35},     {"Y2", 38},      {"Вид", 2},   {"Модиф.", 0},
                                                  {"Пар1", 2},    {"Пар2", 0},     {"CAD-id", 0}};
    static const std::vector<TGridColumnDef> tkr{{"", 35},
                                                 {"Начало размера", 58},
                                                 {"Конец размера", 58},
                                                 {"Тип поверхн.", 45},
                                                 {"Направ ление", 52},
                                                 {"Номинальное значение", 98},
                                                 {"Верхнее отклонение", 62},
                                                 {"Нижнее отклонение", 62},
                                                 {"Метрика размера", 62},
                                                 {"Тэг", 48},
                                                 {"Файл CAD-системы", 2},
                                                 {"Tx", 0},
                                                 {"Ty", 2},
                                                 {"CAD-id", 0}};
    // 18 entries; besides the last four, column 6 ("DIR") in the middle is hidden, so visible
    // position and column number differ from there on.
    static const std::vector<TGridColumnDef> ttr{{"", 35},
                                                 {"Номер операц.", 58},
                                                 {"Технол. база", 62},
                                                 {"Допуск располож.", 62},
                                                 {"Начало р-ра", 58},
                                                 {"Конец р-ра", 48},
                                                 {"DIR", 0},
                                                 {"Номинальное значение", 98},
                                                 {"Верхнее откл.", 62},
                                                 {"Нижнее откл.", 58},
                                                 {"Квал итет", 38},
                                                 {"Минимал. припуск", 68},
                                                 {"Метрика размера", 65},
                                                 {"Тэг", 42},
                                                 {"Файл CAD-системы", 0},
                                                 {"Tx", 0},
                                                 {"Ty", 0},
                                                 {"CAD-id", 0}};
    static const std::vector<TGridColumnDef> pln = [] {
        std::vector<TGridColumnDef> v{{"", 35}, {"Пов сти", 50}};
        static const char* stages[] = {"Заг IT", "МО1 IT", "ТО1 IT", "МО2 IT", "ХТО IT", "МХТ IT", "ТО2 IT",
                                       "МО3 IT", "ПОК IT", "МПО IT", "МО4 IT", "ГАЛ IT", "Фин IT"};
        // Stage s, counted from 0, takes columns 2 + 2s (IT) and 3 + 2s (Zmin): "ТО1 IT" is s = 2,
        // columns 6 and 7. With 13 stages the total is 2 + 26 + 2 = 30. A change of the list
        // shifts the numbers in `kHiddenPlnColumns`.
        for (const char* s : stages) {
            v.push_back({s, 45});
            v.push_back({"Zmin", 45});
        }
        v.push_back({"Дет IT", 45});
        v.push_back({"Пов сти", 50});
        return v;
    }();
    switch (gridIndex) {
    case 0: return surf;
    case 1: return tkr;
    case 2: return ttr;
    default: return pln;
    }
}

}  // namespace tvl
