#pragma once
// Storage straight from the system's pages for large, short-lived blocks. A block of the
// heap that a worker fills and another thread frees later leaves a hole in the worker's
// heap, which stays counted against the process; pages go back to the system when freed.
#include <cstddef>
#include <new>

namespace platform {

// Whole pages, zero-filled; bad_alloc when none are left. Defined by each platform.
void* mapPages(std::size_t bytes);
void unmapPages(void* block, std::size_t bytes) noexcept;

// An allocator for containers that grow large now and then: small blocks come from the
// heap as usual, blocks of `mappedFrom` bytes and more from the system's pages.
template <class T, std::size_t mappedFrom = 8192> struct LargeOnPages {
    using value_type = T;
    template <class U> struct rebind { using other = LargeOnPages<U, mappedFrom>; };
    LargeOnPages() = default;
    template <class U> LargeOnPages(const LargeOnPages<U, mappedFrom>&) noexcept {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes >= mappedFrom ? mapPages(bytes) : ::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= mappedFrom)
            unmapPages(p, bytes);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const LargeOnPages<U, mappedFrom>&) const noexcept {
        return true;
    }
};

} // namespace platform
