/*
 * Implements the folder picker: a tree of drives whose folders are listed only when a node is
 * first expanded, a walk that preselects a folder by expanding its way down, and a modal run that
 * returns the selected node's path. Every node keeps its full drive path in its data, which
 * expansion, selection, the status text and the result all read. Execute builds the browser,
 * preselects the initial folder from the show handler, runs the window modally and reads the
 * selection after OK.
 */
#include "app/directory_dialog.h"

#include <algorithm>
#include <cstddef>

#include "common/ascii_text.h"
#include "common/paths.h"
#include "common/sort_keys.h"
#include "platform/platform.h"
#include "services/machine_texts.h"

namespace {

constexpr int kDriveImage = 0;
constexpr int kFolderImage = 1;

} // namespace

std::string ShortenStatusPath(const std::string& path) {
    size_t last = path.rfind('\\');
    if (path.size() < 45 || last == std::string::npos)
        return path;
    std::string tail = path.substr(last);
    // The tail is cut from the last "\" on, so it keeps that separator, and the head's length
    // depends on whether what is left is even or odd. Example: a 60-character path ending in
    // "\file.txt" (9 characters) gives k = 36, which is even, so the head has 32 characters and
    // the result has 32 + 3 + 9 = 44. A 10-character tail gives k = 35, which is odd, so the head
    // again has 32 and the result has 45.
    long k = 45 - static_cast<long>(tail.size());
    long headLength = k % 2 == 0 ? k - 4 : k - 3;
    std::string head =
        headLength > 0 ? path.substr(0, static_cast<size_t>(headLength)) : std::string();
    return head + "..." + tail;
}

TFolderBrowser::TFolderBrowser(const std::string& title)
    : Form("TFolderBrowser"), lTitle(this, "lTitle"), tvFolders(this, "tvFolders"),
      lStatus(this, "lStatus"), btnOK(this, "btnOK"), btnCancel(this, "btnCancel") {
    setCaption("浏览文件夹");
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(320, 400);
    lTitle.setCaption(title);
    lTitle.setBounds(12, 8, 296, 36);
    lStatus.setBounds(12, 46, 296, 18);
    tvFolders.setBounds(12, 68, 296, 280);
    tvFolders.setAnchors(toolkit::AnchorsAll);
    btnOK.setCaption("确定");
    btnOK.setBounds(148, 360, 75, 25);
    btnOK.setAnchors(toolkit::AnchorsBottomRight);
    btnOK.modalResult = toolkit::mrOk;
    btnOK.isDefault = true;
    btnOK.setEnabled(false); // nothing to confirm before a folder is selected
    btnCancel.setCaption("取消");
    btnCancel.setBounds(233, 360, 75, 25);
    btnCancel.setAnchors(toolkit::AnchorsBottomRight);
    btnCancel.modalResult = toolkit::mrCancel;
    btnCancel.isCancel = true;

    tvFolders.onExpanding = [this](toolkit::TreeNode& n) { tvFoldersExpanding(n); };
    tvFolders.onChange = [this](toolkit::TreeNode* n) { tvFoldersChange(n); };

    // One root per drive, its data the drive's root path such as "C:\", marked as having children
    // so it can be opened before anything is listed.
    for (const platform::Drive& d : platform::sys().driveMap().drives()) {
        std::string root = std::string(1, d.letter) + ":\\";
        toolkit::TreeNode& node = tvFolders.add(nullptr, PathDisplayName(root), kDriveImage, root);
        node.setHasChildren(true);
    }
}

void TFolderBrowser::tvFoldersExpanding(toolkit::TreeNode& node) {
    // Links and mount points are left out: a folder chosen here is walked and cleaned, and
    // a walk never leaves the tree it starts in.
    std::vector<std::string> names;
    platform::files().listFolder(node.data, platform::ListDetail::Names,
                                 [&](const platform::DirEntry& e) {
                                     if (e.isDirectory() && !e.isDots() && !e.isReparsePoint())
                                         names.push_back(e.name);
                                     return true;
                                 });
    // In the order of every list of names (the listing's ties kept).
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNames(a, b) < 0;
    });
    for (const std::string& name : names) {
        // The child's data is its parent's path joined with its name, so every node holds a full
        // path.
        toolkit::TreeNode& child =
            tvFolders.add(&node, name, kFolderImage, JoinPath(node.data, name));
        child.setHasChildren(true); // found out when it is opened, so a drive opens at once
    }
}

void TFolderBrowser::tvFoldersChange(toolkit::TreeNode* node) {
    lStatus.setCaption(node ? ShortenStatusPath(node->data) : std::string());
    btnOK.setEnabled(node != nullptr);
}

bool TFolderBrowser::SelectFolder(const std::string& folder) {
    if (folder.size() < 2 || folder[1] != ':')
        return false;
    toolkit::TreeNode* at = nullptr;
    // The drive is matched on its letter alone, with case ignored on both sides; with no match the
    // walk cannot start.
    for (const auto& root : tvFolders.roots())
        if (AsciiUpper(root->data[0]) == AsciiUpper(folder[0]))
            at = root.get();
    if (!at)
        return false;
    bool found = true;
    for (const std::string& part : SplitPath(folder.substr(2))) {
        // Expanding the node runs the listing above for it, so its children exist before they are
        // matched against the part.
        tvFolders.expand(*at);
        toolkit::TreeNode* next = nullptr;
        for (const auto& child : at->children())
            if (SameText(child->text, part))
                next = child.get();
        if (!next) {
            found = false;
            break;
        }
        at = next;
    }
    // Reached both on success and on a missing part: the deepest node found is selected.
    tvFolders.select(at);
    return found;
}

std::string TFolderBrowser::SelectedPath() const {
    return tvFolders.selected() ? tvFolders.selected()->data : std::string();
}

bool TDirectoryDialog::Execute(toolkit::Form* /*owner*/, const std::string& title,
                               const std::string& initialFolder, std::string& path) {
    path.clear();
    std::string initial = initialFolder;
    // One trailing separator goes, so "C:\dir\" is walked as "C:\dir" and "C:\" as "C:".
    if (!initial.empty() && initial.back() == '\\')
        initial.pop_back();
    // The modal run disables every other window of the program while the browser is open.
    TFolderBrowser browser(title);
    browser.onShow = [&] { browser.SelectFolder(initial); };
    int result = browser.showModal();
    // Any close other than OK, or OK with no node, counts as a cancel and leaves `path` empty as
    // cleared above.
    if (result != toolkit::mrOk || browser.SelectedPath().empty())
        return false;
    path = browser.SelectedPath();
    return true;
}
