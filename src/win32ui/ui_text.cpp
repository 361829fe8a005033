/*
 * Copies window text between UTF-16 windows and UTF-8 strings, and skips a set when the window
 * already holds that text.
 */
#include "win32ui/ui_text.h"

namespace win32ui {

namespace {
std::wstring wideText(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    // One extra slot holds the terminator; a failed read leaves an empty string.
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    int got = GetWindowTextW(hwnd, w.data(), n + 1);
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}
} // namespace

std::string windowText(HWND hwnd) {
    return toUtf8(wideText(hwnd));
}

void setWindowText(HWND hwnd, const std::string& text) {
    std::wstring w = toWide(text);
    if (wideText(hwnd) != w)
        SetWindowTextW(hwnd, w.c_str());
}

} // namespace win32ui
