// core/input/tests/run_services_tol_test.cpp: the structure services the input side gives the
// tolerance and ordering steps: the cycle test of the records and the surface types of the
// pre-read list.
#include <gtest/gtest.h>

#include "core/base/finddbf.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/input/run_services.h"

namespace core {
namespace {

TEST(RunStructureServicesTol, CycleTestOfTheRecordsIsTheInputSidesOwn)
{
    auto run = make_run_context();
    finddbf_state tables;
    RunStructureServices svc(*run, tables);
    EXPECT_EQ(svc.ktest1({1, 2, 3}, {2, 3, 1}, 3), 777);
    EXPECT_EQ(svc.ktest1({1, 2}, {2, 3}, 2), 0);
    EXPECT_EQ(svc.ktest1({4}, {4}, 1), 777);
}

TEST(RunStructureServicesTol, SurfaceTypeFromThePreReadList)
{
    auto run = make_run_context();
    finddbf_state tables;
    RunStructureServices svc(*run, tables);
    auto pr = std::make_unique<tvl_preread>();
    pr->detailsurfit_surf[1] = 14;
    pr->detailsurfit_kind[1] = 7;
    pr->detailsurfitsize = 1;
    svc.setPreread(pr.get());
    EXPECT_EQ(svc.getsurftype(14), 7);
}

}  // namespace
}  // namespace core
