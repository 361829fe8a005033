/*
 * Implements the byte arithmetic of item identifier lists: each walk reads 16-bit little-endian
 * counts from the list's start and stops at the first count below 2, never looking into an item's
 * data. Lists are allocated zero-filled with calloc and freed with free, so a fresh buffer already
 * ends in a terminator, and concatenation and parent work by counting bytes alone.
 */
#include "platform/shell_namespace.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::size_t countAt(ConstItemIdList p) {
    return std::size_t(p[0]) | (std::size_t(p[1]) << 8);
}

} // namespace

std::size_t IdListSize(ConstItemIdList list) {
    if (!list)
        return 0;
    std::size_t total = 0;
    // A count below 2 could not hold itself: it ends the list like the terminator.
    for (std::size_t cb; (cb = countAt(list + total)) >= 2;)
        total += cb;
    // Items of 5 and 3 bytes give 8, plus the 2-byte terminator: 10.
    return total + 2;
}

ItemIdList IdListAlloc(std::size_t n) {
    // A request for zero bytes asks for one, so it is not mistaken for running out of memory.
    return static_cast<ItemIdList>(std::calloc(n ? n : 1, 1));
}

ItemIdList IdListCopy(ConstItemIdList list) {
    std::size_t n = IdListSize(list);
    if (!n)
        return nullptr;
    ItemIdList copy = IdListAlloc(n);
    if (copy)
        std::memcpy(copy, list, n);
    return copy;
}

ItemIdList IdListConcat(ConstItemIdList parent, ConstItemIdList child) {
    if (!parent)
        return IdListCopy(child);
    // The parent loses its 2-byte terminator; the child keeps its own.
    std::size_t head = IdListSize(parent) - 2;
    std::size_t tail = child ? IdListSize(child) : 2;
    ItemIdList out = IdListAlloc(head + tail);
    if (!out)
        return nullptr;
    std::memcpy(out, parent, head);
    if (child)
        std::memcpy(out + head, child, tail); // a missing child leaves the zeroed terminator
    return out;
}

ItemIdList IdListParent(ItemIdList list) {
    if (!list)
        return list;
    std::size_t last = 0, at = 0;
    bool any = false;
    // Remembers where the last item starts; zeroing its count turns it into the terminator, and
    // the buffer keeps its size.
    for (std::size_t cb; (cb = countAt(list + at)) >= 2; at += cb) {
        last = at;
        any = true;
    }
    if (any)
        list[last] = list[last + 1] = 0;
    return list;
}

void IdListFree(ItemIdList list) {
    std::free(list);
}

bool IdList::operator==(const IdList& o) const {
    std::size_t n = size();
    // Two null lists both have size 0 and compare equal.
    return n == o.size() && (n == 0 || std::memcmp(p_, o.p_, n) == 0);
}

} // namespace platform
