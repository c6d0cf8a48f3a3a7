// mainwin/tvl_help.h: the headings of the main sections of the program's help text. Help pages are
// opened by their context numbers; the table only names the sections.
#pragma once

#include <array>
#include <string_view>

namespace tvl {

inline constexpr std::array<std::string_view, 6> HelpSearchArr{
    "<Пример полного цикла работы комплекса программ A'TIRVELO>",
    "<Особенности задания химико-термической обработки и покрытий>",
    "<Особые случаи кодирования данных>",
    "<Пример задания контуров>",
    "<Список функциональных клавиш A'TIRVELO>",
    "<Формирование графической модели облика детали на основе \"Duvavora\">"};

}  // namespace tvl
