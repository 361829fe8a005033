#include "platform/hive_registry.h"

#include <exception>
#include <string_view>
#include <vector>

#include "common/ascii_text.h"
#include "common/unicode_text.h"

namespace platform {

std::uint32_t RegistryValue::dword() const {
    if (data.size() < 4)
        return 0;
    auto b = [&](int i) { return std::uint32_t(static_cast<unsigned char>(data[size_t(i)])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

namespace {

std::string fold(const std::string& s) {
    return AsciiUpper(s);
}

// Key path components, without empty ones ("\a\\b\" gives a, b). Only "\" separates:
// a key name may hold "/".
std::vector<std::string> split(const std::string& path) {
    return SplitPath(path, "\\");
}

bool rootByName(const std::string& name, RegistryRoot& root) {
    static const std::pair<const char*, RegistryRoot> names[] = {
        {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
        {"HKCR", RegistryRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {"HKCU", RegistryRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
        {"HKLM", RegistryRoot::LocalMachine},
        {"HKEY_USERS", RegistryRoot::Users},
        {"HKU", RegistryRoot::Users},
        {"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
        {"HKCC", RegistryRoot::CurrentConfig},
    };
    std::string f = fold(name);
    for (const auto& [n, r] : names)
        if (f == n) {
            root = r;
            return true;
        }
    return false;
}

// "name" or "na\"me" at s[i] (i at the opening quote); leaves i after the closing quote.
bool quoted(std::string_view s, size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"')
        return false;
    out.clear();
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            ++i;
            return true;
        } else {
            out += s[i];
        }
    }
    return false;
}

bool hexBytes(std::string_view s, std::string& out) {
    out.clear();
    int hi = -1;
    for (char c : s) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (hi >= 0)
                out += char(hi);
            hi = -1;
            continue;
        }
        int d = HexDigitValue(c);
        if (d < 0)
            return false;
        hi = hi < 0 ? d : hi * 16 + d;
        if (hi > 255)
            return false;
    }
    if (hi >= 0)
        out += char(hi);
    return true;
}

// The text of a string value's bytes as the file stores them.
std::string textOf(const std::string& bytes, bool wide) {
    std::string t = wide ? Utf16leToUtf8(bytes) : bytes;
    while (!t.empty() && t.back() == '\0')
        t.pop_back();
    return t;
}

} // namespace

struct HiveRegistry::Key {
    std::string name;
    std::map<std::string, std::unique_ptr<Key>> children;                // by folded name
    std::map<std::string, std::pair<std::string, RegistryValue>> values; // folded -> (name, value)

    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Frees the keys below from a list of its own, so a tree of any depth is freed without
    // one call per level.
    ~Key() {
        std::vector<std::unique_ptr<Key>> pending;
        auto take = [&pending](Key& k) {
            for (auto& entry : k.children)
                pending.push_back(std::move(entry.second));
            k.children.clear();
        };
        take(*this);
        while (!pending.empty()) {
            std::unique_ptr<Key> k = std::move(pending.back());
            pending.pop_back();
            take(*k);
        }
    }
};

namespace {

// The number of components of a key path, counted up to one past `limit`.
std::size_t depthOf(const std::string& path, std::size_t limit) {
    std::size_t depth = 0;
    bool inPart = false;
    for (char c : path) {
        if (c == '\\') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            if (++depth > limit)
                break;
        }
    }
    return depth;
}

} // namespace

HiveRegistry::HiveRegistry(TextCodec* codec) : codec_(codec) {}
HiveRegistry::~HiveRegistry() = default;

HiveRegistry::Key* HiveRegistry::find(RegistryRoot root, const std::string& path, bool create) {
    if (create && depthOf(path, kMaxKeyDepth) > kMaxKeyDepth)
        return nullptr;
    auto& r = roots_[root];
    if (!r)
        r = std::make_unique<Key>();
    Key* k = r.get();
    for (const std::string& part : split(path)) {
        auto& child = k->children[fold(part)];
        if (!child) {
            if (!create) {
                k->children.erase(fold(part));
                return nullptr;
            }
            child = std::make_unique<Key>();
            child->name = part;
        }
        k = child.get();
    }
    return k;
}

namespace {

// One change a hive file makes, in file order. A file is read whole into changes before
// any of them is made, so a file that cannot be read changes nothing.
struct HiveChange {
    enum Kind { OpenKey, DeleteKey, SetValue, DeleteValue } kind = OpenKey;
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string path; // OpenKey: the key; DeleteKey: its parent
    std::string name; // DeleteKey: the key's last component; the values: the value's name
    RegistryValue value;
};

// A logical line: its text and the number of the file line it starts on.
struct HiveLine {
    std::string text;
    std::size_t number;
};

// The file's lines, with the continuations of long hex values ("...,\" then more on the
// next line) joined. Each continuation is appended where the value grows, so a value of
// any number of lines costs time in proportion to its length.
std::vector<HiveLine> hiveLines(const std::string& text) {
    std::vector<HiveLine> lines;
    std::size_t at = 0, number = 0;
    bool continuing = false;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        std::size_t next = eol == std::string::npos ? text.size() : eol + 1;
        std::size_t end = eol == std::string::npos ? text.size() : eol;
        if (end > at && text[end - 1] == '\r')
            --end;
        ++number;
        if (continuing) {
            std::size_t b = text.find_first_not_of(" \t", at);
            if (b < end)
                lines.back().text.append(text, b, end - b);
        } else {
            lines.push_back({text.substr(at, end - at), number});
        }
        std::string& line = lines.back().text;
        // A backslash at the end continues a hex value only; the first line of the value
        // says whether it is one.
        continuing = !line.empty() && line.back() == '\\' &&
                     (continuing || line.find("=hex") != std::string::npos);
        if (continuing)
            line.pop_back();
        at = next;
    }
    return lines;
}

// The file's bytes as UTF-8 text: UTF-16LE or UTF-8 after their byte-order marks; any other
// 8-bit text is UTF-8 as it is or, with a codec, from the Chinese code page.
std::string hiveText(const std::string& raw, TextCodec* codec) {
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
        static_cast<unsigned char>(raw[1]) == 0xFE)
        return Utf16leToUtf8(raw.substr(2));
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return raw.substr(3);
    return codec ? codec->ansiToUtf8(raw) : raw;
}

// A hexadecimal number of one to eight digits (a dword's value, a value's type).
bool hexNumber(std::string_view digits, std::uint32_t& n) {
    if (digits.empty() || digits.size() > 8)
        return false;
    n = 0;
    for (char c : digits) {
        int d = HexDigitValue(c);
        if (d < 0)
            return false;
        n = n * 16 + std::uint32_t(d);
    }
    return true;
}

// The value a line's data after "=" stands for: "text", dword:n, hex:bytes or
// hex(type):bytes. False for data not in one of these forms.
bool valueOf(std::string_view data, bool wideData, TextCodec* codec, RegistryValue& v) {
    if (!data.empty() && data[0] == '"') {
        size_t q = 0;
        std::string s;
        if (!quoted(data, q, s))
            return false;
        v.type = REG_SZ;
        v.data = s;
        return true;
    }
    if (fold(std::string(data.substr(0, 6))) == "DWORD:") {
        std::uint32_t n;
        if (!hexNumber(data.substr(6), n))
            return false;
        v.type = REG_DWORD;
        v.data = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF),
                  char((n >> 24) & 0xFF)};
        return true;
    }
    if (fold(std::string(data.substr(0, 3))) != "HEX")
        return false;
    size_t colon = data.find(':');
    if (colon == std::string::npos)
        return false;
    std::string_view kind = data.substr(3, colon - 3);
    std::uint32_t type = REG_BINARY;
    if (!kind.empty() && (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                          !hexNumber(kind.substr(1, kind.size() - 2), type)))
        return false;
    std::string bytes;
    if (!hexBytes(data.substr(colon + 1), bytes))
        return false;
    v.type = type;
    if (!wideData && codec && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ))
        bytes = codec->ansiToUtf8(bytes);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        v.data = textOf(bytes, wideData);
    } else if (type == REG_MULTI_SZ) {
        std::string t = wideData ? Utf16leToUtf8(bytes) : bytes;
        // The list ends with an empty string: keep one zero after each string.
        while (t.size() >= 2 && t[t.size() - 1] == '\0' && t[t.size() - 2] == '\0')
            t.pop_back();
        if (t == std::string(1, '\0'))
            t.clear();
        v.data = t;
    } else {
        v.data = std::move(bytes);
    }
    return true;
}

