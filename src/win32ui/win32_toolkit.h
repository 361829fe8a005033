#pragma once
// The toolkit for native windows: every form is shown in a top-level window of its own
// (FormWindow), modal runs are nested message loops with the other windows disabled, and
// timers, posted messages and calls from worker threads come through a hidden window of
// the toolkit's own.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "toolkit/toolkit.h"

#include "win32ui/windows_api.h"

namespace win32ui {

class ControlBinding;
class FormWindow;

class Win32Toolkit : public toolkit::Toolkit {
public:
    // Installs itself; the destructor restores the previous toolkit.
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    // The window of a form, made on first use.
    FormWindow& windowOf(toolkit::Form& form);
    FormWindow* findWindow(const toolkit::Form& form) const;

    void run(toolkit::Form& mainForm) override;
    int showModal(toolkit::Form& form) override;
    void processMessages() override;
    // True while a long run pumps messages from inside an event handler.
    bool inRun() const { return pumping_ > 0; }
    int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    bool inputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    void setCursor(toolkit::Cursor c) override;
    toolkit::Cursor cursor() const override { return cursor_; }
    toolkit::Point cursorPos() override;
    toolkit::Point screenToClient(const toolkit::Form& form, toolkit::Point screen) override;
    void setApplicationTitle(const std::string& title) override;
    void setApplicationHidden(bool hidden) override;
    void runOnMainThread(const std::function<void()>& fn) override;
    void postMessage(toolkit::Form& form, unsigned msg, std::intptr_t wParam,
                     std::intptr_t lParam) override;
    void animateShow(toolkit::Form& form, int ms) override;
    void popupMenu(toolkit::PopupMenu& menu, toolkit::Point screen) override;
    void timerChanged(toolkit::Timer& t) override;
    void timerDestroyed(toolkit::Timer& t) override;
    void formDestroyed(toolkit::Form& f) override;
    void formVisibilityChanged(toolkit::Form& f) override;
    void formClosed(toolkit::Form& f) override;
    void controlDestroyed(toolkit::Control& c) override;
    bool hasNotificationArea() override { return true; }
    void setNotificationIcon(toolkit::Form& form, unsigned message, bool shown) override;

    // Charts go to the default printer, or, once a file is named here (a drive path), onto
    // a page in that metafile instead (tests never reach a real printer).
    void setPrintToFile(const std::string& file) { printToFile_ = file; }
    void printChart(toolkit::Chart& chart) override;
    void saveChart(toolkit::Chart& chart, const std::string& fileName) override;
    bool fileDialog(toolkit::OpenDialog& dialog, std::string& fileName) override;
    // Answers the next file dialogs instead of showing them (a native path; empty cancels).
    std::deque<std::string> fileDialogAnswers;

    // Runs the message loop until `done` answers true (checked after each message) or the
    // program is told to quit. A message that asks the program to quit ends every loop.
    void runUntil(const std::function<bool()>& done);
    // Takes a binding whose control went; it goes once the message being handled is done.
    void discard(std::unique_ptr<ControlBinding> binding);
    // Whether the Windows timer behind a toolkit timer is running (for tests).
    bool timerRunning(const toolkit::Timer& t) const;
    // The toolkit's own hidden window (for tests).
    HWND helperWindow() const { return helper_; }
    // Where a form's notification icon speaks: the window its mouse messages go to, the
    // icon's id and the message (the mouse message in its lParam), as the task bar sends
    // them. None while the form shows no icon.
    struct NotificationIcon {
        HWND window;
        UINT id;
        UINT message;
    };
    std::optional<NotificationIcon> notificationIcon(const toolkit::Form& form) const;
    // Whether a quit was asked for (WM_QUIT): every loop ends.
    bool quitting() const { return quitting_; }

private:
    struct Posted {
        toolkit::Form* form;
        unsigned msg;
        std::intptr_t wParam, lParam;
    };
    struct MainThreadCall {
        std::function<void()> fn;
        std::exception_ptr error;
        bool done = false;
    };
    static LRESULT CALLBACK helperProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT helperMessage(UINT msg, WPARAM wp, LPARAM lp);
    void dispatchMessage(MSG& msg);
    void deliverPosted();
    void runMainThreadCalls();
    void reap();
    HWND activeFormWindow() const;
    // Disables the other windows of the program for a modal window; the answer enables them
    // again when it goes.
    std::vector<HWND> disableOthers(HWND except);

    Toolkit* previous_;
    HWND helper_ = nullptr;
    DWORD mainThread_;
    bool mainClosed_ = false;
    bool quitting_ = false;
    int pumping_ = 0;
    toolkit::Cursor cursor_ = toolkit::Cursor::Default;
    std::map<const toolkit::Form*, std::unique_ptr<FormWindow>> windows_;
    // Timers by the id of their Windows timer, and the ids by timer.
    std::map<UINT_PTR, toolkit::Timer*> timers_;
    std::map<const toolkit::Timer*, UINT_PTR> timerIds_;
    std::map<const toolkit::Timer*, bool> timerRunning_;
    UINT_PTR nextTimer_ = 1;
    // Icons in the notification area, by form: the id and the message each sends.
    struct TrayIcon {
        UINT id;
        unsigned message;
        std::wstring tip;
    };
    bool addTrayIcon(const TrayIcon& icon);
    std::map<const toolkit::Form*, TrayIcon> trayIcons_;
    UINT nextTrayId_ = 1;
    // Bindings and windows whose models went, destroyed on the next turn of the loop.
    std::vector<std::unique_ptr<ControlBinding>> discardedBindings_;
    std::vector<std::unique_ptr<FormWindow>> discardedWindows_;
    int dispatchDepth_ = 0;
    // A form shown by animateShow blends in over this many milliseconds.
    int blendNext_ = 0;
    // The text prompt while one is up.
    HWND prompt_ = nullptr;
    std::string printToFile_;
    // Shared with worker threads.
    std::mutex mutex_;
    std::condition_variable callDone_;
    std::deque<Posted> posted_;
    std::deque<std::shared_ptr<MainThreadCall>> calls_;
    bool closing_ = false;
};

} // namespace win32ui
