// exchange/tvl_modelconfig.h: the model-configuration locks: single actions and checks of the
// CAD-integration model that the user forbids, kept in the option LOCKPARAMSLIST as a comma list of
// lock names, with the queries the rest of the program asks. The dialog shows this state: its
// check group is `checked()`, and it calls beginEdit / acceptEdit / cancelEdit.
#pragma once

#include "exchange/tvl_option_groups.h"
#include "exchange/tvl_options.h"
#include "model/tvl_model.h"

#include <array>
#include <string>
#include <string_view>

namespace tvl {

constexpr int kModelLocks = 12;
/// Lock names in the order of the dialog's items.
extern const std::array<std::string_view, kModelLocks> ModelLockNames;
/// Item captions of the dialog.
extern const std::array<std::string_view, kModelLocks> ModelLockCaptions;
/// The locks no action reads: always on, their items disabled and hidden.
extern const std::array<std::string_view, 5> _NOT_USED_MODEL_LOCKS_NAME_;
extern const std::array<int, 5> _NOT_USED_MODEL_LOCKS_IND_;
/// The default of LOCKPARAMSLIST in the option set.
extern const std::string_view MODELOPT_DEFAULT;
extern const std::string_view ModelConfigCaption;       ///< the dialog's caption
extern const std::string_view ModelConfigGroupCaption;  ///< the check group's caption
extern const std::string_view ModelConfigHelpText;      ///< the "?" help text

enum class TModelConfigLocks { Model_locks_ON = 0, Model_locks_OFF = 1, Model_locks_ALL = 2 };

class TModelConfig : public TModelLocksQuery {
public:
    explicit TModelConfig(TOptionsTable& options) : m_options(options) {}

    /// Loads the locks of the options into the check group (the not-used locks are put on).
    void ReloadModelConfigFrom_tvlOPT(bool include_LOCK_XY);
    /// LOCKPARAMSLIST := the names of the checked items joined by ",".
    void SaveModelConfigToTVLOPT();
    /// The check group's value (`GetValueFromUIedit`).
    std::string checkedNames() const;

    // --- the dialog's state ---------------------------------------------------------------------
    bool checked(int i) const { return m_checked[std::size_t(i)]; }
    void setChecked(int i, bool on) { m_checked[std::size_t(i)] = on; }
    static bool enabled(int i);
    /// The dialog is shown: its states are copied.
    void beginEdit() { m_saved = m_checked; }
    /// OK: the states go into the option.
    void acceptEdit() { SaveModelConfigToTVLOPT(); }
    /// Cancel or close: the copied states come back.
    void cancelEdit() { m_checked = m_saved; }

    // --- queries ----------------------------------------------------------------------------------
    bool _IsParamLOCK(std::string_view name) const;
    bool IsContourLOCK() const override { return _IsParamLOCK("LOCK_SL"); }
    bool IsSurfCheckLOCK() const override { return _IsParamLOCK("LOCK_SC"); }
    bool IsWarnSurfTwiseLOCK() const override { return _IsParamLOCK("LOCK_WS"); }
    bool IsShowConfigPanelLOCK() const { return _IsParamLOCK("LOCK_SP"); }
    bool IsWrtModelStructLOCK() const override { return _IsParamLOCK("LOCK_MS"); }
    bool IsUseProjectXYcoordLOCK() const { return !TTvlModel::IsItTavrikMode() || _IsParamLOCK("LOCK_XY"); }
    bool IsDrawExtentsToAXELOCK() const { return _IsParamLOCK("LOCK_EX"); }
    bool IsDrawExtGeomLOCK() const override { return _IsParamLOCK("LOCK_EG"); }

    /// A readable list of the locks (lines begin with a carriage return).
    std::string GetModelConfigLocks(TModelConfigLocks ON_OFF_ALL) const;
    static std::string _get_Plus_Minus(bool sw) { return sw ? "[+] " : "[ -] "; }

private:
    TOptionsTable& m_options;
    std::array<bool, kModelLocks> m_checked{};
    std::array<bool, kModelLocks> m_saved{};
};

/// The project options as the model's load and save use them.
class TProjectOptions : public TProjectOptionsPort {
public:
    TProjectOptions(TOptionsTable& options, TModelConfig& locks) : m_options(options), m_locks(locks) {}
    int Read_ProjectOPtions(const std::string& fileName, bool clearOPTFlags) override
    {
        return m_options.Read_ProjectOPtions(fileName, clearOPTFlags);
    }
    void ReloadModelConfigFrom_tvlOPT(bool includeLOCK_XY) override
    {
        m_locks.ReloadModelConfigFrom_tvlOPT(includeLOCK_XY);
    }
    int SaveOptionsAndClearTVLxSECTIONS(const std::string& fileName) override
    {
        return m_options.SaveOptionsAndClearTVLxSECTIONS(fileName);
    }
    int WriteOptionsAndClearTVLxSECTIONS(TIniFile& project, const std::string& fileName) override
    {
        return m_options.WriteOptionsAndClearTVLxSECTIONS(project, fileName);
    }
    void SetContourSeq0(const std::string& listUtf8) override
    {
        m_options.setValue(iCONTOUR_SEQ0, listUtf8);
        m_options.setValue(iCONTOURASLIST, "1");
    }
    void SetGenericRoots(const std::vector<std::int32_t>& roots) override { DownLoad_GENERIC_ROOTS(m_options, roots); }

private:
    TOptionsTable& m_options;
    TModelConfig& m_locks;
};

}  // namespace tvl
