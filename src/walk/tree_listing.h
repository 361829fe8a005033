#pragma once
// The ordered walk over a folder tree that the junk scan and the wipe share, with the
// size workers listing ahead of it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "walk/walk_memory.h"

namespace platform {
class OpenFolder;
}

// A walk over a folder tree in the order one thread takes it (depth first, each folder's
// entries before anything below them) whose folders the size workers list ahead of it,
// so that the calling (user-interface) thread only goes through what they listed. With
// one worker the calling thread lists each folder itself as it comes to it. The folders
// listed and not yet reached hold about `aheadEntries` entries at most, however large the
// tree: once the workers are that far ahead they wait.
class TreeListing {
public:
    // What the lister made of one folder; the walk keeps it until the folder is left. It
    // lives on the walk's chunks, as its lists may (walkmem::Allocator).
    struct Folder : walkmem::OnWalkChunks {
        virtual ~Folder() = default;
        std::size_t weight = 0; // its entries, for the bound on what is listed ahead
    };
    // A subfolder the walk goes into: its path, and where in it the name it has in the
    // folder listed stands.
    struct Subfolder {
        Subfolder(std::string p, std::size_t at, std::size_t length)
            : path(std::move(p)), nameAt(std::uint32_t(at)), nameLength(std::uint32_t(length)) {}
        std::string path;
        std::uint32_t nameAt, nameLength;
    };
    // Lists the open folder (platform::files().listFolder(folder, ...); its path is
    // folder.path) and appends the subfolders the walk goes into, in the order it goes
    // into them; nullptr for a folder that cannot be listed. Runs on the workers, several
    // folders at once, and on the calling thread: it touches nothing but what it is given
    // and what it makes. A throw counts as a folder that cannot be listed.
    //
    // The walk opens the root by its path and every other folder by its name through the
    // folder it was listed in, held open until its last subfolder is opened: a subfolder
    // that became a link since, or where another mount begins, cannot be listed (so a
    // lister may leave mounts for the opening to find: ListOptions::mounts).
    using Lister = std::function<std::unique_ptr<Folder>(platform::OpenFolder& folder,
                                                         std::vector<Subfolder>& subfolders)>;
    // Two texts a lister may build names and paths in and keep for its next folder: the
    // pool worker's own, living as long as that worker; nullptr on any other thread (the
    // lister then uses buffers of its own). Not thread_local objects: the Windows build
    // frees a thread's thread-local storage before their destructors run.
    struct Buffers {
        std::string name, path;
    };
    static Buffers* workerBuffers();
    struct Node; // one folder of the walk

    TreeListing(const std::string& root, Lister lister, std::size_t aheadEntries);
    // Stops the workers' listing for it and waits until none lists anything of it; a walk
    // ended by a stop or a throw half way is sound to destroy.
    ~TreeListing();
    TreeListing(const TreeListing&) = delete;
    TreeListing& operator=(const TreeListing&) = delete;

    // The root folder, listed. While this thread waits for a worker, it lists folders of
    // the walk nobody has begun, or runs `whileWaiting` every few milliseconds (a pump,
    // which may throw).
    Node& root(const std::function<void()>& whileWaiting = {});
    // The k-th subfolder `parent`'s lister gave, listed; waits as root() does.
    Node& child(Node& parent, std::size_t k, const std::function<void()>& whileWaiting = {});
    // What the lister made of a listed folder; nullptr when it cannot be listed.
    static Folder* folder(Node& node);
    static std::string_view path(const Node& node);
    static std::size_t subfolders(const Node& node);
    // The walk is done with the k-th subfolder of `parent` and everything below it.
    void leave(Node& parent, std::size_t k);

private:
    void ready(Node& node, const std::function<void()>& whileWaiting);
    struct State;
    std::unique_ptr<State> state_;
};