enum class KeyLine { Change, PassOver, TooDeep };

// The change a "[root\path]" or "[-root\path]" line makes. A line naming no root it knows,
// or deleting a root itself, is passed over.
KeyLine keyChange(std::string_view line, HiveChange& change) {
    size_t close = line.rfind(']');
    if (close == std::string::npos)
        return KeyLine::PassOver;
    std::string path(line.substr(1, close - 1));
    bool remove = !path.empty() && path[0] == '-';
    if (remove)
        path.erase(0, 1);
    size_t slash = path.find('\\');
    RegistryRoot root = RegistryRoot::CurrentUser; // set by rootByName
    if (!rootByName(path.substr(0, slash), root))
        return KeyLine::PassOver;
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (depthOf(rest, HiveRegistry::kMaxKeyDepth) > HiveRegistry::kMaxKeyDepth)
        return KeyLine::TooDeep;
    if (!remove) {
        change = {HiveChange::OpenKey, root, rest, {}, {}};
        return KeyLine::Change;
    }
    auto parts = split(rest);
    if (parts.empty())
        return KeyLine::PassOver;
    std::string last = parts.back();
    parts.pop_back();
    std::string parentPath;
    for (const auto& p : parts)
        parentPath += p + "\\";
    change = {HiveChange::DeleteKey, root, parentPath, last, {}};
    return KeyLine::Change;
}

