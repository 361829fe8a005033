/*
 * Mirrors a tree model into the system tree-view control. items_ maps each model node to its tree
 * item, and each item's lParam holds its node pointer, so lookups work both ways. Model changes
 * arrive in apply and are pushed with insertChildren, showExpansion and showSelection, which set
 * syncing_ so the control's resulting notifications are not sent back to the model. User actions
 * arrive through notify and reach the model inside run(); userToggling_ marks the node the user is
 * expanding so showExpansion leaves it to the control.
 */
#include "win32ui/tree_view_binding.h"

#include "win32ui/system_images.h"
#include "win32ui/ui_text.h"

namespace win32ui {

using namespace toolkit;

namespace {

// The trees' pictures: a drive first, then a folder.
int treeImage(int index) {
    // Index 0 maps to picture 8, and every other index maps to picture 3.
    return imageSlot(index == 0 ? 8 : 3);
}

} // namespace

TreeViewBinding::TreeViewBinding(TreeView& tree, HWND parent)
    : ControlBinding(tree, createChild(WC_TREEVIEWW,
                                       WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS |
                                           TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                       WS_EX_CLIENTEDGE, parent)),
      tree_(tree) {
    // The small-icon list is shared and lives for the whole process, so the control is given it
    // but never destroys it.
    if (hwnd_)
        SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(systemImages(false)));
}

void TreeViewBinding::removeAll() {
    // Deleting TVI_ROOT removes every item, and the selection changes this causes are ignored
    // while syncing_ is set.
    syncing_ = true;
    SendMessageW(hwnd_, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    items_.clear();
    syncing_ = false;
}

HTREEITEM TreeViewBinding::itemOf(const TreeNode* node) const {
    auto it = items_.find(node);
    return it == items_.end() ? nullptr : it->second;
}

TreeNode* TreeViewBinding::nodeOf(HTREEITEM item) const {
    if (!item || !hwnd_)
        return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, LPARAM(&tv)))
        return nullptr;
    // This is the node pointer stored at insertion. nullptr is returned for a null item, for no
    // window, or when the control rejects the handle.
    return reinterpret_cast<TreeNode*>(tv.lParam);
}

void TreeViewBinding::apply(Property p) {
    if (!hwnd_ || dying_)
        return;
    // When applying_ is set and no item exists yet, the whole model is built from scratch, with
    // its expansion and selection included.
    if (applying_ && p == Property::Items && items_.empty()) {
        // A refresh: the whole tree as the model has it now.
        insertChildren(nullptr, true);
        showExpansion(nullptr);
        showSelection();
        return;
    }
    switch (p) {
    case Property::Items: {
        const TreeNode* node = tree_.changedNode();
        if (!node && tree_.roots().empty()) {
            removeAll(); // a clear: the model's nodes are gone, and so are ours
        } else if (!node || itemOf(node)) {
            insertChildren(node, false);
        }
        break;
    }
    case Property::Other:
        showExpansion(nullptr);
        break;
    case Property::Selection:
        showSelection();
        break;
    default:
        break;
    }
}

void TreeViewBinding::insertChildren(const TreeNode* node, bool deep) {
    const auto& kids = node ? node->children() : tree_.roots();
    HTREEITEM parent = node ? itemOf(node) : TVI_ROOT;
    syncing_ = true;
    for (const auto& k : kids) {
        // Items that already exist are kept, so repeated calls only add nodes that are missing.
        // New items always go to the end of their parent.
        if (!itemOf(k.get())) {
            std::wstring text = toWide(k->text);
            TVINSERTSTRUCTW ins{};
            ins.hParent = parent;
            ins.hInsertAfter = TVI_LAST;
            ins.item.mask =
                TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            ins.item.pszText = text.data();
            ins.item.lParam = LPARAM(k.get());
            // The expander shows whenever the model reports children, even before those children
            // have items.
            ins.item.cChildren = k->hasChildren() ? 1 : 0;
            ins.item.iImage = ins.item.iSelectedImage =
                k->imageIndex >= 0 ? treeImage(k->imageIndex) : I_IMAGENONE;
            HTREEITEM h = HTREEITEM(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, LPARAM(&ins)));
            if (h)
                items_[k.get()] = h;
        }
        if (deep)
            insertChildren(k.get(), true);
    }
    // The parent's expander is refreshed, because its child count may have changed.
    if (node)
        setExpander(*node);
    syncing_ = false;
}

