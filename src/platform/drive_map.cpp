#include "platform/drive_map.h"

#include <algorithm>

#include "common/ascii_text.h"

namespace platform {

void DriveMap::set(char letter, std::string nativeRoot, std::uint8_t type) {
    letter = AsciiUpper(letter);
    if (letter < 'C' || letter > 'Z')
        return;
    // Trailing slashes are dropped, but a root made only of slashes becomes "/": "/mnt/c//" gives
    // "/mnt/c", "///" gives "/".
    while (nativeRoot.size() > 1 && nativeRoot.back() == '/')
        nativeRoot.pop_back();
    if (nativeRoot.empty())
        nativeRoot = "/";
    Drive d{letter, std::move(nativeRoot), type};
    // The first drive whose letter is not below the new one: an equal letter is replaced,
    // otherwise the insert before it keeps the letter order (with D and F mapped, E goes before
    // F).
    auto it = std::find_if(drives_.begin(), drives_.end(),
                           [&](const Drive& x) { return x.letter >= letter; });
    if (it != drives_.end() && it->letter == letter)
        *it = std::move(d);
    else
        drives_.insert(it, std::move(d));
}

const Drive* DriveMap::find(char letter) const {
    letter = AsciiUpper(letter);
    for (const auto& d : drives_)
        if (d.letter == letter)
            return &d;
    return nullptr;
}

bool DriveMap::isDrivePath(const std::string& path) {
    if (path.size() < 2 || path[1] != ':')
        return false;
    char c = AsciiUpper(path[0]);
    return c >= 'A' && c <= 'Z';
}

namespace {

// U+FF3C, FULLWIDTH REVERSE SOLIDUS: a native "\" inside a name.
constexpr std::string_view kBackslash = "\xEF\xBC\xBC";
// U+F05C, a private-use character: the next stand-in is meant as itself.
constexpr std::string_view kLiteral = "\xEF\x81\x9C";

bool mayNeedSpelling(std::string_view s, bool native) {
    for (char c : s)
        if (c == '\xEF' || (native && c == '\\'))
            return true;
    return false;
}

} // namespace

std::string DriveMap::nameToDrivePath(std::string_view name) {
    if (!mayNeedSpelling(name, true))
        return std::string(name);
    std::string out;
    out.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        std::string_view rest = name.substr(i);
        if (name[i] == '\\') {
            out += kBackslash;
            ++i;
        } else if (rest.substr(0, 3) == kBackslash || rest.substr(0, 3) == kLiteral) {
            out += kLiteral;
            out += rest.substr(0, 3);
            i += 3;
        } else {
            out += name[i++];
        }
    }
    return out;
}

std::string DriveMap::nameToNative(std::string_view name) {
    if (!mayNeedSpelling(name, false))
        return std::string(name);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::string_view rest = name.substr(i);
        if (rest.substr(0, 3) == kLiteral &&
            (rest.substr(3, 3) == kBackslash || rest.substr(3, 3) == kLiteral)) {
            out += rest.substr(3, 3);
            i += 6;
        } else if (rest.substr(0, 3) == kBackslash) {
            out += '\\';
            i += 3;
        } else {
            out += name[i++]; // a mark before nothing it marks stands for itself
        }
    }
    return out;
}

std::string DriveMap::toNative(const std::string& path) const {
    if (!isDrivePath(path))
        return path;
    const Drive* d = find(path[0]);
    if (!d)
        return {};
    // Separators become "/" before names are respelt, so a "\" that nameToNative brings back stays
    // inside a name. With root "/mnt/c", "C:\a\b" gives "/a/b", then "a/b", then "/mnt/c/a/b";
    // "C:" alone gives the root.
    std::string rest = path.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    // After the separators: a "\" the names give back is part of a name.
    rest = nameToNative(rest);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    if (rest.empty())
        return d->nativeRoot;
    if (d->nativeRoot == "/")
        return "/" + rest;
    return d->nativeRoot + "/" + rest;
}

std::string DriveMap::toDrivePath(const std::string& native) const {
    const Drive* best = nullptr;
    for (const auto& d : drives_) {
        const std::string& r = d.nativeRoot;
        // The root must end at a component boundary: "/mnt/c" covers "/mnt/c" and "/mnt/c/x" but
        // not "/mnt/cd". Root "/" covers every absolute path, and the longest matching root wins.
        bool under = (r == "/") ? (!native.empty() && native[0] == '/')
                                : (native.compare(0, r.size(), r) == 0 &&
                                   (native.size() == r.size() || native[r.size()] == '/'));
        if (under && (!best || r.size() > best->nativeRoot.size()))
            best = &d;
    }
    if (!best)
        return native;
    // Each name spelt for a drive path before "/" becomes the separator.
    std::string rest =
        nameToDrivePath(best->nativeRoot == "/" ? native : native.substr(best->nativeRoot.size()));
    std::replace(rest.begin(), rest.end(), '/', '\\');
    while (!rest.empty() && rest.front() == '\\')
        rest.erase(rest.begin());
    // A trailing separator is dropped, except for the drive root itself.
    while (!rest.empty() && rest.back() == '\\')
        rest.pop_back();
    // Native "/mnt/c" under root "/mnt/c" leaves rest empty and gives "C:\".
    return std::string(1, best->letter) + ":\\" + rest;
}

} // namespace platform
