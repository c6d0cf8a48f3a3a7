// Tests of the technological model board built from the sample projects: one sketch per
// operation with its surfaces, dimensions and labels, painted on the recording canvas.
#include <gtest/gtest.h>

#include "board/tests/ktm_fixture.h"

namespace {

using namespace tvl;

TEST(KtmBoardSamples, SketchesOfTheOperationsSample) {
    ktmtest::SampleModel s("cmd2_sketches");
    ASSERT_TRUE(s.coreFinished);
    ASSERT_GT(s.loaded, 0);
    boardtest::RecordingMessages msgs;
    auto k = ktmtest::buildBoard(s.model, msgs);
    ASSERT_TRUE(k);
    ASSERT_EQ(k->OperCount(), s.model.SurfAndCTRdef.OperationsUnicListSize());
    EXPECT_EQ(k->OperFramesList[0]->operAlias, "Чертеж");
    k->SelectActiveOperIndex(0);
    TRecordingBoardCanvas c;
    k->MainFrameEntityPaint(c);
    EXPECT_FALSE(c.of("line").empty());
}

}  // namespace
