/*
 * Reads a program's version resource into its string tables and translations, and fetches those
 * bytes for a drive path. Reader decodes little-endian words and zero-ended wide text, and reads
 * past the end of the bytes as zero. Its block method decodes one block header.
 * parseVersionResource walks three levels of blocks: the root, its info blocks, then their
 * entries. Each level stays within its parent's end and moves to the next four-byte boundary.
 * loadInfo maps the path, asks the system for the bytes, and hands them to the parser.
 */
#include "platform/win32/win32_version_info.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_shell.h"

#include <windows.h>

namespace platform::win32 {

namespace {

// One block of the resource: a length, the length of its value, its type (1 for text),
// its name, then its value and its children, each on a four-byte boundary.
struct Block {
    std::wstring key;
    std::size_t value = 0, valueLength = 0, children = 0, end = 0;
    bool text = false;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : b_(bytes) {}

    // Out of range gives 0, so a truncated block reads a length of 0 and block rejects it.
    unsigned word(std::size_t at) const {
        return at + 2 <= b_.size() ? unsigned(static_cast<unsigned char>(b_[at])) |
                                         unsigned(static_cast<unsigned char>(b_[at + 1])) << 8
                                   : 0;
    }
    // A zero-ended wide text at `at`, no further than `end`; `next` after its zero.
    std::wstring text(std::size_t at, std::size_t end, std::size_t* next = nullptr) const {
        std::wstring s;
        // The loop stops at the zero or at `end`. Without a zero, `next` may lie past `end`, and
        // block's `value <= end` check then fails.
        while (at + 2 <= end && word(at) != 0) {
            s += wchar_t(word(at));
            at += 2;
        }
        if (next)
            *next = at + 2;
        return s;
    }
    // Rounds up to a multiple of four, e.g. 13 → 16 and 16 → 16.
    static std::size_t aligned(std::size_t at) { return (at + 3) & ~std::size_t(3); }

    bool block(std::size_t at, std::size_t limit, Block& out) const {
        const std::size_t length = word(at);
        // Six bytes is the three header words alone; a block overrunning its parent's limit is
        // refused.
        if (length < 6 || at + length > limit)
            return false;
        out.end = at + length;
        out.valueLength = word(at + 2);
        out.text = word(at + 4) == 1;
        std::size_t afterKey = 0;
        out.key = text(at + 6, out.end, &afterKey);
        out.value = aligned(afterKey);
        // A text's value length counts characters, anything else's bytes.
        const std::size_t valueBytes = out.text ? out.valueLength * 2 : out.valueLength;
        // Example: a value at 40 with 5 text characters is 10 bytes, so children start at
        // aligned(50) = 52. The clamp keeps an oversized length inside the block.
        out.children = aligned(std::min(out.value + valueBytes, out.end));
        return out.value <= out.end;
    }

    const std::string& b_;
};

bool sameKey(const std::wstring& a, const wchar_t* b) {
    return a == b;
}

} // namespace

bool parseVersionResource(const std::string& bytes, VersionResource& out) {
    const Reader r(bytes);
    Block root;
    if (!r.block(0, bytes.size(), root) || !sameKey(root.key, L"VS_VERSION_INFO"))
        return false;
    out = VersionResource();
    // A malformed block ends only its own level's loop. What was parsed so far is kept, and the
    // result stays true once the root is valid.
    for (std::size_t at = root.children; at < root.end;) {
        Block info;
        if (!r.block(at, root.end, info))
            break;
        for (std::size_t c = info.children; c < info.end;) {
            Block child;
            if (!r.block(c, info.end, child))
                break;
            if (sameKey(info.key, L"StringFileInfo")) {
                auto& table = out.stringTables[toUtf8(child.key)];
                for (std::size_t s = child.children; s < child.end;) {
                    Block str;
                    if (!r.block(s, child.end, str))
                        break;
                    // Some tools count the value in bytes: the text ends at its zero either way.
                    table[toUtf8(str.key)] =
                        str.valueLength ? toUtf8(r.text(str.value, str.end)) : std::string();
                    s = Reader::aligned(str.end);
                }
            } else if (sameKey(info.key, L"VarFileInfo") && sameKey(child.key, L"Translation")) {
                // Each translation is two words. Here the value length counts bytes, and the loop
                // is bounded by both it and the block's end.
                for (std::size_t v = child.value;
                     v + 4 <= child.value + child.valueLength && v + 4 <= child.end; v += 4)
                    out.translations.push_back(
                        {std::uint16_t(r.word(v)), std::uint16_t(r.word(v + 2))});
            }
            c = Reader::aligned(child.end);
        }
        at = Reader::aligned(info.end);
    }
    return true;
}

std::uint32_t Win32VersionInfo::infoSize(const std::string& path) {
    const std::string native = map_.toNative(path);
    DWORD unused = 0;
    // An empty native path, a drive the map lacks, gives size 0.
    return native.empty() ? 0 : ::GetFileVersionInfoSizeW(apiPath(native).c_str(), &unused);
}

bool Win32VersionInfo::loadInfo(const std::string& path, std::uint32_t size, VersionResource& out) {
    const std::string native = map_.toNative(path);
    if (native.empty())
        return false;
    const std::wstring w = apiPath(native);
    DWORD unused = 0;
    const DWORD needed = ::GetFileVersionInfoSizeW(w.c_str(), &unused);
    // The caller's size must still cover what the system reports now; the buffer then takes
    // `needed` bytes, not `size`.
    if (needed == 0 || size < needed)
        return false;
    std::string bytes(needed, '\0');
    if (!::GetFileVersionInfoW(w.c_str(), 0, needed, bytes.data()))
        return false;
    return parseVersionResource(bytes, out);
}

} // namespace platform::win32
