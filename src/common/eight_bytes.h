#pragma once
// Bytes eight at a time, for tests asked of every name a walk lists: a word of eight bytes
// with each byte `b` (kEightBytes * b), and whether some byte of a word is 0 (exact).
#include <cstdint>

inline constexpr std::uint64_t kEightBytes = 0x0101010101010101u;

constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return (word - kEightBytes) & ~word & (kEightBytes * 0x80);
}
