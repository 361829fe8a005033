#include "walk/walk_memory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WALKMEM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WALKMEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WALKMEM_POISON(p, n) ((void)(p), (void)(n))
#define WALKMEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace walkmem {
namespace {

// Blocks are cut one after another from a chunk; a chunk counts its blocks not yet freed,
// plus one while blocks are still being cut from it. Larger blocks get pages of their own.
// Small chunks: the folders the walk is inside live long, and each keeps its chunk (with
// whatever else was cut from it) until the walk leaves it.
constexpr std::size_t kChunk = 16384;
constexpr std::size_t kOwnPages = 8192;
// Empty chunks kept for the next ones taken: a walk frees about as fast as it makes, so a
// few spare ones spare it most of the system calls (and the fresh pages' faults).
constexpr int kSpares = 2;

struct alignas(16) Chunk {
    std::atomic<std::size_t> refs{1};
    std::size_t used = 0;
};
// Before each block: its chunk (nullptr for a block on pages of its own) and its size.
struct alignas(16) Header {
    Chunk* chunk;
    std::size_t bytes;
};
static_assert(sizeof(Chunk) == 16 && sizeof(Header) == 16);

std::mutex g_mutex;
Chunk* g_current = nullptr;
Chunk* g_spares[kSpares] = {};
int g_spareCount = 0;

void unmapChunk(Chunk* c) noexcept {
    WALKMEM_UNPOISON(c, kChunk);
    platform::unmapPages(c, kChunk);
}

// The last block of `c` is gone, and no more are cut from it.
void recycle(Chunk* c) noexcept {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_spareCount < kSpares) {
            g_spares[g_spareCount++] = c;
            return;
        }
    }
    unmapChunk(c);
}

void unref(Chunk* c) noexcept {
    if (c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        recycle(c);
}

} // namespace

void* allocate(std::size_t bytes) {
    if (bytes > std::size_t(PTRDIFF_MAX)) // more than any block can be; the rounding would wrap
        throw std::bad_alloc();
    const std::size_t need = sizeof(Header) + ((bytes + 15) & ~std::size_t(15));
    if (need > kOwnPages) {
        auto* h = static_cast<Header*>(platform::mapPages(need));
        *h = {nullptr, need};
        return h + 1;
    }
    Chunk* full = nullptr;
    Header* h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_current || g_current->used + need > kChunk) {
            Chunk* next = g_spareCount ? g_spares[--g_spareCount]
                                       : static_cast<Chunk*>(platform::mapPages(kChunk));
            new (next) Chunk;
            next->used = sizeof(Chunk);
            WALKMEM_POISON(reinterpret_cast<char*>(next) + sizeof(Chunk), kChunk - sizeof(Chunk));
            full = g_current;
            g_current = next;
        }
        h = reinterpret_cast<Header*>(reinterpret_cast<char*>(g_current) + g_current->used);
        g_current->used += need;
        g_current->refs.fetch_add(1, std::memory_order_relaxed);
        WALKMEM_UNPOISON(h, need);
        *h = {g_current, need};
    }
    if (full)
        unref(full); // no more blocks are cut from it
    return h + 1;
}

void deallocate(void* block) noexcept {
    if (!block)
        return;
    Header* h = static_cast<Header*>(block) - 1;
    Chunk* c = h->chunk;
    if (!c) {
        platform::unmapPages(h, h->bytes);
        return;
    }
    WALKMEM_POISON(h, h->bytes);
    unref(c);
}

void release() noexcept {
    Chunk* current = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        current = g_current;
        g_current = nullptr;
    }
    if (current)
        unref(current);
    Chunk* spares[kSpares];
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (; g_spareCount > 0; ++n)
            spares[n] = g_spares[--g_spareCount];
    }
    for (int k = 0; k < n; ++k)
        unmapChunk(spares[k]);
}

} // namespace walkmem
