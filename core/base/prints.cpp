// core/base/prints.cpp: plain messages and the halt of a run.
#include "core/base/prints.h"
#include "core/base/run_stop.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/codepage.h"
#include "core/base/run_context.h"

namespace core {

// Writes plain messages and ends a run. The fatal variants write to the report and echo through
// this function, which printmsgmode 0 silences; despite their name they return, and only halt
// stops the run.
void printmsg1(RunContext& ctx, std::string_view text)
{
    if (ctx.prints.printmsgmode == 0) return;
    ctx.units.write_record(ctx.filesys.uerr, trimr(text));
}

void printmsg2(RunContext& ctx, std::string_view t1, std::string_view t2)
{
    printmsg1(ctx, t1);
    printmsg1(ctx, t2);
}

void printmsg3(RunContext& ctx, std::string_view t1, std::string_view t2, std::string_view t3)
{
    printmsg1(ctx, t1);
    printmsg1(ctx, t2);
    printmsg1(ctx, t3);
}

void fatalmsg1(RunContext& ctx, std::string_view text)
{
    ctx.units.write_record(ctx.filesys.uout, " " + std::string(trimr(text)));
    // A blank text still gives an empty report line but adds nothing to the protocol.
    if (!is_blank(text)) printmsg1(ctx, text);
}

void fatalmsg2(RunContext& ctx, std::string_view t1, std::string_view t2)
{
    fatalmsg1(ctx, t1);
    fatalmsg1(ctx, t2);
}

void halt(RunContext& ctx, int status)
{
    static const std::string kStopLine = cp866("  Ошибка. Расчет прекращен.  ");
    ctx.units.write_record(ctx.filesys.uout, " " + kStopLine);
    // Both streams are flushed before stop_run throws, since nothing after it is executed.
    ctx.units.flush(ctx.filesys.uerr);
    ctx.units.flush(ctx.filesys.uout);
    stop_run(status, "halt");
}

}  // namespace core
