// The controls this program draws itself: labels, pictures, panels and separators, paint
// boxes. Labels and pictures are transparent where they draw nothing, so a title sits on
// the banner and a launcher on the background picture.
#include "win32ui/drawn_controls.h"

#include <memory>

#include "toolkit/form.h"
#include "toolkit/paint_box.h"
#include "toolkit/toolkit.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/pictures.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

namespace win32ui {

using namespace toolkit;

namespace {

// Walks up the parents: a form window gives its form's colour, and a bound control gives its own
// colour or else asks its parent. The walk stops at a window with neither, which gives
// Color::None.
std::uint32_t backgroundColorOf(HWND parent) {
    if (FormWindow* w = FormWindow::of(parent); w && w->hwnd() == parent && w->form())
        return w->form()->color();
    if (ControlBinding* b = ControlBinding::of(parent))
        return b->control().color() != Color::None ? b->control().color()
                                                   : backgroundColorOf(GetParent(parent));
    return Color::None;
}

} // namespace

// A container that draws its own background is asked first. Otherwise the client is filled with
// the inherited colour, or the button face, and then every visible sibling picture that overlaps
// this control is drawn on top, moved into this control's co-ordinates. A picture that is drawn
// from its own window this way still shows under a transparent label.
void paintBeneath(HWND self, HDC dc, const RECT& client) {
    HWND parent = GetParent(self);
    if (ControlBinding* container = ControlBinding::of(parent);
        container && container->drawBeneath(self, dc, client))
        return;
    std::uint32_t color = backgroundColorOf(parent);
    FillRect(dc, &client,
             color != Color::None ? solidBrush(color) : GetSysColorBrush(COLOR_BTNFACE));
    RECT mine;
    GetWindowRect(self, &mine);
    // Both rectangles are mapped from screen co-ordinates into the parent's client co-ordinates so
    // they can be compared.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&mine), 2);
    for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
        if (s == self || !IsWindowVisible(s))
            continue;
        ControlBinding* b = ControlBinding::of(s);
        // Only pictures without a click event count as a background. A clickable picture, and any
        // window that is not a bound picture, is skipped.
        if (!b || b->control().kind() != ControlKind::Picture || b->control().onClick)
            continue;
        RECT theirs, overlap;
        GetWindowRect(s, &theirs);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&theirs), 2);
        if (!IntersectRect(&overlap, &theirs, &mine))
            continue;
        // Moving the picture's rectangle by this control's origin places it where it lies under
        // this control.
        OffsetRect(&theirs, -mine.left, -mine.top);
        drawPicture(dc, theirs, static_cast<Picture&>(b->control()).image());
    }
}

// The paint goes into a memory bitmap the size of the client area, at least 1 by 1, and the
// destructor copies it to the screen in one BitBlt.
BufferedPaint::BufferedPaint(HWND h) : hwnd_(h) {
    target_ = BeginPaint(h, &ps_);
    GetClientRect(h, &client_);
    mem_ = CreateCompatibleDC(target_);
    bitmap_ = CreateCompatibleBitmap(target_, std::max<LONG>(1, client_.right),
                                     std::max<LONG>(1, client_.bottom));
    old_ = SelectObject(mem_, bitmap_);
}

BufferedPaint::~BufferedPaint() {
    // The old bitmap is selected back before the bitmap and the DC are deleted, and EndPaint comes
    // last.
    BitBlt(target_, 0, 0, client_.right, client_.bottom, mem_, 0, 0, SRCCOPY);
    SelectObject(mem_, old_);
    DeleteObject(bitmap_);
    DeleteDC(mem_);
    EndPaint(hwnd_, &ps_);
}

