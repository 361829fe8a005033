// The controls the system's own window classes show: buttons, check boxes, edits, memos,
// combo boxes, spin edits, progress bars and status bars.
#include <algorithm>
#include <memory>

#include "toolkit/combo_box.h"
#include "toolkit/control.h"
#include "toolkit/panel_widths.h"
#include "toolkit/spin_edit.h"
#include "toolkit/toolkit.h"
#include "win32ui/control_binding.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

#include <commctrl.h>

namespace win32ui {

using namespace toolkit;

namespace {

// Only a real change is written. SWP_FRAMECHANGED makes the system recompute the frame, without
// which a bit such as WS_EX_CLIENTEDGE would not show.
void setStyleBit(HWND h, int index, LONG_PTR bit, bool on) {
    LONG_PTR s = GetWindowLongPtrW(h, index);
    LONG_PTR want = on ? (s | bit) : (s & ~bit);
    if (want == s)
        return;
    SetWindowLongPtrW(h, index, want);
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(h, nullptr, TRUE);
}

// A push button, or, while the model gives it a group index, a push-like check box that shows the
// model's down state.
class ButtonBinding : public ControlBinding {
public:
    ButtonBinding(Button& c, HWND parent)
        : ControlBinding(c, createChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, parent)),
          button_(c) {}
    void apply(Property p) override {
        if (p == Property::Caption)
            setWindowText(hwnd_, control_.caption());
        if (p == Property::Style) {
            // A grouped button stays down: a push-like check box the model says the state of.
            LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(0xF);
            s |= button_.groupIndex() != 0 ? (BS_CHECKBOX | BS_PUSHLIKE) : BS_PUSHBUTTON;
            SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        if (p == Property::Checked || p == Property::Style)
            SendMessageW(hwnd_, BM_SETCHECK, button_.down() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        // The control does not toggle by itself, so once the model has clicked, the shown state is
        // taken from down().
        if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
            // (Only this button is looked at afterwards, if it is still there: another may
            // have closed its form.)
            if (run([this] { control_.click(); }))
                SendMessageW(hwnd_, BM_SETCHECK, button_.down() ? BST_CHECKED : BST_UNCHECKED, 0);
            return true;
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    Button& button_;
};

// BS_CHECKBOX, not an automatic check box, so the system never flips the mark; only checked() sets
// it, after the model's click.
class CheckBoxBinding : public ControlBinding {
public:
    CheckBoxBinding(CheckBox& c, HWND parent)
        : ControlBinding(c, createChild(L"BUTTON", BS_CHECKBOX | WS_TABSTOP, 0, parent)),
          check_(c) {}
    void apply(Property p) override {
        if (p == Property::Caption)
            setWindowText(hwnd_, control_.caption());
        if (p == Property::Checked)
            SendMessageW(hwnd_, BM_SETCHECK, check_.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
            // The user's click toggles the model, which fires its click event once.
            if (run([this] { check_.click(); }))
                SendMessageW(hwnd_, BM_SETCHECK, check_.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            return true;
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    CheckBox& check_;
};

class EditBinding : public ControlBinding {
public:
    EditBinding(Edit& c, HWND parent)
        : ControlBinding(
              c, createChild(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, parent)),
          edit_(c) {
        // Subclassed so ownMessage sees key presses.
        subclass(hwnd_);
    }
    void apply(Property p) override {
        if (p == Property::Text)
            setWindowText(hwnd_, edit_.text());
        if (p == Property::ReadOnly)
            SendMessageW(hwnd_, EM_SETREADONLY, edit_.readOnly(), 0);
        if (p == Property::Style) {
            setStyleBit(hwnd_, GWL_EXSTYLE, WS_EX_CLIENTEDGE, edit_.border());
            // Any non-zero passwordChar masks with '*'; zero turns masking off.
            SendMessageW(hwnd_, EM_SETPASSWORDCHAR, edit_.passwordChar() ? L'*' : 0, 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
            // Writing the model's text raises EN_CHANGE too; applying_ keeps that from being fed
            // back to the model.
            if (applying_)
                return true;
            std::string typed = windowText(hwnd_);
            if (!run([this, typed] { edit_.setText(typed); }))
                return true;
            // The model may change what was typed (upper case): show what it holds.
            if (windowText(hwnd_) != edit_.text()) {
                // The selection is saved around the rewrite and put back after it, because setting
                // the text moves the caret.
                DWORD start = 0, end = 0;
                SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
                applying_ = true;
                setWindowText(hwnd_, edit_.text());
                applying_ = false;
                SendMessageW(hwnd_, EM_SETSEL, start, end);
            }
            return true;
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    bool ownMessage(HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg != WM_KEYDOWN || !edit_.onKeyDown)
            return false;
        int key = static_cast<int>(wp);
        if (!run([this, &key] { edit_.onKeyDown(key); }))
            return true;
        // The handler may set key to 0 to swallow it; any other value lets the edit handle the
        // original message.
        if (key != 0)
            return false;
        result = 0; // the handler swallowed it
        return true;
    }
    Edit& edit_;
};

class MemoBinding : public ControlBinding {
public:
    // wordWrap is read only here: without it the memo scrolls sideways, and a later change of
    // wordWrap leaves the style as made.
    MemoBinding(Memo& c, HWND parent)
        : ControlBinding(c, createChild(L"EDIT",
                                        ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL |
                                            WS_TABSTOP |
                                            (c.wordWrap() ? 0 : ES_AUTOHSCROLL | WS_HSCROLL),
                                        WS_EX_CLIENTEDGE, parent)),
          memo_(c) {}
    void apply(Property p) override {
        // Lines are joined with CRLF, the break a multiline edit shows: "a" and "b" become
        // "a\r\nb". Skipped while typing_, so the window is not rewritten under the caret.
        if (p == Property::Lines && !typing_) {
            std::string text;
            for (size_t i = 0; i < memo_.lines().size(); ++i)
                text += (i ? "\r\n" : "") + memo_.lines()[i];
            setWindowText(hwnd_, text);
        }
        if (p == Property::ReadOnly)
            SendMessageW(hwnd_, EM_SETREADONLY, memo_.readOnly(), 0);
        if (p == Property::Style) {
            setStyleBit(hwnd_, GWL_EXSTYLE, WS_EX_CLIENTEDGE, memo_.border());
            // Without a border the text sits on the window, without scroll bars.
            setStyleBit(hwnd_, GWL_STYLE, WS_VSCROLL, memo_.border());
        }
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
            if (applying_)
                return true;
            // Raised before setText, so the apply(Lines) it may cause is skipped; lowered only if
            // the binding still exists afterwards.
            typing_ = true;
            std::string text = windowText(hwnd_);
            if (run([this, text] { memo_.setText(text); }))
                typing_ = false;
            return true;
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    Memo& memo_;
    bool typing_ = false;
};

// An editable drop-down: choosing an entry, or Enter in the text, is the model's click.
class ComboBoxBinding : public ControlBinding {
public:
    ComboBoxBinding(ComboBox& c, HWND parent)
        : ControlBinding(c, createChild(L"COMBOBOX",
                                        CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
                                        parent)),
          combo_(c) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        // The edit inside the combo box is subclassed so ownMessage can catch Enter.
        if (GetComboBoxInfo(hwnd_, &info) && info.hwndItem) {
            text_ = info.hwndItem;
            subclass(text_);
        }
        // The list shows up to 20 entries before it scrolls.
        SendMessageW(hwnd_, CB_SETMINVISIBLE, 20, 0);
    }
    RECT windowRect(const Rect& r) const override {
        // The window holds the list as well: room for it below the text.
        return RECT{r.left, r.top, r.left + r.width, r.top + r.height + 320};
    }
    void apply(Property p) override {
        if (p == Property::Items) {
            SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
            for (const ComboItem& i : combo_.items())
                SendMessageW(hwnd_, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(toWide(i.text).c_str()));
        }
        // Sent only when it differs; an index of -1 becomes WPARAM(-1) and clears the selection.
        if (p == Property::Items || p == Property::Selection)
            if (SendMessageW(hwnd_, CB_GETCURSEL, 0, 0) != combo_.itemIndex())
                SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.itemIndex()), 0);
        // The text is written after the selection, because choosing or clearing an entry replaces
        // the edit's text; the model's text has the last word.
        if (p == Property::Items || p == Property::Text || p == Property::Selection)
            setWindowText(hwnd_, combo_.text());
        if (p == Property::Selection)
            SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        // Notifications raised while apply writes to the control are ignored.
        if (msg == WM_COMMAND && !applying_) {
            if (HIWORD(wp) == CBN_SELCHANGE) {
                int index = static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
                // -1 means no entry is chosen, and is ignored.
                if (index >= 0)
                    run([this, index] { combo_.userChoose(index); });
                return true;
            }
            if (HIWORD(wp) == CBN_EDITCHANGE) {
                std::string typed = windowText(hwnd_);
                run([this, typed] { combo_.userType(typed); });
                return true;
            }
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (h != text_)
            return false;
        // Without this, a dialog would take Enter for its default button.
        if (msg == WM_GETDLGCODE && wp == VK_RETURN) {
            result = DLGC_WANTALLKEYS;
            return true;
        }
        if (msg == WM_CHAR && wp == L'\r')
            return true; // no beep: the key was taken on its way down
        if (msg == WM_KEYDOWN && wp == VK_RETURN) {
            if (SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0))
                return false; // the list takes it
            // An entry that reads as the text is chosen; any other text is entered.
            std::wstring text = toWide(windowText(hwnd_));
            int index =
                static_cast<int>(SendMessageW(hwnd_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str())));
            // CB_FINDSTRINGEXACT ignores case, so the entry is compared exactly once more. With
            // entries "Alpha" and the text "alpha", index 0 is found, but the text differs, so the
            // text is entered.
            if (index >= 0 && static_cast<size_t>(index) < combo_.items().size() &&
                toWide(combo_.items()[static_cast<size_t>(index)].text) == text)
                run([this, index] { combo_.userChoose(index); });
            else
                run([this] { combo_.userEnter(); });
            return true;
        }
        return false;
    }
    ComboBox& combo_;
    HWND text_ = nullptr;
};

// A number box: an edit with an up-down control beside it.
class SpinEditBinding : public ControlBinding {
public:
    SpinEditBinding(SpinEdit& c, HWND parent)
        : ControlBinding(
              c, createChild(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, parent)),
          spin_(c) {
        // The arrows are a sibling under the same parent, not part of hwnd_, so the destructor
        // destroys them itself.
        arrows_ =
            createChild(UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, parent);
        adoptPart(arrows_);
        // UDS_ALIGNRIGHT puts the arrows at the buddy's right edge; the buddy is set again on
        // Bounds to place them after the edit moves.
        SendMessageW(arrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
        subclass(hwnd_);
    }
    ~SpinEditBinding() override { DestroyWindow(arrows_); }
    void apply(Property p) override {
        if (p == Property::Range)
            SendMessageW(arrows_, UDM_SETRANGE32, static_cast<WPARAM>(spin_.minValue()),
                         spin_.maxValue());
        if (p == Property::Position || p == Property::Range) {
            SendMessageW(arrows_, UDM_SETPOS32, 0, spin_.value());
            // While the user types, the text stays as typed even if the model holds another value.
            if (!typing_)
                setWindowText(hwnd_, std::to_string(spin_.value()));
        }
        if (p == Property::Bounds) // the arrows sit at the edit's right, inside its bounds
            SendMessageW(arrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
        if (p == Property::Visible)
            ShowWindow(arrows_, spin_.visible() ? SW_SHOWNA : SW_HIDE);
        if (p == Property::Enabled)
            EnableWindow(arrows_, spin_.enabled());
    }
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) {
            int steps = reinterpret_cast<NMUPDOWN*>(lp)->iDelta;
            run([this, steps] { spin_.userStep(steps); });
            // A non-zero result stops the up-down moving on its own; the model's Position change
            // moves it instead.
            result = TRUE; // the model moved; the arrows follow it
            return true;
        }
        if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE && !applying_) {
            std::string text = windowText(hwnd_);
            try {
                size_t used = 0;
                // The whole text must parse: "12a" uses 2 of 3 characters and is ignored, while an
                // empty text or one beyond int throws and is caught below.
                int v = std::stoi(text, &used);
                if (used == text.size()) {
                    typing_ = true;
                    if (run([this, v] { spin_.setValue(v); }))
                        typing_ = false;
                }
            } catch (const std::exception&) {
                // Not a number (yet): the value stays until the text reads as one.
            }
            return true;
        }
        return ControlBinding::parentMessage(msg, wp, lp, result);
    }
    bool ownMessage(HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) override {
        if (msg == WM_KEYDOWN && (wp == VK_PRIOR || wp == VK_NEXT)) {
            // Page Up steps one page up, Page Down one page down.
            int pages = wp == VK_PRIOR ? 1 : -1;
            run([this, pages] { spin_.userPage(pages); });
            return true;
        }
        if (msg == WM_KILLFOCUS && !applying_) // the text shows the value the model kept
            setWindowText(hwnd_, std::to_string(spin_.value()));
        return false;
    }
    SpinEdit& spin_;
    HWND arrows_ = nullptr;
    bool typing_ = false;
};

class ProgressBinding : public ControlBinding {
public:
    ProgressBinding(ProgressBar& c, HWND parent)
        : ControlBinding(c, createChild(PROGRESS_CLASSW, 0, 0, parent)), bar_(c) {}
    void apply(Property p) override {
        // The position is sent after the range each time, so it is set against the current range.
        if (p == Property::Range || p == Property::Position) {
            SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(bar_.min()), bar_.max());
            SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.position()), 0);
        }
    }
    ProgressBar& bar_;
};

class StatusBarBinding : public ControlBinding {
public:
    // CCS_NOPARENTALIGN and CCS_NORESIZE keep the bar at the bounds it is given instead of docking
    // itself.
    StatusBarBinding(StatusBar& c, HWND parent)
        : ControlBinding(c,
                         createChild(STATUSCLASSNAMEW,
                                     CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, parent)),
          bar_(c) {}
    RECT windowRect(const Rect& r) const override {
        // A bar without bounds sits along the bottom of its parent, as the system aligns it.
        if (r.width > 0)
            return ControlBinding::windowRect(r);
        RECT parent{};
        GetClientRect(GetParent(hwnd_), &parent);
        int width = toLayout(parent.right), height = toLayout(parent.bottom);
        // For a parent client of 800×600 in layout units this gives {0, 578, 800, 600}.
        return RECT{0, height - 22, width, height};
    }
    void apply(Property p) override {
        if (p == Property::Panels || p == Property::Bounds || p == Property::Font)
            arrange();
    }
    // The panels share the bar's width so their texts show whole where they can.
    void arrange() {
        // Simple mode shows one text across the whole bar.
        SendMessageW(hwnd_, SB_SIMPLE, bar_.simplePanel(), 0);
        if (bar_.simplePanel()) {
            SendMessageW(hwnd_, SB_SETTEXTW, SB_SIMPLEID,
                         reinterpret_cast<LPARAM>(toWide(bar_.simpleText()).c_str()));
            return;
        }
        const auto& panels = bar_.panels();
        if (panels.empty())
            return;
        RECT client{};
        GetClientRect(hwnd_, &client);
        HDC dc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(dc, uiFont(control_.font()));
        std::vector<int> widths, needs;
        for (const StatusPanel& s : panels) {
            widths.push_back(s.width);
            std::wstring w = toWide(s.text);
            SIZE size{};
            GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
            // Each panel needs its text's measured width in the control's font plus 12 pixels.
            needs.push_back(size.cx + 12);
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        std::vector<int> shares = PanelWidths(widths, needs, client.right);
        std::vector<int> edges;
        int x = 0;
        // SB_SETPARTS wants right edges, so the shares become running sums: 100, 150 and 200 give
        // 100, 250 and 450. The last becomes -1 so it reaches the bar's right end.
        for (int w : shares)
            edges.push_back(x += w);
        edges.back() = -1;
        SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
        for (size_t i = 0; i < panels.size(); ++i)
            SendMessageW(hwnd_, SB_SETTEXTW, i,
                         reinterpret_cast<LPARAM>(toWide(panels[i].text).c_str()));
    }
    StatusBar& bar_;
};

// A factory that casts the model to its concrete kind C and makes binding B for it.
template <class B, class C> BindingFactory make() {
    return [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<B>(static_cast<C&>(c), parent);
    };
}

// Registered during static initialisation. && runs left to right and stops at the first
// registration that returns false.
[[maybe_unused]] const bool registered =
    registerBinding(ControlKind::Button, make<ButtonBinding, Button>()) &&
    registerBinding(ControlKind::CheckBox, make<CheckBoxBinding, CheckBox>()) &&
    registerBinding(ControlKind::Edit, make<EditBinding, Edit>()) &&
    registerBinding(ControlKind::Memo, make<MemoBinding, Memo>()) &&
    registerBinding(ControlKind::ComboBox, make<ComboBoxBinding, ComboBox>()) &&
    registerBinding(ControlKind::SpinEdit, make<SpinEditBinding, SpinEdit>()) &&
    registerBinding(ControlKind::ProgressBar, make<ProgressBinding, ProgressBar>()) &&
    registerBinding(ControlKind::StatusBar, make<StatusBarBinding, StatusBar>());

} // namespace

} // namespace win32ui
