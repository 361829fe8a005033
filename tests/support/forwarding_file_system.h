/*
 * Forwards each platform::FileSystem call unchanged to the file system that was installed when the
 * object was built, so a test's fake can derive from it and override only the calls whose answers
 * it changes. Construction keeps the installed file system in `real` and installs this object in
 * its place. Destruction installs `real` again, whatever file system was installed in the
 * meantime. Nested instances must therefore end in the reverse order of their construction.
 * Copying is deleted, so no second object can restore the same pointer.
 */
#pragma once
// A stand-in for the file system that hands every call to the installed one, for fakes
// that change one or two answers. It installs itself while it lives and puts the previous
// file system back when it goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace testsupport {

class ForwardingFileSystem : public platform::FileSystem {
public:
    // `real` is read before this object is installed, so it holds the previous file system rather
    // than this one; read afterwards, every call would come back here without end.
    ForwardingFileSystem() : real(&platform::files()) {
        auto s = platform::services();
        s.files = this;
        platform::install(s);
    }
    // Only the files member is put back; other services installed meanwhile, such as a clock, stay
    // as they are now.
    ~ForwardingFileSystem() override {
        auto s = platform::services();
        s.files = real;
        platform::install(s);
    }
    ForwardingFileSystem(const ForwardingFileSystem&) = delete;
    ForwardingFileSystem& operator=(const ForwardingFileSystem&) = delete;

    // The listing with options is left to its default on purpose: it comes back through
    // this one, so a fake that watches listings sees them all.
    platform::Outcome
    listFolder(const std::string& folder, platform::ListDetail detail,
               const std::function<bool(const platform::DirEntry&)>& onEntry) override {
        return real->listFolder(folder, detail, onEntry);
    }
    bool findEntry(const std::string& p, platform::DirEntry& e) override {
        return real->findEntry(p, e);
    }
    bool exists(const std::string& p) override { return real->exists(p); }
    bool isDirectory(const std::string& p) override { return real->isDirectory(p); }
    platform::Result<std::string> readFile(const std::string& p) override {
        return real->readFile(p);
    }
    platform::Outcome writeFile(const std::string& p, const std::string& d) override {
        return real->writeFile(p, d);
    }
    platform::Outcome writeFileAtomic(const std::string& p, const std::string& d) override {
        return real->writeFileAtomic(p, d);
    }
    platform::Outcome deleteFile(const std::string& p) override { return real->deleteFile(p); }
    std::unique_ptr<platform::DeletionBatch> beginDeletions() override {
        return real->beginDeletions();
    }
    platform::Outcome removeDirectory(const std::string& p) override {
        return real->removeDirectory(p);
    }
    platform::Outcome renameFile(const std::string& a, const std::string& b) override {
        return real->renameFile(a, b);
    }
    platform::Outcome createDirectory(const std::string& p) override {
        return real->createDirectory(p);
    }
    bool ownedByUser(const std::string& p) override { return real->ownedByUser(p); }
    platform::Result<std::unique_ptr<platform::OpenFile>> openFile(const std::string& p) override {
        return real->openFile(p);
    }
    platform::Result<std::unique_ptr<platform::OpenFile>> createFile(const std::string& p,
                                                                     std::uint32_t a) override {
        return real->createFile(p, a);
    }
    platform::Outcome setRunnable(const std::string& p) override { return real->setRunnable(p); }
    platform::Result<std::string> createPrivateFolder(const std::string& p,
                                                      const std::string& prefix) override {
        return real->createPrivateFolder(p, prefix);
    }
    platform::Outcome setFileTimes(const std::string& p, platform::FileTime c,
                                   platform::FileTime w) override {
        return real->setFileTimes(p, c, w);
    }
    std::uint8_t driveType(const std::string& r) override { return real->driveType(r); }
    platform::Outcome diskFreeSpace(const std::string& r, std::int64_t& t,
                                    std::int64_t& f) override {
        return real->diskFreeSpace(r, t, f);
    }

protected:
    // The file system that was installed before this one. The object never deletes it, and derived
    // fakes call through it for every answer they keep.
    platform::FileSystem* real;
};

} // namespace testsupport
