// core/structure/structure_services.h: what the dimension-structure calculation asks of the
// rest of the core (coded messages, fixed texts, report and debug lines, norm-table lookups,
// the allowance test). The run passes RunStructureServices over the real routines; tests pass
// a recorder. A service whose subsystem has not been built stops the run with a clear "not
// available yet" line instead of inventing an answer.
#pragma once

#include "core/base/fout_m.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <span>
#include <vector>

namespace core {

struct StructureContext;

/// Exit status of the core when a step calls a service that has not been built yet.
inline constexpr int kNotAvailableExitStatus = 3;

/// One parameter of a coded message, at the position of its placeholder: an integer (I), a
/// real (R) or a text (C).
struct MsgParam {
    char type = 'I';
    int i = 0;
    float r = 0.0f;
    std::string c;

    static MsgParam I(int v) { return {'I', v, 0.0f, {}}; }
    static MsgParam R(float v) { return {'R', 0, v, {}}; }
    static MsgParam C(std::string v) { return {'C', 0, 0.0f, std::move(v)}; }
};

/// Result of a norm-table lookup: the value and the status word (0 when found).
struct NormResult {
    float value = 0.0f;
    int ierr = 0;
};

class StructureServices {
public:
    virtual ~StructureServices() = default;

    // --- messages -------------------------------------------------------------------------
    /// Issues coded message `code` with its parameter groups and the table cell (row, column).
    /// A warning returns; an error ends the run unless the error stop is switched off, in
    /// which case it returns and the caller goes on.
    virtual void errout(std::string_view code, std::vector<MsgParam> params = {}, int row = 0, int column = 0) = 0;
    /// Writes one fixed text (UTF-8 in the source; the adapter converts to the report's code
    /// page) to the report and, when not blank, to the error unit.
    virtual void fatalmsg1(std::string_view text) = 0;
    /// Whether debug lines are written (option DEBUG_PRN): the setting the services follow
    /// (followDebugSetting), off while they follow none. Read inline where it is asked: the graph
    /// steps ask it for every edge and chain, where a virtual call cost more than the answer.
    bool debugOn() const { return *debugSetting_ != 0; }
    /// Whether the detailed debug lines of the current pipeline step are written (the run
    /// control's debug mask has the step's bit).
    virtual bool debugStepOn() const { return debugOn(); }
    /// Writes one debug line to the debug unit.
    virtual void debug(std::string_view /*line*/) {}
    /// Writes the values to the report with the numbered format (level, number).
    virtual void report(int /*level*/, int /*number*/, std::vector<FmtValue> /*values*/) {}
    /// The same without a copy of the values per call (for the report's hot loops); by default
    /// it hands a copy to report().
    virtual void reportValues(int level, int number, std::span<const FmtValue> values)
    {
        report(level, number, std::vector<FmtValue>(values.begin(), values.end()));
    }
    /// The same for values that do not own their texts (each text must outlive the call): a
    /// caller builds its list once and points into texts it keeps, with no text of its own per
    /// value. By default the values are copied (texts and all) for report().
    virtual void reportArgs(int level, int number, std::span<const FmtArg> values);

    // --- norm tables and input tests --------------------------------------------------------
    /// Standard tolerance of quality q for a nominal size (table by `kind`); value 0 and a
    /// non-zero status when the query fails.
    virtual NormResult finddop(int system, int q, float size, int kind);
    /// Quality whose tolerance reaches upper - lower for the nominal size (value = quality).
    virtual NormResult findquell(int system, float size, float upper, float lower);
    /// The tests of the allowances of the technological dimensions.
    virtual void ztest(StructureContext& ctx);

    // --- services of the tolerances, nominals, runouts and the control card -----------------
    /// The tolerance of quality q as the chain tolerance calculation asks for it: a failure
    /// for a zero nominal warns (WDBF) and gives status -7; any other failure gives the
    /// query's code without a message.
    virtual NormResult finddop_warning(int system, int q, float size, int kind);
    /// The failure text of the last norm-table lookup (blank when none).
    virtual std::string lookupMessage() { return {}; }
    /// Normal sizes around a nominal (table units) of technological dimension n: the greatest
    /// not above it, the nearer of the two, the least not below it. `quiet`: the lookup wrote
    /// nothing (no message, no debug line), so asking again while the table stays gives the same
    /// answer and nothing else.
    struct NormalSizes {
        float lower = 0.0f, nearest = 0.0f, upper = 0.0f;
        bool quiet = true;
    };
    virtual NormalSizes findnormend(StructureContext& ctx, float nominal, int n);
    /// Structure test of the graph kh(i) -> kk(i) (duplicate heads, closed loops), messages
    /// placed on rows(i) at the given column; kind selects the codes.
    virtual void ktest(StructureContext& ctx, int p, const std::vector<int>& kh, const std::vector<int>& kk,
                       const std::vector<int>& rows, int column, int kind);
    /// 777 when record q (1-based) has equal base and surface or closes a loop of records
    /// (each from its base to its surface), else 0.
    virtual int ktest1(const std::vector<int>& bases, const std::vector<int>& surfaces, int q);
    /// Surface-type code of surface s from the pre-read surface list (ER03 when absent).
    virtual int getsurftype(int s);

protected:
    /// Ends the run: "<routine>: not available yet".
    [[noreturn]] void notAvailable(std::string_view routine);
    /// Makes debugOn answer from `setting` (not 0: on), read at each question, so that a change
    /// of the setting is seen at once. The setting must outlive the services.
    void followDebugSetting(const std::int32_t& setting) { debugSetting_ = &setting; }

private:
    static constexpr std::int32_t kDebugOff = 0;
    const std::int32_t* debugSetting_ = &kDebugOff;
};

/// Builds one debug or listing line from texts and numbers (numbers in their shortest form).
class TextLine {
public:
    TextLine& operator<<(std::string_view t)
    {
        s_ += t;
        return *this;
    }
    TextLine& operator<<(const char* t) { return *this << std::string_view(t); }
    TextLine& operator<<(const std::string& t) { return *this << std::string_view(t); }
    TextLine& operator<<(char c)
    {
        s_ += c;
        return *this;
    }
    TextLine& operator<<(long v) { return *this << std::string_view(std::to_string(v)); }
    TextLine& operator<<(int v) { return *this << long(v); }
    TextLine& operator<<(std::int16_t v) { return *this << long(v); }
    TextLine& operator<<(std::size_t v) { return *this << long(v); }
    TextLine& operator<<(double v) { return *this << std::string_view(std::to_string(v)); }
    TextLine& operator<<(float v) { return *this << double(v); }
    operator std::string_view() const { return s_; }

private:
    std::string s_;
};

}  // namespace core
