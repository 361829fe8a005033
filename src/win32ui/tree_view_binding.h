#pragma once
// A tree view on the system's tree control. Nodes are inserted as the model adds them; a
// node whose children are not read yet shows its expander, and opening it asks the model,
// which fills them in. Selection and expansion follow the model both ways.
#include <unordered_map>

#include "toolkit/tree_view.h"

// The toolkit's names of keys and answers come before the system's macros of the same names.
#include "toolkit/toolkit.h"

#include <windows.h>

#include <commctrl.h>

namespace win32ui {

class TreeViewWindow {
public:
    TreeViewWindow(toolkit::TreeView& tree, HWND parent);
    ~TreeViewWindow();
    TreeViewWindow(const TreeViewWindow&) = delete;
    TreeViewWindow& operator=(const TreeViewWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void apply(toolkit::Property p);
    void refresh();
    bool notify(const NMHDR& hdr, LRESULT& result);
    void detach(bool listening);
    // The control's item of a node (nullptr when not shown), for tests.
    HTREEITEM itemOf(const toolkit::TreeNode* node) const;

private:
    // Inserts the children of `node` (nullptr: the top level) the control does not have yet,
    // and theirs when `deep`.
    void insertChildren(const toolkit::TreeNode* node, bool deep);
    void setExpander(const toolkit::TreeNode& node);
    void showExpansion(const toolkit::TreeNode* node);
    void showSelection();
    toolkit::TreeNode* nodeOf(HTREEITEM item) const;

    toolkit::TreeView* tree_;
    HWND hwnd_ = nullptr;
    int listener_ = 0;
    bool syncing_ = false;
    const toolkit::TreeNode* userToggling_ = nullptr;
    std::unordered_map<const toolkit::TreeNode*, HTREEITEM> items_;
};

} // namespace win32ui
