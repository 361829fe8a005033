#pragma once
// A tree view on the system's tree control. Nodes are inserted as the model adds them; a
// node whose children are not read yet shows its expander, and opening it asks the model,
// which fills them in. Selection and expansion follow the model both ways.
#include <unordered_map>

#include "toolkit/tree_view.h"
#include "win32ui/control_binding.h"

#include <commctrl.h>

namespace win32ui {

class TreeViewBinding : public ControlBinding {
public:
    TreeViewBinding(toolkit::TreeView& tree, HWND parent);

    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // The control's item of a node (nullptr when not shown).
    HTREEITEM itemOf(const toolkit::TreeNode* node) const;

protected:
    void apply(toolkit::Property p) override;

private:
    bool notify(const NMHDR& hdr, LRESULT& result);
    // Inserts the children of `node` (nullptr: the top level) the control does not have yet,
    // and theirs when `deep`.
    void insertChildren(const toolkit::TreeNode* node, bool deep);
    void removeAll();
    void setExpander(const toolkit::TreeNode& node);
    void showExpansion(const toolkit::TreeNode* node);
    void showSelection();
    toolkit::TreeNode* nodeOf(HTREEITEM item) const;

    toolkit::TreeView& tree_;
    bool syncing_ = false;
    const toolkit::TreeNode* userToggling_ = nullptr;
    std::unordered_map<const toolkit::TreeNode*, HTREEITEM> items_;
};

} // namespace win32ui
