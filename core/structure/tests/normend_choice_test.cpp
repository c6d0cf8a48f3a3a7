// The bucketed choice of the next chain of the nominal calculation against the plain scan over
// every chain and every member that it replaces: the same chain, component and candidates at
// every step of random chain systems, with waiting components, later cuts and irregular chains;
// and the kept order of the later choices against the order played out afresh.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/structure/normend_choice.h"

namespace {

/// A random chain system as the choice sees it.
struct RandomChains {
    int it = 0;
    std::vector<std::vector<int>> members, chains;  ///< by chain, by dimension (increasing)
    std::vector<std::vector<int>> coefficients;     ///< by dimension, beside `chains`
    std::vector<char> allowance, laterCut, waiting, regular;
    std::vector<std::vector<char>> joins;  ///< joins[ch][d]: d joins ch's drawing surfaces
    bool hold = false;

    std::span<const int> membersOf(int ch) const { return members[std::size_t(ch)]; }
    std::span<const int> chainsOf(int d) const { return chains[std::size_t(d)]; }
    std::span<const int> coefficientsOf(int d) const { return coefficients[std::size_t(d)]; }
    int coefficientIn(int ch, int d) const
    {
        for (std::size_t i = 0; i < chains[std::size_t(d)].size(); ++i)
            if (chains[std::size_t(d)][i] == ch) return coefficients[std::size_t(d)][i];
        return 0;
    }
    bool allowanceChain(int ch) const { return allowance[std::size_t(ch)] != 0; }
    bool laterCutChain(int ch) const { return laterCut[std::size_t(ch)] != 0; }
    bool waits(int d) const { return waiting[std::size_t(d)] != 0; }
    bool holdsWaiting() const { return hold; }
    bool regularDrawing(int ch) const { return regular[std::size_t(ch)] != 0; }
    bool joinsOwnSurfaces(int ch, int d) const { return joins[std::size_t(ch)][std::size_t(d)] != 0; }
    bool has(int ch, int d) const
    {
        for (int m : members[std::size_t(ch)])
            if (m == d) return true;
        return false;
    }
};

/// The choice as a scan over every chain, and over every dimension for a chain's last open member.
int scanPick(const RandomChains& f, const std::vector<int>& open, const std::vector<char>& fixed,
             std::vector<int>& candidates, int& chosen, int& jComp)
{
    const int it = f.it;
    auto lastOpen = [&](int ch) {
        for (int d = it; d >= 1; --d)
            if (f.has(ch, d) && !fixed[std::size_t(d)]) return d;
        return 0;
    };
    auto waiting = [&](int ch) {
        if (!f.holdsWaiting()) return false;
        const int d = lastOpen(ch);
        return d > 0 && f.waits(d);
    };
    int bestD = it, chD = 0, bestA = it, chA = 0;
    for (int ch = 1; ch <= it; ++ch) {
        const int n = open[std::size_t(ch)];
        if (n == 0) continue;
        if (f.allowanceChain(ch)) {
            const bool later = f.laterCutChain(ch);
            if ((n < bestA || (n == bestA && (later || chA == 0 || !f.laterCutChain(chA)))) && !waiting(ch))
                bestA = n, chA = ch;
        } else if (n <= bestD && !waiting(ch)) {
            bestD = n, chD = ch;
        }
    }
    if (chD == 0 && chA == 0) return 0;
    chosen = 0;
    jComp = 0;
    candidates.clear();
    if (chD != 0 && (bestD < it || (chA == 0 && it > 1))) {
        for (int ch = 1; ch <= it; ++ch)
            if (!f.allowanceChain(ch) && open[std::size_t(ch)] == bestD && !waiting(ch)) candidates.push_back(ch);
        for (int cand : candidates) {
            const int d = lastOpen(cand);
            if (d == 0) continue;
            chosen = cand;
            jComp = d;
            if (f.joinsOwnSurfaces(cand, d)) break;
        }
    } else {
        if (it == 1) return 0;
        chosen = chA;
        jComp = lastOpen(chA);
    }
    return jComp == 0 ? -1 : 1;
}

struct Shape {
    const char* name;
    int it;            ///< dimensions and chains
    int longest;       ///< most members of a chain
    double waiting;    ///< share of waiting components
    double irregular;  ///< share of drawing chains without a drawing dimension in the tables
    int systems;       ///< random systems tried
};

RandomChains randomChains(const Shape& s, std::mt19937& rng)
{
    RandomChains f;
    f.it = std::uniform_int_distribution<int>(1, s.it)(rng);
    const auto n = std::size_t(f.it) + 1;
    f.members.assign(n, {});
    f.chains.assign(n, {});
    f.coefficients.assign(n, {});
    f.joins.assign(n, std::vector<char>(n, 0));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_int_distribution<int> dim(1, f.it);
    for (int ch = 1; ch <= f.it; ++ch) {
        const int count = std::uniform_int_distribution<int>(1, std::min(s.longest, f.it))(rng);
        std::vector<char> in(n, 0);
        for (int k = 0; k < count; ++k) in[std::size_t(dim(rng))] = 1;
        for (int d = 1; d <= f.it; ++d)
            if (in[std::size_t(d)]) {
                f.members[std::size_t(ch)].push_back(d);
                f.chains[std::size_t(d)].push_back(ch);
                // Coefficients of either sign (the choice does not read them).
                const int c[] = {-2, -1, 1, 2};
                f.coefficients[std::size_t(d)].push_back(c[(7 * ch + 13 * d) % 4]);
                f.joins[std::size_t(ch)][std::size_t(d)] = u(rng) < 0.3;
            }
    }
    for (auto* flags : {&f.allowance, &f.laterCut, &f.waiting, &f.regular}) flags->assign(n, 0);
    for (int k = 1; k <= f.it; ++k) {
        f.allowance[std::size_t(k)] = u(rng) < 0.5;
        f.laterCut[std::size_t(k)] = u(rng) < 0.3;
        f.waiting[std::size_t(k)] = u(rng) < s.waiting;
        f.regular[std::size_t(k)] = u(rng) >= s.irregular;
    }
    f.hold = s.waiting > 0.0 && u(rng) < 0.8;
    return f;
}

class ChainChoiceAgainstScan : public ::testing::TestWithParam<Shape> {};

TEST_P(ChainChoiceAgainstScan, SamePicksToTheEnd)
{
    const Shape& s = GetParam();
    std::mt19937 rng(20261218u + unsigned(s.it));
    for (int system = 0; system < s.systems; ++system) {
        const RandomChains f = randomChains(s, rng);
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        auto fixInScan = [&](int d) {
            fixed[std::size_t(d)] = 1;
            for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
        };
        // Some dimensions fixed before, and one marked fixed whose chains still count it (as
        // the replay of the later choices starts).
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (int d = 1; d <= f.it; ++d)
            if (u(rng) < 0.2) fixInScan(d);
        const int started = std::uniform_int_distribution<int>(1, f.it)(rng);
        const bool replay = !fixed[std::size_t(started)];
        if (replay) fixed[std::size_t(started)] = 1;
        core::ChainChoice<RandomChains> choice(f, open, fixed);
        if (replay) {
            fixed[std::size_t(started)] = 0;
            fixInScan(started);
            choice.fix(started);
        }
        for (int step = 0; step <= f.it; ++step) {
            std::vector<int> want, got, fresh;
            int wantChain = -7, wantComp = -7, gotChain = -7, gotComp = -7, freshChain = -7, freshComp = -7;
            const int w = scanPick(f, open, fixed, want, wantChain, wantComp);
            const int g = choice.pick(&got, gotChain, gotComp);
            const int h = core::ChainChoice<RandomChains>(f, open, fixed).pick(&fresh, freshChain, freshComp);
            const std::string where = "system " + std::to_string(system) + " step " + std::to_string(step);
            ASSERT_EQ(g, w) << where;
            ASSERT_EQ(gotChain, wantChain) << where;
            ASSERT_EQ(gotComp, wantComp) << where;
            ASSERT_EQ(got, want) << where;
            ASSERT_EQ(h, w) << where;
            ASSERT_EQ(freshChain, wantChain) << where;
            ASSERT_EQ(freshComp, wantComp) << where;
            ASSERT_EQ(fresh, want) << where;
            if (w <= 0) break;
            fixInScan(wantComp);
            choice.fix(wantComp);
        }
    }
}

class StartsWaitingAgainstFresh : public ::testing::TestWithParam<Shape> {};

// Components start waiting now and then while the choice goes on (the first one starts the
// holding back when the system holds waiting components back at all), and once no chain is left
// to choose while they are held back, they are held back no more (as the calculation then lets
// them in): the choice told so picks what one made afresh picks, to the end.
TEST_P(StartsWaitingAgainstFresh, SamePicksAsAChoiceMadeAfresh)
{
    const Shape& s = GetParam();
    std::mt19937 rng(595959u + unsigned(s.it));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    long told = 0, compared = 0, released = 0, pickedAfterRelease = 0;
    for (int system = 0; system < s.systems; ++system) {
        RandomChains f = randomChains(s, rng);
        const bool holds = u(rng) < 0.7;
        f.waiting.assign(f.waiting.size(), 0);
        f.hold = false;
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        core::ChainChoice<RandomChains> choice(f, open, fixed);
        bool wasReleased = false;
        for (int step = 0; step <= 3 * f.it; ++step) {
            const std::string where = "system " + std::to_string(system) + " step " + std::to_string(step);
            std::vector<int> got, fresh;
            int gotChain = -7, gotComp = -7, freshChain = -7, freshComp = -7;
            const int g = choice.pick(&got, gotChain, gotComp);
            const int h = core::ChainChoice<RandomChains>(f, open, fixed).pick(&fresh, freshChain, freshComp);
            ASSERT_EQ(g, h) << where;
            ASSERT_EQ(gotChain, freshChain) << where;
            ASSERT_EQ(gotComp, freshComp) << where;
            ASSERT_EQ(got, fresh) << where;
            ++compared;
            if (g > 0 && wasReleased) ++pickedAfterRelease;
            if (g <= 0 && f.hold) {
                f.hold = false;
                choice.holdingChanged();
                wasReleased = true;
                ++released;
                continue;
            }
            if (g <= 0) break;
            if (!wasReleased && u(rng) < 0.3 && !f.waiting[std::size_t(gotComp)]) {
                // The picked component waits instead of being fixed.
                f.waiting[std::size_t(gotComp)] = 1;
                f.hold = holds;
                choice.startsWaiting(gotComp);
                ++told;
                continue;
            }
            fixed[std::size_t(gotComp)] = 1;
            for (int ch : f.chainsOf(gotComp)) --open[std::size_t(ch)];
            choice.fix(gotComp);
        }
    }
    EXPECT_GT(told, s.systems / 2);
    EXPECT_GT(compared, told);
    EXPECT_GT(released, 0);
    EXPECT_GT(pickedAfterRelease, 0) << "no waiting component is picked once let in";
}

class ChoiceOrderAgainstFresh : public ::testing::TestWithParam<Shape> {};

// A calculation that mostly fixes what the choice picks, now and then fixes another open
// dimension first (a given nominal) or makes its choice afresh (a component that waits): at
// every step the kept order is the order played out from the state as it stands.
TEST_P(ChoiceOrderAgainstFresh, SameStepsAsPlayedOut)
{
    const Shape& s = GetParam();
    std::mt19937 rng(59u + unsigned(s.it));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    long compared = 0, kept = 0;
    for (int system = 0; system < s.systems; ++system) {
        const RandomChains f = randomChains(s, rng);
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        auto live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
        core::ChoiceOrder<RandomChains> order;
        std::size_t reused = 0;  // steps left of the order last asked for
        for (int step = 0; step <= f.it; ++step) {
            const std::string where = "system " + std::to_string(system) + " step " + std::to_string(step);
            int chosen = 0, d = 0;
            if (live->pick(nullptr, chosen, d) <= 0) break;
            if (u(rng) < 0.1) {
                // Another open dimension fixed first.
                std::vector<int> others;
                for (int k = 1; k <= f.it; ++k)
                    if (!fixed[std::size_t(k)] && k != d) others.push_back(k);
                if (!others.empty()) d = others[rng() % others.size()];
            } else if (u(rng) < 0.9) {
                const std::size_t before = reused;
                const auto steps = order.from(f, *live, d);
                const auto fresh = core::ChoiceOrder<RandomChains>::playOut(f, *live, d);
                ASSERT_EQ(std::vector<core::ChoiceStep>(steps.begin(), steps.end()), fresh) << where;
                if (before == steps.size() + 1) ++kept;
                reused = steps.size();
                ++compared;
            }
            fixed[std::size_t(d)] = 1;
            for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
            live->fix(d);
            order.fixed(d);
            if (u(rng) < 0.05) {
                live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
                order.reset();
            }
        }
    }
    EXPECT_GT(compared, 0);
    if (s.it > 20) {
        EXPECT_GT(kept, compared / 3) << "the kept order is seldom followed on";
    }
}

class ChoiceOrderAfterWaitAgainstFresh : public ::testing::TestWithParam<Shape> {};

// Components wait often, one after another, while the calculation follows the kept order: the
// order taken over from the one kept aside at a wait (the same steps without the waiting
// component, where the choice is shown to pick the same) is at every step the order played out
// afresh from the state as it stands; now and then the calculation fixes another dimension
// first, and once every chain waits it stops holding the waiting components back.
TEST_P(ChoiceOrderAfterWaitAgainstFresh, SameStepsAsPlayedOut)
{
    const Shape& s = GetParam();
    std::mt19937 rng(5900u + unsigned(s.it));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    long compared = 0, waited = 0, taken = 0;
    for (int system = 0; system < 2 * s.systems; ++system) {
        RandomChains f = randomChains(s, rng);
        f.waiting.assign(f.waiting.size(), 0);
        f.hold = false;
        const double waitShare = u(rng) < 0.5 ? 0.6 : 0.25;
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        auto live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
        core::ChoiceOrder<RandomChains> order;
        bool released = false;
        for (int step = 0; step <= 3 * f.it; ++step) {
            const std::string where = "system " + std::to_string(system) + " step " + std::to_string(step);
            int chosen = 0, d = 0;
            if (live->pick(nullptr, chosen, d) <= 0) {
                if (released || !f.hold) break;
                released = true;  // every chain left waits: they are held back no more
                f.hold = false;
                live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
                order.reset();
                continue;
            }
            if (u(rng) < 0.05) {
                std::vector<int> others;
                for (int k = 1; k <= f.it; ++k)
                    if (!fixed[std::size_t(k)] && k != d) others.push_back(k);
                if (!others.empty()) d = others[rng() % others.size()];
            } else if (u(rng) < 0.85) {
                const auto steps = order.from(f, *live, d);
                const auto fresh = core::ChoiceOrder<RandomChains>::playOut(f, *live, d);
                ASSERT_EQ(std::vector<core::ChoiceStep>(steps.begin(), steps.end()), fresh) << where;
                ++compared;
            }
            if (!released && !f.waiting[std::size_t(d)] && u(rng) < waitShare) {
                f.waiting[std::size_t(d)] = 1;
                f.hold = true;
                live->startsWaiting(d);
                order.waits(d);
                ++waited;
                continue;
            }
            fixed[std::size_t(d)] = 1;
            for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
            live->fix(d);
            order.fixed(d);
        }
        taken += order.followedAfterWait();
    }
    EXPECT_GT(compared, 0);
    if (s.it > 20) {
        EXPECT_GT(waited, 0);
        EXPECT_GT(taken, 0) << "the order is never taken over at a wait";
    }
}

/// The final shifts as every step played out one by one sums them, over every chain.
core::FinalShift shiftsStepByStep(const RandomChains& f, std::span<const core::ChoiceStep> steps,
                                  const std::vector<float>& start)
{
    core::FinalShift r;
    r.base = start;
    r.gain.assign(start.size(), 0.0f);
    std::vector<char> moved(start.size(), 0);
    auto fix = [&](int d, float base, float gain) {
        for (std::size_t i = 0; i < f.chainsOf(d).size(); ++i) {
            const auto ch = std::size_t(f.chainsOf(d)[i]);
            const float s = f.coefficientsOf(d)[i] > 0 ? 1.0f : -1.0f;
            r.base[ch] += s * base;
            r.gain[ch] += s * gain;
            if (gain != 0.0f) moved[ch] = 1;
        }
    };
    fix(steps[0].d, 0.0f, 1.0f);
    for (const core::ChoiceStep& step : steps.subspan(1)) {
        float s = 1.0f;
        for (std::size_t i = 0; i < f.chainsOf(step.d).size(); ++i)
            if (f.chainsOf(step.d)[i] == step.chosen) s = f.coefficientsOf(step.d)[i] < 0 ? -1.0f : 1.0f;
        fix(step.d, -s * r.base[std::size_t(step.chosen)], -s * r.gain[std::size_t(step.chosen)]);
    }
    for (std::size_t ch = 1; ch < start.size(); ++ch)
        if (moved[ch]) r.moved.push_back(int(ch));
    return r;
}

/// The moved chains, the gains and the bits of the moved chains' bases of `got` are those of `want`.
void expectSameShift(const core::FinalShift& got, const core::FinalShift& want, const std::string& where)
{
    ASSERT_EQ(got.moved, want.moved) << where;
    ASSERT_EQ(got.gain, want.gain) << where;
    for (int ch : want.moved)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.base[std::size_t(ch)]),
                  std::bit_cast<std::uint32_t>(want.base[std::size_t(ch)]))
            << where << " chain " << ch;
}

