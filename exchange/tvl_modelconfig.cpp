// exchange/tvl_modelconfig.cpp: the model-configuration locks.
#include "exchange/tvl_modelconfig.h"

#include "model/tvl_const.h"

namespace tvl {

// The position of a name here is the lock's number everywhere: in the captions, in m_checked and
// in _NOT_USED_MODEL_LOCKS_IND_. A name moved or inserted here must be moved in those tables too.
const std::array<std::string_view, kModelLocks> ModelLockNames{"LOCK_SL", "LOCK_RL", "LOCK_DS", "LOCK_SC",
                                                               "LOCK_WD", "LOCK_WS", "LOCK_SP", "LOCK_MS",
                                                               "LOCK_DG", "LOCK_XY", "LOCK_EX", "LOCK_EG"};
const std::array<std::string_view, kModelLocks> ModelLockCaptions{
    " 1) список поверхностей (КОНТУР/перечень), заданный в CAD-системе",
    " 2) список корней, установленный в CAD-системе",
    " 2) коррекция простановки размеров (перестановка начала-конца размера)",
    " 3) проверка лишних поверхностей, не участвующих в размерном каркасе",
    " 5) показ предупреждений при проверке и коррекции простановки размеров",
    " 4) показ предупреждений при наличии дубликатов поверхностей",
    " 7) показ параметров настройки интеграции после загрузки или обновления модели",
    " 8) запись в протокол загрузки модели информации о ее структуре ",
    " 9) проверка связаности размерной структуры/графа до расчета",
    " 5) использование координат из таблицы \"Поверхности\" вместо автогенерации контуров",
    " 6) отрисовка продолжений проекций торцевых поверхностей (экстентов) до оси на Dariz AZO",
    " 7) отрисовка элементов расширенной геометрии описания поверхностей"};
const std::array<std::string_view, 5> _NOT_USED_MODEL_LOCKS_NAME_{"LOCK_RL", "LOCK_WD", "LOCK_SP", "LOCK_MS",
                                                                  "LOCK_DG"};
// Positions of the five names above within ModelLockNames, for example LOCK_WD at 4. Both lists
// must change together, since the names force a lock on while the positions disable its item.
const std::array<int, 5> _NOT_USED_MODEL_LOCKS_IND_{1, 4, 6, 7, 8};
// Stands in for an empty option text. LOCK_RL and LOCK_DG are not in it, but a reload adds them,
// so LOCK_DS is the one lock that stays off by default.
const std::string_view MODELOPT_DEFAULT = "LOCK_SL,LOCK_SC,LOCK_WD,LOCK_WS,LOCK_SP,LOCK_MS,LOCK_XY,LOCK_EX,LOCK_EG";
const std::string_view ModelConfigCaption = "Панель настройки модели интеграции размерного каркаса";
const std::string_view ModelConfigGroupCaption =
    "ЗАПРЕТИТЬ действия или ПЕРЕЗАПИСЬ полей при обновлении модели интеграции";
const std::string_view ModelConfigHelpText =
    "Панель задает, как программа толкует модель интеграции, выгруженную модулем интеграции CAD-системы.\r\n"
    "Установлены следующие ЗАПРЕТЫ\r\n"
    "1) перенос списка поверхностей контура 0 из загруженной или обновленной модели в параметры контура;\r\n"
    "2) изменение списка корней, установленного в CAD-системе;\r\n"
    "3) коррекция простановки размеров (перестановка начала и конца размера);\r\n"
    "4) проверка поверхностей, не участвующих в размерном каркасе;\r\n"
    "5) предупреждения при проверке и коррекции простановки размеров;\r\n"
    "6) предупреждение о дубликатах номеров поверхностей;\r\n"
    "7) сообщение о запретах после загрузки или обновления модели;\r\n"
    "8) показ протокола загрузки модели с ее структурой;\r\n"
    "9) проверка связности графа размерной структуры до расчета;\r\n"
    "10) использование координат таблицы \"Поверхности\" на плато;\r\n"
    "11) отрисовка продолжений проекций торцевых поверхностей до оси на плато;\r\n"
    "12) отрисовка элементов расширенной геометрии поверхностей.";

bool TModelConfig::enabled(int i)
{
    for (int k : _NOT_USED_MODEL_LOCKS_IND_)
        if (k == i) return false;
    return true;
}

// The text is completed first and the flags are read from it afterwards, so the forced locks show
// up as checked. Each forced name that is absent goes to the front: "LOCK_DS" becomes
// "LOCK_DG,LOCK_MS,LOCK_SP,LOCK_WD,LOCK_RL,LOCK_DS".
void TModelConfig::ReloadModelConfigFrom_tvlOPT(bool include_LOCK_XY)
{
    std::string v = m_options.value(iLOCKPARAMSLIST);
    if (include_LOCK_XY && !IsWholeItemOfList("LOCK_XY", v)) {
        v += ",LOCK_XY";
        m_options.setValue(iLOCKPARAMSLIST, v);
    }
    if (v.empty()) v = std::string(MODELOPT_DEFAULT);
    for (std::string_view name : _NOT_USED_MODEL_LOCKS_NAME_)
        if (!IsWholeItemOfList(name, v)) v = std::string(name) + "," + v;
    for (int i = 0; i < kModelLocks; ++i)
        m_checked[std::size_t(i)] = IsWholeItemOfList(ModelLockNames[std::size_t(i)], v);
    // Stores the completed text, not checkedNames(). A name that is not in ModelLockNames
    // therefore survives a reload, but the next save drops it.
    m_options.setValue(iLOCKPARAMSLIST, v);
}

// Names come out in table order, whatever order the option text had; with nothing checked the
// result is empty.
std::string TModelConfig::checkedNames() const
{
    std::string s;
    for (int i = 0; i < kModelLocks; ++i)
        if (m_checked[std::size_t(i)]) s += (s.empty() ? "" : ",") + std::string(ModelLockNames[std::size_t(i)]);
    return s;
}

void TModelConfig::SaveModelConfigToTVLOPT() { m_options.setValue(iLOCKPARAMSLIST, checkedNames()); }

// Answers from the check flags, not from the option. The flags start all off, so a reload has to
// come before the first query, and between beginEdit and cancelEdit the answers follow the ticks
// of the open dialog.
bool TModelConfig::_IsParamLOCK(std::string_view name) const { return IsWholeItemOfList(name, checkedNames()); }

// The not-used locks are left out in every mode. The ON and OFF modes return bare lines, or empty
// text when no lock matches; only the ALL mode gets the two captions, put in front once the lines
// are complete.
std::string TModelConfig::GetModelConfigLocks(TModelConfigLocks mode) const
{
    std::string s;
    for (int i = 0; i < kModelLocks; ++i) {
        if (!enabled(i)) continue;
        const bool on = m_checked[std::size_t(i)];
        const std::string caption(ModelLockCaptions[std::size_t(i)]);
        if (mode == TModelConfigLocks::Model_locks_ON && on) s += "\r[+] " + caption;
        if (mode == TModelConfigLocks::Model_locks_OFF && !on) s += "\r[ -] " + caption;
        if (mode == TModelConfigLocks::Model_locks_ALL) s += "\r" + _get_Plus_Minus(on) + caption;
    }
    if (mode == TModelConfigLocks::Model_locks_ALL)
        s = "\r\r" + std::string(ModelConfigCaption) + ":\r" + std::string(ModelConfigGroupCaption) + s;
    return s;
}

}  // namespace tvl