namespace {

// Clicks and double clicks of a drawn control reach its model; one with a click event takes
// the focus and answers Enter and Space as a button does.
class DrawnBinding : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool ownMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        switch (msg) {
        // The background is reported as erased because WM_PAINT fills the whole client area
        // itself, so there is no separate erase to flicker.
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PAINT: {
            BufferedPaint paint(hwnd_);
            draw(paint.dc(), paint.client());
            return true;
        }
        case WM_LBUTTONDOWN:
            // Returns false, so the default processing of the press still runs after the focus
            // moves.
            if (pressable())
                SetFocus(hwnd_);
            return false;
        // The click fires on every button-up the window receives.
        case WM_LBUTTONUP:
            run([this] { control_.click(); });
            return true;
        case WM_LBUTTONDBLCLK:
            run([this] { control_.dblClick(); });
            return true;
        case WM_GETDLGCODE:
            // A pressable control asks for all keys, so Enter and Space reach WM_KEYDOWN instead
            // of the dialog navigation. Any other control leaves the default code.
            result = pressable() ? DLGC_WANTALLKEYS : 0;
            return pressable();
        case WM_KEYDOWN:
            if (pressable() && (wp == VK_RETURN || wp == VK_SPACE)) {
                // Once per press: a held key's repeats (it was down before) press nothing.
                if (!(lp & (LPARAM(1) << 30)))
                    run([this] { control_.click(); });
                return true;
            }
            return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // A focus change repaints the control so focusMark can draw or drop the dotted
            // rectangle.
            InvalidateRect(hwnd_, nullptr, FALSE);
            return false;
        default:
            return false;
        }
    }
    virtual void draw(HDC dc, const RECT& client) = 0;
    bool pressable() const { return bool(control_.onClick); }
    void apply(Property p) override {
        if (p == Property::Caption || p == Property::Picture || p == Property::Style ||
            p == Property::Font || p == Property::Enabled || p == Property::Other) {
            // For a paint box, Other only invalidates the window. Every other listed property also
            // updates the tab stop.
            if (p != Property::Other || control_.kind() != ControlKind::PaintBox)
                updateStyle();
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
    }
    void updateStyle() {
        LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
        // WS_TABSTOP follows whether the control has a click event, and the style is written only
        // when it changes.
        LONG_PTR want = pressable() ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP);
        if (want != s)
            SetWindowLongPtrW(hwnd_, GWL_STYLE, want);
    }
    void focusMark(HDC dc, const RECT& client) {
        if (pressable() && GetFocus() == hwnd_) {
            RECT r = client;
            // The focus rectangle is drawn 2 pixels inside the client edge.
            InflateRect(&r, -2, -2);
            DrawFocusRect(dc, &r);
        }
    }
};

class LabelBinding : public DrawnBinding {
public:
    LabelBinding(Label& c, HWND parent)
        : DrawnBinding(c, createCustomChild(L"QuorCleanerLabel", 0, 0, parent)), label_(c) {}
    void draw(HDC dc, const RECT& client) override {
        if (label_.color() != Color::None)
            FillRect(dc, &client, solidBrush(label_.color()));
        else
            paintBeneath(hwnd_, dc, client);
        HGDIOBJ old = SelectObject(dc, uiFont(label_.font()));
        SetBkMode(dc, TRANSPARENT);
        COLORREF colour = label_.font().color != Color::None ? colorRef(label_.font().color)
                                                             : GetSysColor(COLOR_BTNTEXT);
        // A disabled label's text is grey, whatever colour its font has.
        SetTextColor(dc, label_.enabled() ? colour : GetSysColor(COLOR_GRAYTEXT));
        std::wstring text = toWide(label_.caption());
        RECT r = client;
        // A wrapping label's lines start at its top; one that does not keeps each line whole.
        UINT format = label_.wordWrap() ? DT_WORDBREAK | DT_LEFT | DT_TOP
                                        : (text.find(L'\n') == std::wstring::npos
                                               ? DT_SINGLELINE | DT_VCENTER | DT_LEFT
                                               : DT_LEFT | DT_TOP);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_EXPANDTABS);
        SelectObject(dc, old);
        focusMark(dc, client);
    }
    Label& label_;
};

class PictureBinding : public DrawnBinding {
public:
    PictureBinding(Picture& c, HWND parent)
        : DrawnBinding(c, createCustomChild(L"QuorCleanerPicture", 0, 0, parent)), picture_(c) {}
    void draw(HDC dc, const RECT& client) override {
        // A picture that is itself a background has nothing beneath it but its parent.
        paintBeneath(hwnd_, dc, client);
        // The picture is drawn over what paintBeneath left, so its transparent parts show the
        // background.
        drawPicture(dc, client, picture_.image());
        focusMark(dc, client);
    }
    Picture& picture_;
};

