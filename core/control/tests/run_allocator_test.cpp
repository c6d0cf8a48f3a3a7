// Tests of the allocator of dimsolv-Q (core/control/run_allocator.cpp). This test program allocates
// everything through it, GoogleTest too.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <vector>

namespace {

struct Live {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
    bool sized;  ///< given back through the sized delete
};

bool holds(const Live& b)
{
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != static_cast<unsigned char>(b.mark + i)) return false;
    return true;
}

Live make(std::size_t size, unsigned char mark, bool sized)
{
    auto* p = static_cast<unsigned char*>(::operator new(size));
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(mark + i);
    return {p, size, mark, sized};
}

void give_back(const Live& b)
{
    if (b.sized)
        ::operator delete(b.p, b.size);
    else
        ::operator delete(b.p);
}

// Blocks of every small size and past the small ones, made, given back and made again in a
// random order: each is aligned as operator new must align, and holds its own bytes to the end
// (a block cut too short or given to two owners overwrites another's).
TEST(RunAllocator, BlocksOfAnySizeMadeAndGivenBackHoldTheirOwnBytes)
{
    std::mt19937 random(20261220);
    std::uniform_int_distribution<std::size_t> small(0, 1100), large(1000, 70000), pick(0, 9);
    std::vector<Live> live;
    unsigned char mark = 1;
    for (int round = 0; round < 6000; ++round) {
        if (live.empty() || pick(random) < 6) {
            const std::size_t size = pick(random) == 0 ? large(random) : small(random);
            live.push_back(make(size, mark++, pick(random) < 5));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(live.back().p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u)
                << "size " << size;
        } else {
            const std::size_t k = random() % live.size();
            ASSERT_TRUE(holds(live[k])) << "size " << live[k].size;
            give_back(live[k]);
            live[k] = live.back();
            live.pop_back();
        }
        if (round % 500 == 0) {
            for (const Live& b : live) ASSERT_TRUE(holds(b)) << "size " << b.size << " round " << round;
        }
    }
    for (const Live& b : live) {
        ASSERT_TRUE(holds(b)) << "size " << b.size;
        give_back(b);
    }
}

// A block given back serves the next block of its size class, not one of another size: the
// freed blocks of a class are that class's alone.
TEST(RunAllocator, AGivenBackBlockServesTheNextOfItsSizeOnly)
{
    void* const a = ::operator new(100);
    ::operator delete(a);
    void* const larger = ::operator new(200);
    EXPECT_NE(larger, a);
    void* const same = ::operator new(97);  // the same 16-byte class as 100
    EXPECT_EQ(same, a);
    std::memset(same, 0x5A, 97);
    std::memset(larger, 0xA5, 200);
    EXPECT_EQ(static_cast<unsigned char*>(same)[96], 0x5A);
    ::operator delete(same, 97);
    ::operator delete(larger);
}

TEST(RunAllocator, AlignedBlocksHaveTheirAlignment)
{
    for (std::size_t align : {32u, 64u, 4096u}) {
        void* p = ::operator new(100, std::align_val_t(align));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << align;
        std::memset(p, 1, 100);
        ::operator delete(p, std::align_val_t(align));
    }
}

TEST(RunAllocator, ABlockTooLargeIsRefused)
{
    // Past what the header leaves room for (volatile: the compiler would refuse the literal size).
    volatile std::size_t huge = std::numeric_limits<std::size_t>::max() - 8;
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    ::operator delete(static_cast<void*>(nullptr));  // nothing to give back
}

}  // namespace
