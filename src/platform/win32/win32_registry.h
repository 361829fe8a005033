#pragma once
#include <memory>

#include "platform/hive_registry.h"
#include "platform/registry.h"

namespace platform::win32 {

// The machine's registry, read through its 64-bit view. It is never written: keys and
// values the program creates live in memory on top of it, and reads see them first.
class Win32Registry : public Registry {
public:
    Win32Registry();
    ~Win32Registry() override;

    bool openKey(RegistryRoot root, const std::string& key) override;
    bool createKey(RegistryRoot root, const std::string& key) override;
    std::optional<RegistryValue> readValue(RegistryRoot root, const std::string& key,
                                           const std::string& name) override;
    bool writeValue(RegistryRoot root, const std::string& key, const std::string& name,
                    const RegistryValue& value) override;
    std::vector<std::string> subkeys(RegistryRoot root, const std::string& key) override;
    std::vector<std::string> valueNames(RegistryRoot root, const std::string& key) override;

private:
    HiveRegistry created_;
};

} // namespace platform::win32
