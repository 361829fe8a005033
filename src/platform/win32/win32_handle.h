#pragma once
// Handles of the system held by owning types: a callback that throws while one is open, or
// an early return, never leaks it.
#include <windows.h>

namespace platform::win32 {

// A handle closed by its kind's `close` when its owner goes; the kind's `invalid()` marks none.
template <class Kind> class OwnedHandle {
    static HANDLE Invalid() { return Kind::invalid(); }

public:
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& o) noexcept : h_(o.h_) { o.h_ = Invalid(); }
    OwnedHandle& operator=(OwnedHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = Invalid();
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != Invalid(); }
    void reset() {
        if (h_ != Invalid())
            Kind::close(h_);
        h_ = Invalid();
    }
    // Closes it now, for the error a write may report only there; false when it failed.
    bool close() {
        HANDLE h = h_;
        h_ = Invalid();
        return h == Invalid() || Kind::close(h) != 0;
    }

private:
    HANDLE h_ = Invalid();
};

struct FileHandleKind {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static BOOL close(HANDLE h) { return ::CloseHandle(h); }
};
struct KernelHandleKind {
    static HANDLE invalid() { return nullptr; }
    static BOOL close(HANDLE h) { return ::CloseHandle(h); }
};
struct FindHandleKind {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static BOOL close(HANDLE h) { return ::FindClose(h); }
};

// A file or a device opened with CreateFileW (INVALID_HANDLE_VALUE when it failed).
using FileHandle = OwnedHandle<FileHandleKind>;
// A kernel object (a mutex, a token, a process): null when it failed.
using KernelHandle = OwnedHandle<KernelHandleKind>;
// A folder search from FindFirstFileExW.
using FindHandle = OwnedHandle<FindHandleKind>;

} // namespace platform::win32
