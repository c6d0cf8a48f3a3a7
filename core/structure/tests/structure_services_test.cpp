// core/structure/tests/structure_services_test.cpp: the report values of the services' default
// view entry, which copies them (texts and all) for a service that only takes report().
#include "core/structure/structure_services.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace core {
namespace {

struct CopyingReport : StructureServices {
    void errout(std::string_view, std::vector<MsgParam>, int, int) override {}
    void fatalmsg1(std::string_view) override {}
    void report(int level, int number, std::vector<FmtValue> values) override
    {
        pairs.push_back(level * 1000 + number);
        reported.push_back(std::move(values));
    }
    std::vector<int> pairs;
    std::vector<std::vector<FmtValue>> reported;
};

TEST(StructureServicesReportArgs, HandsReportCopiesOfTheViewedValues)
{
    CopyingReport svc;
    std::string text = "  H7 ";
    const std::string_view cut = std::string_view("ABCDEF").substr(1, 3);
    const std::array<FmtArg, 5> values = {std::int32_t(-12), 0.25, text, cut, std::string_view()};
    svc.reportArgs(5, 91, values);
    // The texts are the report's own: changing the viewed text afterwards changes nothing.
    text.assign("xxxxx");
    svc.reportArgs(18, 20, {});
    ASSERT_EQ(svc.reported.size(), 2u);
    EXPECT_EQ(svc.pairs, (std::vector<int>{5091, 18020}));
    const std::vector<FmtValue> expected = {std::int32_t(-12), 0.25, std::string("  H7 "), std::string("BCD"),
                                            std::string()};
    EXPECT_EQ(svc.reported[0], expected);
    EXPECT_TRUE(svc.reported[1].empty());
}

// Services that follow no setting write no debug lines; once they follow one, they answer what
// it holds at each question, the last setting followed replacing the one before.
struct FollowingServices : StructureServices {
    void errout(std::string_view, std::vector<MsgParam>, int, int) override {}
    void fatalmsg1(std::string_view) override {}
    void follow(const std::int32_t& setting) { followDebugSetting(setting); }
};

TEST(StructureServicesDebug, OffUntilASettingIsFollowedThenAsItStands)
{
    FollowingServices svc;
    EXPECT_FALSE(svc.debugOn());
    EXPECT_FALSE(svc.debugStepOn());
    std::int32_t first = 1, second = 0;
    svc.follow(first);
    EXPECT_TRUE(svc.debugOn());
    EXPECT_TRUE(svc.debugStepOn());
    first = 0;
    EXPECT_FALSE(svc.debugOn());
    first = 1;
    svc.follow(second);
    EXPECT_FALSE(svc.debugOn());
    second = 2;
    EXPECT_TRUE(svc.debugOn());
}

}  // namespace
}  // namespace core
