// core/base/datetime.cpp: real comparison, time and date, build date, closing print.
#include "core/base/datetime.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"

namespace core {
namespace {

// Splits one reading of the system clock into local calendar fields and the milliseconds of its
// second, so both parts belong to the same instant. localtime_r fills the caller's own tm instead
// of the shared buffer of localtime.
std::tm local_now(int& millis)
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    millis =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

bool eqreal8(double a, double b)
{
    // The tolerance is so small that it vanishes when added to an ordinary value: 1.0 equals only
    // 1.0 itself. It matters only next to zero, where 0 and 1e-310 count as equal. A NaN on either
    // side gives false.
    const long double la = a, lb = b;
    return lb >= la - kEqReal8Tolerance && lb <= la + kEqReal8Tolerance;
}

void gettim(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& hundredths)
{
    int ms = 0;
    std::tm tm = local_now(ms);
    hour = static_cast<std::int16_t>(tm.tm_hour);
    minute = static_cast<std::int16_t>(tm.tm_min);
    second = static_cast<std::int16_t>(tm.tm_sec);
    // Whole hundredths, cut and not rounded: 987 ms gives 98, so the value stays within 0..99.
    hundredths = static_cast<std::int16_t>(ms / 10);
}

void getdat(std::int16_t& year, std::int16_t& month, std::int16_t& day)
{
    int ms = 0;
    std::tm tm = local_now(ms);
    // tm counts years from 1900 and months from 0.
    year = static_cast<std::int16_t>(tm.tm_year + 1900);
    month = static_cast<std::int16_t>(tm.tm_mon + 1);
    day = static_cast<std::int16_t>(tm.tm_mday);
}

std::string getargs(const RunContext& ctx, int n, std::size_t len)
{
    // An argument the command line does not have comes back as blanks, just as an empty one does.
    if (n < 0 || static_cast<std::size_t>(n) >= ctx.argv.size()) return blanks(len);
    return fit(trimr(ctx.argv[static_cast<std::size_t>(n)]), len);
}

std::string compile_date()
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* d = __DATE__;  // "Mmm dd yyyy"
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(d, kMonths[i], 3) == 0) month = i + 1;
    char buf[48];
    // __DATE__ pads a day below 10 with a blank: "Jan  5 2024" gives 0 * 10 + 5 and the text
    // "05.01.2024 ". The date is that of compiling this source, so it moves only when this source
    // is rebuilt.
    int day = (d[4] == ' ' ? 0 : d[4] - '0') * 10 + (d[5] - '0');
    std::snprintf(buf, sizeof buf, "%02d.%02d.%.4s ", day, month, d + 7);
    return buf;
}

std::string compile_time() { return std::string(__TIME__).substr(0, 8); }

void start_clock(datetime_state& clock)
{
    using namespace std::chrono;
    // The steady clock is not moved by changes of the system time. Its count means something only
    // as a difference, so this must run before printdatetime; trate is the ticks per second, here
    // milliseconds.
    clock.tbegin = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    clock.trate = 1000;
}

void printdatetime(RunContext& ctx)
{
    std::int16_t y, mo, d, h, mi, s, hs;
    getdat(y, mo, d);
    gettim(h, mi, s, hs);
    FmtOutput rec = format_records(fout(ctx.formats, 1, 5), {std::int32_t{d}, std::int32_t{mo}, std::int32_t{y},
                                                             std::int32_t{h}, std::int32_t{mi}});
    for (const std::string& r : rec.records) ctx.units.write_record(ctx.filesys.uout, r);

    using namespace std::chrono;
    ctx.clock.tend = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The counts are subtracted as 64-bit integers before the cast, since a float could not hold a
    // large count to the millisecond: 12340 ticks at rate 1000 give 12.34.
    float seconds = static_cast<float>(ctx.clock.tend - ctx.clock.tbegin) / static_cast<float>(ctx.clock.trate);
    FmtOutput f = format_records("(F5.2)", {static_cast<double>(seconds)});
    std::string t = fit(f.records.empty() ? std::string() : f.records.front(), 10);
    static const std::string kLabel = cp866("Время расчета:");
    static const std::string kTail = "windows";
    ctx.units.write_record(ctx.filesys.uerr, free_record({kLabel, t, kTail}));
}

}  // namespace core
