// core/control/run_allocator.cpp: the C++ allocations of the program dimsolv-Q.
//
// A run of the core makes about ten thousand small blocks (texts, rows, lists), frees few of them
// before its end, and lives a few milliseconds in one thread. The C library's malloc spent about
// a hundred instructions on each (its bins are searched before the heap's top is cut), about 5 %
// of a large run. Here a block of up to kSmallMax bytes is cut from the current stretch of room
// (taken from malloc kStretch bytes at a time, so it lies on the same heap as before) or taken
// back from the list of freed blocks of its size; larger blocks are the C library's. (The stretch
// is small enough that the rest of the last one, untouched, does not push the heap's later blocks
// onto another large page.) Each block
// carries its size class in the 16 bytes before it (which keeps the blocks 16-byte aligned, as
// operator new must), so that operator delete, sized or not, finds where it goes.
//
// Linked only into dimsolv-Q: the sanitizer and fuzz builds keep the C library's allocator (whose
// checks a pool of our own would hide), and so do the tests and the other programs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kSmallMax = 1024;
constexpr std::size_t kClasses = kSmallMax / kGrain;
constexpr std::size_t kStretch = std::size_t(1) << 18;

/// What stands before every block: its class, 0 for a block of malloc.
struct alignas(16) Header {
    std::size_t size_class;
};
static_assert(sizeof(Header) == kGrain);

struct Freed {
    Freed* next;
};

// Zero-initialised before any constructor runs: blocks made by static constructors find them.
Freed* freed[kClasses + 1];
char* room = nullptr;
char* room_end = nullptr;

void* small_block(std::size_t size_class)
{
    if (Freed* f = freed[size_class]) {
        freed[size_class] = f->next;
        return f;
    }
    const std::size_t total = sizeof(Header) + size_class * kGrain;
    if (static_cast<std::size_t>(room_end - room) < total) {
        // The few bytes left of the old stretch stay unused.
        char* const stretch = static_cast<char*>(std::malloc(kStretch));
        if (!stretch) return nullptr;
        room = stretch;
        room_end = stretch + kStretch;
    }
    Header* const h = reinterpret_cast<Header*>(room);
    room += total;
    h->size_class = size_class;
    return h + 1;
}

void* block(std::size_t size) noexcept
{
    if (size <= kSmallMax) return small_block(size == 0 ? 1 : (size + kGrain - 1) / kGrain);
    if (size > SIZE_MAX - sizeof(Header)) return nullptr;
    Header* const h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    h->size_class = 0;
    return h + 1;
}

void release(void* p) noexcept
{
    if (!p) return;
    Header* const h = static_cast<Header*>(p) - 1;
    if (h->size_class == 0) {
        std::free(h);
        return;
    }
    Freed* const f = static_cast<Freed*>(p);
    f->next = freed[h->size_class];
    freed[h->size_class] = f;
}

void* block_or_throw(std::size_t size)
{
    for (;;) {
        if (void* p = block(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

/// Blocks of a larger alignment than 16 (none in the core today) are the C library's alone.
void* aligned_block(std::size_t size, std::align_val_t al) noexcept
{
    const auto a = static_cast<std::size_t>(al);
    const std::size_t rounded = (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded == 0 ? a : rounded);
}

void* aligned_block_or_throw(std::size_t size, std::align_val_t al)
{
    for (;;) {
        if (void* p = aligned_block(size, al)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return block_or_throw(size); }
void* operator new[](std::size_t size) { return block_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return block(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return block(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

void* operator new(std::size_t size, std::align_val_t al) { return aligned_block_or_throw(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return aligned_block_or_throw(size, al); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return aligned_block(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return aligned_block(size, al);
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
