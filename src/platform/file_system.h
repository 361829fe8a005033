#pragma once
// Files and folders, addressed by drive paths ("C:\dir\x"); native paths pass through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace platform {

// Attribute bits as the system reports them for folder entries.
enum FileAttribute : std::uint32_t {
    FA_READONLY = 0x1,
    FA_HIDDEN = 0x2,
    FA_SYSTEM = 0x4,
    FA_VOLUME = 0x8,
    FA_DIRECTORY = 0x10,
    FA_ARCHIVE = 0x20,
    FA_TEMPORARY = 0x100,
    FA_REPARSE_POINT = 0x400, // symbolic link or mount point: never entered by a walk
};

// 100-nanosecond intervals since 1 January 1601, UTC (the system's file time).
using FileTime = std::int64_t;

struct DirEntry {
    std::string name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0; // full size; 0 for folders and links
    FileTime creationTime = 0;
    FileTime lastAccessTime = 0;
    FileTime lastWriteTime = 0;

    bool isDirectory() const { return attributes & FA_DIRECTORY; }
    bool isReparsePoint() const { return attributes & FA_REPARSE_POINT; }
    bool isDots() const { return name == "." || name == ".."; }
    // The low 32 bits of the size read as a signed number: the size the classic listing shows.
    std::int32_t size32() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
    }
};

// How much a listing needs to know about each entry.
enum class ListDetail {
    Names, // name and the directory / reparse-point bits only: no stat per file (folders
           // and links get one each, to tell mounts and link targets apart)
    Sizes, // as Names, plus the size of files: one stat per file, none for "." and ".."
    Full,  // every field
};

// How a listing goes, beyond its detail.
struct ListOptions {
    ListDetail detail = ListDetail::Full;
    // When set and the detail is not Full, asked once for every entry but "." and ".."
    // (by name, before anything else is known of it, just before it is handed on): the
    // entries it picks come with every field. A walk that needs all of a few entries
    // found by name asks for no more than names (or sizes) of the others.
    std::function<bool(std::string_view name)> pick;
    // False: "." and ".." first, then the entries in the order the folder keeps them
    // (cheaper, for a walk that only adds up).
    bool byName = true;
    // False: at Names and Sizes detail a subfolder where another mount begins comes as a
    // plain folder (no look at each subfolder), for a walk that goes into subfolders only
    // through FileSystem::openFolder(parent, ...), which refuses one.
    bool mounts = true;
    // When set, told once before the first entry how many entries but "." and ".." follow
    // and how many bytes their names take together, for a caller that keeps them.
    std::function<void(std::size_t entries, std::size_t nameBytes)> expect;
    // False: "." and ".." may be left out (no look at either), for a walk that skips them.
    bool dots = true;
    // False: at Full detail a folder may come with its directory / reparse-point bits
    // alone, as at Names detail (no look at it, no dates), for a walk that looks up the
    // dates of the few folders it needs them for.
    bool folderDetail = true;
};

// A folder held open to be listed and to open its subfolders through it: a walk that
// goes down that way reaches each folder by one name from the folder it was listed in,
// so a subfolder swapped for a link meanwhile is never followed. Closed when destroyed.
class OpenFolder {
public:
    explicit OpenFolder(std::string p) : path(std::move(p)) {}
    virtual ~OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    const std::string path; // as the caller gave it
};

// While one lives, deletions in a row may share what the system knows of the files that
// running programs hold open, looked up at most a fraction of a second before.
class DeletionBatch {
public:
    virtual ~DeletionBatch() = default;
};

// A file open for reading or writing in pieces; closed when destroyed.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // Reads up to n bytes at the position: the count, 0 at the end, -1 on failure (a
    // stream's reader, like the HTTP body's, stops there and has no use for the reason).
    virtual std::int64_t read(void* into, std::size_t n) = 0;
    // Writes all n bytes at the position.
    virtual Outcome write(const void* bytes, std::size_t n) = 0;
    virtual Outcome seek(std::int64_t position) = 0;
    // -1 when the system cannot say.
    virtual std::int64_t size() = 0;
};

