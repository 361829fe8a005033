#include "platform/platform.h"

#include "common/sort_keys.h"

namespace platform {

namespace {
Services g_services;

// The names in the lists go in the order of the installed code page.
std::string codePageOfCharacter(std::string_view character) {
    TextCodec* codec = g_services.text;
    return codec ? codec->utf8ToCodePage(std::string(character)) : std::string();
}
} // namespace

Services& services() {
    return g_services;
}
void install(const Services& s) {
    g_services = s;
    SetNameCodePage(s.text ? &codePageOfCharacter : nullptr);
}

std::string toNative(const std::string& path) {
    return sys().driveMap().toNative(path);
}
std::string toDrivePath(const std::string& native) {
    return sys().driveMap().toDrivePath(native);
}

} // namespace platform
