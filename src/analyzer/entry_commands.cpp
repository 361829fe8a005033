/*
 * Holds the string rules behind the analyzer's entry commands and the one command that changes the
 * disk. Paths join the path box's text and a row's caption, or under "My Computer" take the drive
 * letter just before the caption's first colon. AnalyzeTarget builds on RowFolder, and
 * DeleteFolderContents lists a folder in full before deleting each entry.
 */
#include "analyzer/entry_commands.h"

#include <vector>

#include "common/paths.h"
#include "platform/platform.h"
#include "services/folder_sizes.h"

std::string EntryPath(const std::string& pathBoxText, const std::string& caption) {
    return JoinPath(pathBoxText, caption);
}

bool IsFileRow(const std::string& sizeCell) {
    // Only the first character counts: "12KB" is a file row, "System Disk " a folder row.
    return !sizeCell.empty() && sizeCell[0] >= '1' && sizeCell[0] <= '9';
}

std::string RowFolder(const std::string& listedFolder, const std::string& caption) {
    if (listedFolder != "My Computer")
        return EntryPath(listedFolder, caption);
    size_t colon = caption.find(':');
    // The letter is the character before the colon, so "本地磁盘 (C:)" gives "C:\"; a colon in the
    // first position has no letter and gives empty.
    return colon != std::string::npos && colon >= 1 ? caption.substr(colon - 1, 2) + "\\"
                                                    : std::string();
}

std::string AnalyzeTarget(const std::string& pathBoxText, bool rowSelected,
                          const std::string& caption) {
    std::string path = rowSelected ? RowFolder(pathBoxText, caption) : pathBoxText;
    // An empty result, from a caption with no drive or an empty path box, falls back to "My
    // Computer" before the backslash is added.
    if (path.empty())
        path = "My Computer";
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

std::string DeleteQuestion(const std::string& entryPath, bool fileRow) {
    return fileRow
               ? "确定要永久删除文件 \"" + entryPath + "\" 吗？"
               : "确定要永久删除文件夹 \"" + entryPath + "\" 中的全部内容吗？\r\n(文件夹本身保留)";
}

void DeleteFolderContents(const std::string& folder, const std::function<void()>& onError) {
    // Listed first, deleted after: a folder changing under its own listing may skip entries.
    std::vector<platform::DirEntry> entries;
    platform::files().listFolder(folder, platform::ListDetail::Names,
                                 [&](const platform::DirEntry& e) {
                                     if (!e.isDots())
                                         entries.push_back(e);
                                     return true;
                                 });
    for (const platform::DirEntry& e : entries) {
        std::string path = JoinPath(folder, e.name);
        // Subfolders that are not reparse points go to DeleteTree; links and files are deleted as
        // single entries, and a failure only calls onError before the loop goes on.
        bool ok = e.isDirectory() && !e.isReparsePoint() ? DeleteTree(path)
                                                         : platform::files().deleteFile(path).ok();
        if (!ok && onError)
            onError();
    }
}
