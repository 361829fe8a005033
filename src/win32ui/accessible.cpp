/*
 * Answers a window's WM_GETOBJECT for its client area with a wrapper around the system's standard
 * accessible object. The wrapper answers the name, value and role of the window itself from a
 * reader callback, and passes every other question, including any question about a child, to the
 * wrapped object. The reader is called again on each question, so nothing is cached here.
 * NotifyAccessibleChange raises name and value change events so that listeners ask again. The
 * wrapper's lifetime follows its reference count, which starts at one for its creator.
 */
#include "win32ui/accessible.h"

#include "win32ui/ui_text.h"

#include <oleacc.h>

namespace win32ui {

namespace {

// True only for a VT_I4 variant holding CHILDID_SELF. Any other variant type counts as a child,
// even one whose value would match, and goes to the system's object.
bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for the client area, with the window's own name, value and role. A
// screen reader may hold it after the window went: it then answers as an object whose
// window is gone.
class WindowAccessible final : public IAccessible {
public:
    // Takes over the reference to `system` that the caller hands in; the destructor releases it
    // once, when the count reaches zero.
    WindowAccessible(HWND h, IAccessible* system, AccessibleReader read)
        : hwnd_(h), system_(system), read_(read) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // All three interfaces are answered by the same pointer, because IAccessible derives from
        // IDispatch, which derives from IUnknown.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    // Interlocked counting lets references be added and dropped from several threads. The release
    // that brings the count to zero deletes the object, so no member may be touched after that.
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IDispatch: none, as the system's own objects.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n)
            *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: name, value and role of the window itself are ours; the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        if (!isSelf(child))
            return system_->get_accName(child, out);
        // Goes through text(), which also checks that the window still exists, so an object held
        // past the window's end answers RPC_E_DISCONNECTED.
        return text(out, &AccessibleText::name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        if (!isSelf(child))
            return system_->get_accValue(child, out);
        return text(out, &AccessibleText::value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        AccessibleText t;
        // The role is ours only when the out pointer is given, the reader succeeds and the role it
        // gives is nonzero. With role 0, a failed read or a child id, the system's role is
        // returned instead.
        if (isSelf(child) && out && read_(hwnd_, t) && t.role != 0) {
            out->vt = VT_I4;
            out->lVal = t.role;
            return S_OK;
        }
        return system_->get_accRole(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        return system_->get_accParent(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* out) override {
        return system_->get_accChildCount(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return system_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return system_->get_accDescription(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        return system_->get_accState(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return system_->get_accHelp(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return system_->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        return system_->get_accFocus(out);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        return system_->get_accSelection(out);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        return system_->get_accDefaultAction(child, out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return system_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h,
                                          VARIANT child) override {
        return system_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* out) override {
        return system_->accNavigate(dir, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        return system_->accHitTest(x, y, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return system_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private so that only Release can destroy the object.
    ~WindowAccessible() { system_->Release(); }

    // Shared by get_accName and get_accValue: `which` picks the member of AccessibleText to
    // return, for example &AccessibleText::name for the name.
    HRESULT text(BSTR* out, std::string AccessibleText::*which) {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        AccessibleText t;
        if (!IsWindow(hwnd_) || !read_(hwnd_, t))
            return RPC_E_DISCONNECTED;
        const std::string& s = t.*which;
        if (s.empty())
            return S_FALSE; // nothing to read
        *out = SysAllocString(toWide(s).c_str());
        // The BSTR goes to the caller, as COM requires for out strings. A failed allocation leaves
        // *out null and reports E_OUTOFMEMORY.
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at one for the creator's reference, which AnswerGetObject drops right after
    // LresultFromObject.
    LONG refs_ = 1;
    HWND hwnd_;
    IAccessible* system_;
    AccessibleReader read_;
};

} // namespace

bool AnswerGetObject(HWND h, WPARAM wp, LPARAM lp, AccessibleReader read, LRESULT& result) {
    // Only the client-area object is replaced. Frames, scroll bars and other object ids get false,
    // so default handling answers them.
    if (static_cast<LONG>(lp) != OBJID_CLIENT)
        return false;
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(h, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&system))) ||
        !system)
        return false;
    auto* object = new WindowAccessible(h, system, read);
    result = LresultFromObject(__uuidof(IAccessible), wp, object);
    object->Release(); // the answer holds it now, or nobody does
    // On success the LRESULT is a reference that the client redeems. On failure it holds a
    // negative HRESULT, so the caller falls back to default handling.
    return SUCCEEDED(HRESULT(result));
}

void NotifyAccessibleChange(HWND h) {
    // Both events carry OBJID_CLIENT and CHILDID_SELF, so listeners ask again about exactly the
    // object that AnswerGetObject serves.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace win32ui
