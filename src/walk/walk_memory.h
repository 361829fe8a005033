#pragma once
// Memory for what an ordered walk lists ahead of itself: its folders' nodes and what the
// listers make of them. These blocks are made by the workers and freed, in about the order
// they were made, by the thread that walks, so they come from chunks of the system's pages
// of their own: a chunk goes back (or to the next walk's use) once its last block is
// freed, instead of leaving holes in the workers' heaps that the process keeps.
#include <cstddef>
#include <new>

namespace walkmem {

// A block of at least `bytes`, aligned to 16; bad_alloc when no memory is left. Any
// thread may make and free blocks, each on its own.
void* allocate(std::size_t bytes);
void deallocate(void* block) noexcept;
// The chunk blocks are being taken from and the empty chunks kept for reuse go back to the
// system as soon as their blocks are freed: for the end of a walk.
void release() noexcept;

// For a container whose elements live on the walk's chunks.
template <class T> struct Allocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(walkmem::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { walkmem::deallocate(p); }
    template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

// A base for objects that live on the walk's chunks.
struct OnWalkChunks {
    static void* operator new(std::size_t bytes) { return allocate(bytes); }
    static void operator delete(void* block) noexcept { deallocate(block); }
};

} // namespace walkmem