class FinalShiftsAgainstStepByStep : public ::testing::TestWithParam<Shape> {};

// From random states of random chain systems, the order the choice plays out and random shifts
// (zeros of either sign among them): the gains of every chain, the moved chains and the bits of
// their bases are those of summing every step in turn.
TEST_P(FinalShiftsAgainstStepByStep, SameGainsAndBasesOfTheMovedChains)
{
    const Shape& s = GetParam();
    std::mt19937 rng(5959u + unsigned(s.it));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_real_distribution<float> shift(-0.5f, 0.5f);
    core::FinalShifts<RandomChains> shifts;  // one working space for every system, as a run keeps it
    long compared = 0, longOrders = 0;
    for (int system = 0; system < s.systems; ++system) {
        const RandomChains f = randomChains(s, rng);
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        for (int d = 1; d <= f.it; ++d)
            if (u(rng) < 0.2) {
                fixed[std::size_t(d)] = 1;
                for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
            }
        std::vector<int> openDimensions;
        for (int d = 1; d <= f.it; ++d)
            if (!fixed[std::size_t(d)]) openDimensions.push_back(d);
        if (openDimensions.empty()) continue;
        const int d = openDimensions[rng() % openDimensions.size()];
        const auto steps =
            core::ChoiceOrder<RandomChains>::playOut(f, core::ChainChoice<RandomChains>(f, open, fixed), d);
        std::vector<float> start(n, 0.0f);
        for (std::size_t ch = 1; ch < n; ++ch) {
            const double kind = u(rng);
            start[ch] = kind < 0.1 ? 0.0f : kind < 0.2 ? -0.0f : shift(rng);
        }
        const core::FinalShift want = shiftsStepByStep(f, steps, start);
        const core::FinalShift got = shifts.along(f, steps, start.data() + 1);
        ASSERT_NO_FATAL_FAILURE(expectSameShift(got, want, "system " + std::to_string(system)));
        ++compared;
        if (steps.size() > 10) ++longOrders;
    }
    EXPECT_GT(compared, s.systems / 2);
    if (s.it > 20) {
        EXPECT_GT(longOrders, compared / 2);
    }
}

