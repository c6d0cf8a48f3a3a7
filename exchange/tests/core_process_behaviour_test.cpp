// exchange/tests/core_process_behaviour_test.cpp: the core started where no application object
// turns an event loop (a console caller): a core that works longer than one cancel check ends
// normally with its status and output; one that outlives its time is killed as timed out. This
// program makes no application object on purpose.
#include "exchange/tvl_core_process.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

TEST(CoreProcessWithoutEventLoop, SlowCoreWithinItsTimeEndsNormally)
{
    QtCoreProcess process(20000);
    const CoreProcessResult r =
        process.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.4; echo done; exit 3")});
    EXPECT_EQ(r.end, CoreProcessResult::End::finished);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, QByteArray("done\n"));
}

TEST(CoreProcessWithoutEventLoop, CoreOutlivingItsTimeIsKilled)
{
    QtCoreProcess process(300);
    const CoreProcessResult r =
        process.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    EXPECT_EQ(r.end, CoreProcessResult::End::timedOut);
}

}  // namespace
}  // namespace tvl