void TreeViewBinding::setExpander(const TreeNode& node) {
    HTREEITEM h = itemOf(&node);
    if (!h)
        return;
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tv.hItem = h;
    // With cChildren 0, the control removes the button from an item that has no children.
    tv.cChildren = node.hasChildren() ? 1 : 0;
    SendMessageW(hwnd_, TVM_SETITEMW, 0, LPARAM(&tv));
}

void TreeViewBinding::showExpansion(const TreeNode* node) {
    const auto& kids = node ? node->children() : tree_.roots();
    syncing_ = true;
    for (const auto& k : kids) {
        HTREEITEM h = itemOf(k.get());
        if (!h)
            continue;
        bool open =
            (SendMessageW(hwnd_, TVM_GETITEMSTATE, WPARAM(h), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        // The node the user is opening or closing: the control does that itself.
        if (open != k->expanded() && k.get() != userToggling_) {
            setExpander(*k);
            SendMessageW(hwnd_, TVM_EXPAND, k->expanded() ? TVE_EXPAND : TVE_COLLAPSE, LPARAM(h));
        }
        if (k->expanded())
            showExpansion(k.get());
    }
    syncing_ = false;
}

void TreeViewBinding::showSelection() {
    HTREEITEM want = itemOf(tree_.selected());
    HTREEITEM now = HTREEITEM(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // Returning early avoids a redundant select and the scrolling that comes with it. A null want
    // clears the control's selection.
    if (want == now)
        return;
    syncing_ = true;
    SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, LPARAM(want));
    if (want)
        SendMessageW(hwnd_, TVM_ENSUREVISIBLE, 0, LPARAM(want));
    syncing_ = false;
}

bool TreeViewBinding::parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Tree notifications reach the parent window as WM_NOTIFY. Unhandled ones fall back to the
    // base binding.
    if (msg == WM_NOTIFY && lp && notify(*reinterpret_cast<const NMHDR*>(lp), result))
        return true;
    return ControlBinding::parentMessage(msg, wp, lp, result);
}

bool TreeViewBinding::notify(const NMHDR& hdr, LRESULT& result) {
    if (dying_ || hdr.hwndFrom != hwnd_)
        return false;
    result = 0;
    TreeView* tree = &tree_;
    switch (hdr.code) {
    case TVN_ITEMEXPANDINGW: {
        const auto& nm = reinterpret_cast<const NMTREEVIEWW&>(hdr);
        // Expansions started by showExpansion are allowed (result 0) and not reported back to the
        // model.
        if (syncing_)
            return true;
        TreeNode* node = nodeOf(nm.itemNew.hItem);
        if (!node)
            return true;
        userToggling_ = node;
        bool alive = true;
        if (nm.action & TVE_EXPAND)
            alive = run([tree, node] { tree->expand(*node); });
        else if (nm.action & TVE_COLLAPSE)
            alive = run([tree, node] { tree->collapse(*node); });
        // When run reports false, nothing more of this binding is touched.
        if (!alive)
            return true;
        userToggling_ = nullptr;
        // A node found to have no children shows no expander and does not open.
        result = node->hasChildren() ? FALSE : TRUE;
        if (result)
            setExpander(*node);
        return true;
    }
    case TVN_SELCHANGEDW: {
        if (syncing_)
            return true;
        TreeNode* node = nodeOf(reinterpret_cast<const NMTREEVIEWW&>(hdr).itemNew.hItem);
        // The model is told only of selections that differ from its own, which avoids a round trip
        // back into the model.
        if (node != tree->selected())
            run([tree, node] { tree->select(node); });
        return true;
    }
    case NM_CLICK:
        run([tree] { tree->click(); });
        return true;
    case NM_DBLCLK:
        run([tree] { tree->dblClick(); });
        return true;
    default:
        return false;
    }
}

} // namespace win32ui

namespace win32ui {
namespace {

// Initialising this constant registers the factory for TreeView controls at static-initialisation
// time.
[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::TreeView, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<TreeViewBinding>(static_cast<TreeView&>(c), parent);
    });

} // namespace
} // namespace win32ui