// The change a '"name"=data' or '@=data' line makes; false for a line not in that form.
bool valueChange(std::string_view line, bool wideData, TextCodec* codec, HiveChange& change) {
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
        pos = 1;
    } else if (!quoted(line, pos, name)) {
        return false;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    std::string_view data = line.substr(pos + 1);
    size_t db = data.find_first_not_of(" \t");
    data = db == std::string::npos ? std::string_view() : data.substr(db);
    if (data == "-") {
        change = {HiveChange::DeleteValue, {}, {}, name, {}};
        return true;
    }
    RegistryValue v;
    if (!valueOf(data, wideData, codec, v))
        return false;
    change = {HiveChange::SetValue, {}, {}, name, std::move(v)};
    return true;
}

} // namespace

bool HiveRegistry::load(const std::string& raw, HiveProblem* problem) {
    std::size_t lineNumber = 0;
    auto failed = [&](const std::string& reason) {
        if (problem)
            *problem = {lineNumber, reason};
        return false;
    };
    std::vector<HiveChange> changes;
    try {
        std::vector<HiveLine> lines = hiveLines(hiveText(raw, codec_));
        size_t first = 0;
        while (first < lines.size() &&
               lines[first].text.find_first_not_of(" \t") == std::string::npos)
            ++first;
        lineNumber = first < lines.size() ? lines[first].number : 1;
        if (first == lines.size())
            return failed("The file is empty.");
        const std::string& header = lines[first].text;
        bool v5 = header == "Windows Registry Editor Version 5.00";
        if (!v5 && header != "REGEDIT4")
            return failed("Not a registry export: it begins neither with \"Windows Registry Editor "
                          "Version 5.00\" "
                          "nor with \"REGEDIT4\".");
        // Version 5 keeps the bytes of expandable and multiple strings in UTF-16LE whatever
        // the file's own encoding; REGEDIT4 keeps them as 8-bit text.
        bool wideData = v5;

        bool inKey = false; // values count only below a key that is open
        for (size_t i = first + 1; i < lines.size(); ++i) {
            lineNumber = lines[i].number;
            std::string_view line = lines[i].text;
            size_t b = line.find_first_not_of(" \t");
            if (b == std::string::npos || line[b] == ';')
                continue;
            line.remove_prefix(b);
            HiveChange change;
            if (line[0] == '[') {
                inKey = false;
                KeyLine k = keyChange(line, change);
                if (k == KeyLine::TooDeep)
                    return failed("A key is nested deeper than " + std::to_string(kMaxKeyDepth) +
                                  " levels.");
                if (k == KeyLine::PassOver)
                    continue;
                inKey = change.kind == HiveChange::OpenKey;
                changes.push_back(std::move(change));
            } else if (inKey && valueChange(line, wideData, codec_, change)) {
                changes.push_back(std::move(change));
            }
        }
    } catch (const std::exception& e) {
        return failed(e.what()); // out of memory, mostly: the file changes nothing
    }

    std::lock_guard<std::mutex> lock(mutex_);
    Key* key = nullptr;
    for (HiveChange& c : changes) {
        switch (c.kind) {
        case HiveChange::OpenKey:
            key = find(c.root, c.path, true);
            break;
        case HiveChange::DeleteKey:
            key = nullptr;
            if (Key* parent = find(c.root, c.path, false))
                parent->children.erase(fold(c.name));
            break;
        case HiveChange::SetValue:
            key->values[fold(c.name)] = {c.name, std::move(c.value)};
            break;
        case HiveChange::DeleteValue:
            key->values.erase(fold(c.name));
            break;
        }
    }
    return true;
}

bool HiveRegistry::openKey(RegistryRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(root, key, false) != nullptr;
}

bool HiveRegistry::createKey(RegistryRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(root, key, true) != nullptr;
}

std::optional<RegistryValue> HiveRegistry::readValue(RegistryRoot root, const std::string& key,
                                                     const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key* k = find(root, key, false);
    if (!k)
        return std::nullopt;
    auto it = k->values.find(fold(name));
    if (it == k->values.end())
        return std::nullopt;
    return it->second.second;
}

bool HiveRegistry::writeValue(RegistryRoot root, const std::string& key, const std::string& name,
                              const RegistryValue& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key* k = find(root, key, false);
    if (!k)
        return false;
    k->values[fold(name)] = {name, value};
    return true;
}

std::vector<std::string> HiveRegistry::subkeys(RegistryRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    if (Key* k = find(root, key, false))
        for (const auto& [f, child] : k->children)
            out.push_back(child->name);
    return out;
}

std::vector<std::string> HiveRegistry::valueNames(RegistryRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    if (Key* k = find(root, key, false))
        for (const auto& [f, v] : k->values)
            out.push_back(v.first);
    return out;
}

} // namespace platform
