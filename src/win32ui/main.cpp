// The Windows program: the native windows, the Windows platform, then the system's own
// entry point.
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "platform/native_platform.h"
#include "platform/platform.h"
#include "win32ui/ui_text.h"
#include "win32ui/win32_toolkit.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

// Starts the program: registers the common control classes, enters OLE, converts the command line
// to UTF-8 arguments, installs the native platform's services, and runs the application while a
// Win32 toolkit exists, returning the application's exit code.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_UPDOWN_CLASS | ICC_TAB_CLASSES |
                                                       ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // The shell's dialogs and the browser control want a single-threaded apartment.
    HRESULT ole = OleInitialize(nullptr);

    std::vector<std::string> arguments;
    int argc = 0;
    // Index 0 is the program's own path, so the arguments start at 1, and the array is freed with
    // LocalFree once it has been copied.
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        for (int i = 1; i < argc; ++i)
            arguments.push_back(win32ui::toUtf8(argv[i]));
        LocalFree(argv);
    }

    auto machine = platform::makeNativePlatform(platform::machineRootFromEnvironment());
    platform::install(machine->services());
    int code = 0;
    {
        win32ui::Win32Toolkit toolkit;
        code = RunQuorCleaner(arguments);
    }
    // OLE is left only if entering it succeeded.
    if (SUCCEEDED(ole))
        OleUninitialize();
    return code;
}