// A panel: a raised frame with its caption in the middle; a separator: an etched line along
// its longer side. Both are parents of the controls inside them.
class PanelBinding : public DrawnBinding {
public:
    PanelBinding(Control& c, HWND parent)
        : DrawnBinding(c, createCustomChild(L"QuorCleanerPanel", WS_CLIPCHILDREN,
                                            WS_EX_CONTROLPARENT, parent)) {}
    void draw(HDC dc, const RECT& client) override {
        if (control_.color() != Color::None)
            FillRect(dc, &client, solidBrush(control_.color()));
        else
            paintBeneath(hwnd_, dc, client);
        RECT r = client;
        if (control_.kind() == ControlKind::Separator) {
            // A separator runs across when it is at least as wide as it is tall. For example, 200
            // by 2 draws a top edge, and 2 by 100 draws a left edge.
            bool across = r.right - r.left >= r.bottom - r.top;
            RECT edge = across ? RECT{r.left, r.top, r.right, r.top + 2}
                               : RECT{r.left, r.top, r.left + 2, r.bottom};
            DrawEdge(dc, &edge, EDGE_ETCHED, across ? BF_TOP : BF_LEFT);
            return;
        }
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        std::wstring text = withoutAccelerator(control_.caption());
        if (text.empty())
            return;
        HGDIOBJ old = SelectObject(dc, uiFont(control_.font()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, control_.font().color != Color::None ? colorRef(control_.font().color)
                                                              : GetSysColor(COLOR_BTNTEXT));
        // DT_NOPREFIX is set because withoutAccelerator has already removed the '&' marks, so an
        // "&" left from "&&" is drawn as it is.
        DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
};

// What a paint handler draws on: the paint box's buffer.
class GdiCanvas : public Canvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) { SetBkMode(dc_, TRANSPARENT); }
    void fillRect(const Rect& r, std::uint32_t color) override {
        // Canvas rectangles are in layout co-ordinates, and they are converted with toDevice
        // before the fill.
        RECT rc = toDevice(RECT{r.left, r.top, r.right(), r.bottom()});
        FillRect(dc_, &rc, solidBrush(color));
    }
    void textOut(int x, int y, const std::string& text, const CanvasFont& font) override {
        HGDIOBJ old = SelectObject(dc_, faceFont(font.name, font.pointSize, false));
        SetTextColor(dc_, colorRef(font.color));
        std::wstring w = toWide(text);
        // The text position is converted with toDevice as well, so text and rectangles share the
        // same co-ordinates.
        TextOutW(dc_, toDevice(x), toDevice(y), w.c_str(), static_cast<int>(w.size()));
        SelectObject(dc_, old);
    }

private:
    HDC dc_;
};

class PaintBoxBinding : public DrawnBinding {
public:
    PaintBoxBinding(PaintBox& c, HWND parent)
        : DrawnBinding(c, createCustomChild(L"QuorCleanerPaintBox", 0, 0, parent)), box_(c) {}
    void draw(HDC dc, const RECT& client) override {
        paintBeneath(hwnd_, dc, client);
        GdiCanvas canvas(dc);
        // A paint handler's error is reported once the paint is done, not from inside it.
        std::exception_ptr error;
        try {
            // An exception thrown by the paint handler is kept, and a WM_NULL is posted.
            // ownMessage rethrows it through run from that later message, after the paint has
            // finished.
            box_.paint(canvas);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            pending_ = error;
            PostMessageW(hwnd_, WM_NULL, 0, 0);
        }
    }
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_NULL && pending_) {
            // The exchange clears the pending error, so each stored error is rethrown once.
            std::exception_ptr e = std::exchange(pending_, nullptr);
            run([e] { std::rethrow_exception(e); });
            return true;
        }
        return DrawnBinding::ownMessage(h, msg, wp, lp, result);
    }
    PaintBox& box_;
    std::exception_ptr pending_;
};

// Builds a factory that casts the control to the model type C and makes the binding B.
template <class B, class C> BindingFactory make() {
    return [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<B>(static_cast<C&>(c), parent);
    };
}

// registerBinding always returns true, so the && chain runs all five registrations.
[[maybe_unused]] const bool registered =
    registerBinding(ControlKind::Label, make<LabelBinding, Label>()) &&
    registerBinding(ControlKind::Picture, make<PictureBinding, Picture>()) &&
    registerBinding(ControlKind::Panel, make<PanelBinding, Control>()) &&
    registerBinding(ControlKind::Separator, make<PanelBinding, Control>()) &&
    registerBinding(ControlKind::PaintBox, make<PaintBoxBinding, PaintBox>());

} // namespace

} // namespace win32ui
