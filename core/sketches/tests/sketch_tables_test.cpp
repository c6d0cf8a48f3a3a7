// Tests of the sketch item tables: the grades savedetailcoord keeps for the drawing dimensions.
#include "core/sketches/sketch_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/finddbf.h"
#include "core/base/ipsfort.h"
#include "core/sketches/tests/sketch_fixture.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

namespace core {
namespace {

class SketchTables : public sketchtest::SketchTest {
protected:
    /// One direction of `count` drawing dimensions, their nominals, deviations and unit factors
    /// spread over the size rows of the tables (a zero upper deviation among them, so that the
    /// older classes ask both their tables), surface 10 the root.
    void direction(long count, int seed)
    {
        tvl_common& c = ctx_->common;
        c.ik = static_cast<std::int16_t>(count);
        c.kh[1] = 10;
        c.currentdirection = 0;
        for (long i = 1; i <= count; ++i) {
            const long k = i * 7 + seed;
            c.kk[i] = static_cast<std::int16_t>(10 + i);
            c.mzls[i] = static_cast<std::int16_t>(k % 9);
            c.p[i] = 0.5f + static_cast<float>(k % 53) * 9.75f + static_cast<float>(k % 5) * 0.001f;
            c.bo[i] = k % 4 == 0 ? 0.0f : 0.002f * static_cast<float>(k % 37);
            c.ho[i] = -0.003f * static_cast<float>(k % 29);
            ctx_->ttr.tcoff[i] = k % 6 == 0 ? -0.5f : 1.0f;
        }
        for (long i = 1; i <= count + 1; ++i) {
            ctx_->ttr.npov[i] = static_cast<std::int16_t>(9 + i);
            ctx_->ttr.x[i] = static_cast<float>(i);
        }
    }
    /// The grades of the direction as the engine's own query gives them, from a fresh engine on
    /// `folder`.
    std::vector<std::int16_t> fresh(const std::string& folder)
    {
        Ipsfort engine;
        engine.initipsfort(folder);
        const tvl_common& c = ctx_->common;
        std::vector<std::int16_t> grades;
        for (long i = 1; i <= c.ik; ++i) {
            std::int16_t err = 0, q = 0;
            const float t = std::fabs(ctx_->ttr.tcoff[i]);
            findquell(engine, err, ctx_->tvl.iso_oct, c.p[i] * t, c.bo[i] * t, c.ho[i] * t, q);
            grades.push_back(q);
        }
        return grades;
    }
    /// The grades the last savedetailcoord kept.
    std::vector<std::int16_t> kept(std::int16_t start)
    {
        std::vector<std::int16_t> grades;
        for (long i = 1; i <= ctx_->common.ik; ++i) grades.push_back(pr_->detailsurfit_it[start + i]);
        return grades;
    }
};

// Through the run's engine the grades are those of the engine's own query, in both systems, and
// stay so when other tables have taken every slot and a tolerance table was read again with other
// tolerances (a size row kept from its former load would give the former grades).
TEST_F(SketchTables, GradesOfTheRunsEngineAsTheEngineGivesThem)
{
    const std::filesystem::path ext = sketchtest::kExt;
    tvl::testing::ScratchDir scratch{"sketch_tables"};
    for (const char* n : {"CTDOP0.DBF", "CKLTOS.DBF", "CKLTWW.DBF"})
        ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / n, tvl::testing::readFileBytes(ext / n)));
    ctx_->tables.dbf.initipsfort(scratch.dir());
    pr_->detailsurfitsize = 1;
    std::vector<std::int16_t> before[2];
    for (int round = 0; round < 2; ++round) {
        for (const std::int16_t system : {kIsoSystem, kOstSystem}) {
            ctx_->tvl.iso_oct = system;
            direction(60, system);
            const std::vector<std::int16_t> want = fresh(scratch.dir());
            if (round == 0)
                before[system - 1] = want;
            else
                ASSERT_NE(want, before[system - 1]);  // the tables now give other grades
            const std::int16_t start = pr_->detailsurfitsize;
            savedetailcoord(*s_, ctx_->tables.dbf);
            EXPECT_EQ(kept(start), want) << round << " " << system;
            // The same grades from an engine of its own.
            Ipsfort other;
            other.initipsfort(scratch.dir());
            const std::int16_t again = pr_->detailsurfitsize;
            savedetailcoord(*s_, other);
            EXPECT_EQ(kept(again), want) << round << " " << system;
        }
        // Other tables take the three slots; every tolerance table then holds other tolerances
        // and is read again by a query of the engine before the next grades.
        const std::string ctdop = tvl::testing::readFileBytes(ext / "CTDOP0.DBF");
        for (const char* n : {"X1.DBF", "X2.DBF", "X3.DBF"}) {
            ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / n, ctdop));
            const DbfCondition cond[] = {{"NOMMIN", ".LT.", DbfCell::number(5.0)}};
            float out[1] = {};
            std::int16_t err = 0;
            ctx_->tables.dbf.choizi(err, n, 3, 1, out, 1, cond);
            ASSERT_EQ(err, 0) << n;
        }
        for (const char* n : {"CTDOP0.DBF", "CKLTOS.DBF", "CKLTWW.DBF"}) {
            std::string changed = tvl::testing::readFileBytes(ext / n);
            for (std::size_t at = changed.find("0.0"); at != std::string::npos; at = changed.find("0.0", at + 1))
                changed[at + 2] = '1';  // every "0.0x" becomes "0.1x"
            ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / n, changed));
        }
        const DbfCondition cond[] = {{"NOMMIN", ".LT.", DbfCell::number(5.0)}};
        float out[1] = {};
        std::int16_t err = 0;
        ctx_->tables.dbf.choizi(err, "CTDOP0.DBF", 3, 1, out, 1, cond);
        ASSERT_EQ(err, 0);
    }
    // The run's grades came through its prepared size rows.
    EXPECT_NE(ctx_->tables.toleranceQueries[0].load, 0u);
    EXPECT_NE(ctx_->tables.toleranceQueries[1].load, 0u);
    EXPECT_NE(ctx_->tables.toleranceQueries[2].load, 0u);
}

}  // namespace
}  // namespace core