// The working space kept between calls on one system (the calculation's case): orders long and
// short from many states, each with new shifts, must not see the gains, bases or reads of the
// calls before them.
TEST(FinalShiftsKeptSpace, ManyCallsOnOneSystemMatchStepByStep)
{
    std::mt19937 rng(4242u);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_real_distribution<float> shift(-0.5f, 0.5f);
    const Shape shape{"kept", 80, 6, 0.1, 0.05, 1};
    RandomChains f;
    do f = randomChains(shape, rng);
    while (f.it < 40);
    const auto n = std::size_t(f.it) + 1;
    core::FinalShifts<RandomChains> shifts;
    long compared = 0, shortAfterLong = 0;
    std::size_t lastSize = 0;
    for (int call = 0; call < 300; ++call) {
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        const double share = u(rng);  // from nearly nothing fixed to nearly all
        std::vector<int> openDimensions;
        for (int d = 1; d <= f.it; ++d) {
            if (u(rng) < share) {
                fixed[std::size_t(d)] = 1;
                for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
            } else {
                openDimensions.push_back(d);
            }
        }
        if (openDimensions.empty()) continue;
        const int d = openDimensions[rng() % openDimensions.size()];
        const auto steps =
            core::ChoiceOrder<RandomChains>::playOut(f, core::ChainChoice<RandomChains>(f, open, fixed), d);
        std::vector<float> start(n, 0.0f);
        for (std::size_t ch = 1; ch < n; ++ch) start[ch] = u(rng) < 0.1 ? -0.0f : shift(rng);
        const core::FinalShift want = shiftsStepByStep(f, steps, start);
        const core::FinalShift& got = shifts.along(f, steps, start.data() + 1);
        ASSERT_NO_FATAL_FAILURE(expectSameShift(got, want, "call " + std::to_string(call)));
        if (steps.size() + 5 < lastSize) ++shortAfterLong;
        lastSize = steps.size();
        ++compared;
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(shortAfterLong, 20) << "few short orders after long ones";
}

class LazyOrderShiftsAgainstStepByStep : public ::testing::TestWithParam<Shape> {};

// The calculation's case: the order kept and played only as far as the final shifts need it,
// followed on as the calculation fixes what the choice picks, now and then fixing another open
// dimension first, letting a component wait (the order is then played afresh) or making its
// choice afresh. At every settled component the shifts along the kept order are those of
// summing every step of the order played out whole from the state as it stands.
TEST_P(LazyOrderShiftsAgainstStepByStep, SameShiftsAsTheWholeOrder)
{
    const Shape& s = GetParam();
    std::mt19937 rng(8590u + unsigned(s.it));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_real_distribution<float> shift(-0.5f, 0.5f);
    core::FinalShifts<RandomChains> shifts;  // kept across systems and calls, as a run keeps it
    long compared = 0, waited = 0, followedOn = 0;
    for (int system = 0; system < s.systems; ++system) {
        RandomChains f = randomChains(s, rng);
        f.waiting.assign(f.waiting.size(), 0);
        f.hold = false;
        const auto n = std::size_t(f.it) + 1;
        std::vector<int> open(n, 0);
        std::vector<char> fixed(n, 0);
        for (int ch = 1; ch <= f.it; ++ch) open[std::size_t(ch)] = int(f.members[std::size_t(ch)].size());
        auto live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
        core::ChoiceOrder<RandomChains> order;
        bool lastFollowed = false;
        for (int step = 0; step <= 2 * f.it; ++step) {
            const std::string where = "system " + std::to_string(system) + " step " + std::to_string(step);
            int chosen = 0, d = 0;
            if (live->pick(nullptr, chosen, d) <= 0) break;
            if (u(rng) < 0.1) {
                std::vector<int> others;
                for (int k = 1; k <= f.it; ++k)
                    if (!fixed[std::size_t(k)] && k != d) others.push_back(k);
                if (!others.empty()) d = others[rng() % others.size()];
            } else if (u(rng) < 0.8) {
                std::vector<float> start(n, 0.0f);
                for (std::size_t ch = 1; ch < n; ++ch) start[ch] = u(rng) < 0.1 ? -0.0f : shift(rng);
                const auto whole = core::ChoiceOrder<RandomChains>::playOut(f, *live, d);
                const core::FinalShift want = shiftsStepByStep(f, whole, start);
                const core::FinalShift got = shifts.along(f, order.follow(f, *live, d), start.data() + 1);
                ASSERT_NO_FATAL_FAILURE(expectSameShift(got, want, where));
                ++compared;
                if (lastFollowed) ++followedOn;
                lastFollowed = true;
                if (u(rng) < 0.25 && !f.waiting[std::size_t(d)]) {
                    // The component waits instead of being fixed.
                    f.waiting[std::size_t(d)] = 1;
                    f.hold = true;
                    live->startsWaiting(d);
                    order.waits(d);
                    lastFollowed = false;
                    ++waited;
                    continue;
                }
            }
            fixed[std::size_t(d)] = 1;
            for (int ch : f.chainsOf(d)) --open[std::size_t(ch)];
            live->fix(d);
            order.fixed(d);
            if (u(rng) < 0.05) {
                live = std::make_unique<core::ChainChoice<RandomChains>>(f, open, fixed);
                order.reset();
                lastFollowed = false;
            }
        }
    }
    EXPECT_GT(compared, 0);
    if (s.it > 20) {
        EXPECT_GT(waited, 0);
        EXPECT_GT(followedOn, compared / 4) << "the kept order is seldom followed on";
    }
}

const Shape kShapes[] = {
    {"small", 6, 4, 0.0, 0.0, 3000},
    {"smallWaiting", 8, 4, 0.3, 0.0, 3000},
    {"irregularDrawings", 10, 5, 0.2, 0.3, 2000},
    {"manyEqualCounts", 120, 2, 0.1, 0.0, 200},
    {"atTheLimit", 400, 12, 0.05, 0.01, 6},
};

INSTANTIATE_TEST_SUITE_P(Normend, ChainChoiceAgainstScan, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Normend, ChoiceOrderAfterWaitAgainstFresh, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Normend, ChoiceOrderAgainstFresh, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Normend, FinalShiftsAgainstStepByStep, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Normend, LazyOrderShiftsAgainstStepByStep, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Normend, StartsWaitingAgainstFresh, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
