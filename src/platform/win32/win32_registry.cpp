/*
 * Reads the machine's registry through its 64-bit view and lays keys and values the program
 * creates over it, held in an in-memory HiveRegistry (created_). Reads look in created_ first and
 * then open the real key. Enumerations merge the real names with the created ones. A write never
 * reaches the machine: it goes into created_, and only under a key that already exists in created_
 * or in the real registry. Key opens a real key for reading and closes it when it goes out of
 * scope, so no handle outlives a call.
 */
#include "platform/win32/win32_registry.h"

#include <algorithm>

#include "common/ascii_text.h"
#include "platform/win32/wide_text.h"

// Last: its macros (REG_SZ, ...) bear the names of our own constants.
#include <windows.h>

namespace platform::win32 {

namespace {

HKEY rootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
        return HKEY_USERS;
    case RegistryRoot::CurrentConfig:
        return HKEY_CURRENT_CONFIG;
    }
    // This is reached only for a value outside the enumeration, which then falls back to the
    // current user.
    return HKEY_CURRENT_USER;
}

// An open key, closed whatever happens.
class Key {
public:
    Key(RegistryRoot root, const std::string& path) {
        std::string p = path;
        // Leading backslashes are stripped, so "\Software" and "Software" open the same key.
        while (!p.empty() && p.front() == '\\')
            p.erase(0, 1);
        // The 64-bit view: what the machine's own programs registered, whatever our build.
        if (::RegOpenKeyExW(rootKey(root), toWide(p).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &h_) !=
            ERROR_SUCCESS)
            h_ = nullptr;
    }
    ~Key() {
        if (h_)
            ::RegCloseKey(h_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return h_ != nullptr; }
    HKEY get() const { return h_; }

private:
    HKEY h_ = nullptr;
};

std::optional<RegistryValue> queryValue(HKEY key, const std::string& name) {
    const std::wstring wname = toWide(name);
    DWORD type = 0, size = 0;
    std::string raw;
    // The first call has no buffer and only learns the type and size. A missing value fails here
    // and the loop is skipped.
    LONG rc = ::RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls: ask again with the new size.
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        raw.assign(size, '\0');
        DWORD got = size;
        rc = ::RegQueryValueExW(key, wname.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(raw.data()), &got);
        if (rc == ERROR_SUCCESS) {
            raw.resize(got);
            break;
        }
        if (rc != ERROR_MORE_DATA)
            return std::nullopt;
        // When the system gives no larger size, the buffer is doubled plus two: a size of 10
        // becomes 22.
        size = got > size ? got : size * 2 + 2;
    }
    if (rc != ERROR_SUCCESS)
        return std::nullopt;

    RegistryValue v;
    v.type = type;
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        // The raw bytes are read as UTF-16 units, and an odd trailing byte is dropped.
        std::wstring text(raw.size() / 2, L'\0');
        std::copy(raw.begin(), raw.begin() + std::ptrdiff_t(text.size() * 2),
                  reinterpret_cast<char*>(text.data()));
        if (type == REG_MULTI_SZ) {
            // Each string followed by one zero; the list's closing zero (and a missing one) aside.
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            // Example: "a\0\0b\0\0" loses its trailing zeros to leave "a\0\0b", which yields "a",
            // "" and "b", each followed by one zero byte. Empty strings in the middle are kept.
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t end = text.find(L'\0', start);
                if (end == std::wstring::npos)
                    end = text.size();
                v.data += toUtf8(text.substr(start, end - start));
                v.data += '\0';
                start = end + 1;
            }
        } else {
            // Stored with a terminator, or without one by a careless writer: the text ends at the
            // first.
            const std::size_t end = text.find(L'\0');
            v.data = toUtf8(text.substr(0, end));
        }
    } else {
        // Other types keep their bytes exactly as stored.
        v.data = std::move(raw);
    }
    return v;
}

template <class Enumerate> std::vector<std::string> names(Enumerate next) {
    std::vector<std::string> out;
    std::wstring buffer(256, L'\0');
    // The index advances only on success. A too-small buffer is doubled and the same index is
    // asked again. Any other result, including the end of the list, stops the enumeration.
    for (DWORD i = 0;;) {
        DWORD n = DWORD(buffer.size());
        // n goes in as the buffer size in characters and comes back as the name's length without
        // its terminator.
        const LONG rc = next(i, buffer.data(), &n);
        if (rc == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break;
        out.push_back(toUtf8(std::wstring(buffer.data(), n)));
        ++i;
    }
    return out;
}

// Both lists in name order, letters folded, each name once (the program's own spelling
// of a name it created inside a real key gives way to the registry's).
std::vector<std::string> merged(std::vector<std::string> real,
                                const std::vector<std::string>& created) {
    // A created name is added only if no real name equals it with letters folded.
    for (const std::string& c : created)
        if (std::none_of(real.begin(), real.end(),
                         [&](const std::string& r) { return SameText(r, c); }))
            real.push_back(c);
    std::sort(real.begin(), real.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareText(a, b);
        // Names equal when folded are then ordered by their bytes, so the order does not depend on
        // the input.
        return c != 0 ? c < 0 : a < b;
    });
    return real;
}

} // namespace

Win32Registry::Win32Registry() = default;
Win32Registry::~Win32Registry() = default;

bool Win32Registry::openKey(RegistryRoot root, const std::string& key) {
    // A real key counts as open without being recorded in created_.
    return bool(Key(root, key)) || created_.openKey(root, key);
}

bool Win32Registry::createKey(RegistryRoot root, const std::string& key) {
    // An existing real key is reported as created and is not copied into created_.
    return bool(Key(root, key)) || created_.createKey(root, key);
}

std::optional<RegistryValue> Win32Registry::readValue(RegistryRoot root, const std::string& key,
                                                      const std::string& name) {
    // A value the program wrote hides the real one with the same name.
    if (auto v = created_.readValue(root, key, name))
        return v;
    Key k(root, key);
    if (!k)
        return std::nullopt;
    return queryValue(k.get(), name);
}

bool Win32Registry::writeValue(RegistryRoot root, const std::string& key, const std::string& name,
                               const RegistryValue& value) {
    // A real key is mirrored into created_ before its first write, so the value lands in memory.
    // Without either key the write fails.
    if (!created_.openKey(root, key) && !(Key(root, key) && created_.createKey(root, key)))
        return false;
    return created_.writeValue(root, key, name, value);
}

std::vector<std::string> Win32Registry::subkeys(RegistryRoot root, const std::string& key) {
    std::vector<std::string> real;
    if (Key k(root, key); k)
        real = names([&](DWORD i, wchar_t* into, DWORD* n) {
            return ::RegEnumKeyExW(k.get(), i, into, n, nullptr, nullptr, nullptr, nullptr);
        });
    return merged(std::move(real), created_.subkeys(root, key));
}

std::vector<std::string> Win32Registry::valueNames(RegistryRoot root, const std::string& key) {
    std::vector<std::string> real;
    if (Key k(root, key); k)
        real = names([&](DWORD i, wchar_t* into, DWORD* n) {
            return ::RegEnumValueW(k.get(), i, into, n, nullptr, nullptr, nullptr, nullptr);
        });
    return merged(std::move(real), created_.valueNames(root, key));
}

} // namespace platform::win32