// Failures: whatever does something or reads something gives back an Outcome or a Result
// that carries the system's reason text (there is no "last error" to look up afterwards);
// questions (exists, isDirectory, findEntry, ownedByUser, refusesDeletion, driveType)
// answer yes or no. A caller that lets a failure reach the default handler raises it
// (Outcome::orThrow, Result::value): "Cannot open file ...", "Cannot create file ...".

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Lists every entry of a folder ("." and ".." first, then by name with ASCII letters
    // folded). The callback returns false to stop early. Fails when the folder cannot be
    // opened or read. Safe to call from several threads at once.
    virtual Outcome listFolder(const std::string& folder, ListDetail detail,
                               const std::function<bool(const DirEntry&)>& onEntry) = 0;
    // The same with the options above. This one lists picked entries by asking for every
    // field of all, and keeps the name order.
    virtual Outcome listFolder(const std::string& folder, const ListOptions& options,
                               const std::function<bool(const DirEntry&)>& onEntry) {
        if (!options.pick || options.detail == ListDetail::Full)
            return listFolder(folder, options.detail, onEntry);
        return listFolder(folder, ListDetail::Full, [&](const DirEntry& e) {
            if (!e.isDots())
                options.pick(e.name);
            return onEntry(e);
        });
    }
    // A folder opened to be listed; a link as its last part is followed (the folder the
    // user named). Fails when it is no folder or cannot be opened.
    // (Here by its path alone: the listing finds out.)
    [[nodiscard]] virtual Result<std::unique_ptr<OpenFolder>>
    openFolder(const std::string& folder) {
        return std::make_unique<OpenFolder>(folder);
    }
    // The subfolder `name` (as `parent`'s listing gave it) of an open folder; `path` is
    // its path. Never through a link: fails when the name is a link now, no folder, or the
    // root of another mount, as a walk never goes into one.
    [[nodiscard]] virtual Result<std::unique_ptr<OpenFolder>>
    openFolder(OpenFolder& /*parent*/, std::string_view /*name*/, const std::string& path) {
        // Here by its path (without a closing separator), looked at just before.
        std::string entry = path;
        if (entry.size() > 3 && (entry.back() == '\\' || entry.back() == '/'))
            entry.pop_back();
        DirEntry e;
        if (!findEntry(entry, e) || !e.isDirectory() || e.isReparsePoint())
            return Failure{Failure::Kind::InOut, path, "Not a folder of this tree"};
        return std::make_unique<OpenFolder>(path);
    }
    // Lists an open folder as listFolder(path, ...) does; safe to call from several
    // threads at once for different folders.
    virtual Outcome listFolder(OpenFolder& folder, const ListOptions& options,
                               const std::function<bool(const DirEntry&)>& onEntry) {
        return listFolder(folder.path, options, onEntry);
    }
    // One entry looked up by its path. Its name is the entry's own, as a listing shows it:
    // where names ignore case, the path's last component may be spelt otherwise.
    virtual bool findEntry(const std::string& path, DirEntry& entry) = 0;

    virtual bool exists(const std::string& path) = 0;      // without following a final link
    virtual bool isDirectory(const std::string& path) = 0; // a real folder, not a link to one

    // Whole-file read; its failure raises FileOpenError ("Cannot open file ...") or
    // InOutError.
    [[nodiscard]] virtual Result<std::string> readFile(const std::string& path) = 0;
    // Creates or truncates and writes; its failure raises FileCreateError or InOutError.
    [[nodiscard]] virtual Outcome writeFile(const std::string& path, const std::string& data) = 0;
    // Writes a temporary file beside `path` and renames it over `path`, so a crash or a
    // full disk never leaves a half-written file. Fails as writeFile; on failure the old
    // file is left untouched. Temporary copies of `path` that an earlier save left behind
    // (the program killed while it wrote) are removed.
    [[nodiscard]] virtual Outcome writeFileAtomic(const std::string& path,
                                                  const std::string& data) = 0;

    // A file or a link. As the system does, it refuses a file that a running process holds
    // open, and sockets, named pipes and device files.
    virtual Outcome deleteFile(const std::string& path) = 0;
    // For a loop of deletions (on this thread): keep the result alive while it runs.
    virtual std::unique_ptr<DeletionBatch> beginDeletions() { return nullptr; }
    // True when deleteFile would refuse this entry now for what it is or who holds it (a
    // file a running process holds open, a socket, a pipe): a look ahead for a preview.
    virtual bool refusesDeletion(const std::string&) { return false; }
    virtual Outcome removeDirectory(const std::string& path) = 0; // an empty folder
    virtual Outcome renameFile(const std::string& from, const std::string& to) = 0;
    virtual Outcome createDirectory(const std::string& path) = 0;

    // True when the entry itself (a link is not followed) belongs to the user running the
    // program; false when it is missing. Where every user has folders of their own, what
    // the user can reach is theirs.
    virtual bool ownedByUser(const std::string& path) { return exists(path); }
    // An existing file opened for reading (never null).
    [[nodiscard]] virtual Result<std::unique_ptr<OpenFile>> openFile(const std::string& path) = 0;
    // A new file opened for reading and writing, with these attributes where the system keeps
    // them (FA_READONLY, FA_HIDDEN, FA_TEMPORARY); fails when the name is taken or the file
    // cannot be created.
    [[nodiscard]] virtual Result<std::unique_ptr<OpenFile>>
    createFile(const std::string& path, std::uint32_t attributes) = 0;

    // Marks a file as a program that may be started (by its owner).
    virtual Outcome setRunnable(const std::string& path) { return unsupported(path); }
    // A new folder inside `parent` under a fresh name beginning with `prefix`, that only the
    // user may enter, list or change; its path with a trailing separator.
    [[nodiscard]] virtual Result<std::string> createPrivateFolder(const std::string& parent,
                                                                  const std::string& /*prefix*/) {
        return unsupported(parent);
    }
    // Sets a file's creation and last-write times where the system keeps them (the
    // last-access time stays).
    virtual Outcome setFileTimes(const std::string& path, FileTime /*creation*/,
                                 FileTime /*lastWrite*/) {
        return unsupported(path);
    }

    // Drive type of a root "X:\" (DriveType), DRIVE_NO_ROOT_DIR for unmapped letters.
    virtual std::uint8_t driveType(const std::string& root) = 0;
    // Capacity and free space available to the user; fails when the system cannot say.
    virtual Outcome diskFreeSpace(const std::string& root, std::int64_t& total,
                                  std::int64_t& freeBytes) = 0;

protected:
    // The failure of a service this system does not offer.
    static Failure unsupported(const std::string& path) {
        return {Failure::Kind::InOut, path, "Not supported"};
    }
};

} // namespace platform
