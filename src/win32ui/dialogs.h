#pragma once
// The file dialog of an OpenDialog model: the system's common dialog for a name to write
// to (the program writes the chart there), with the model's filter, default extension and
// starting name. Tests answer it from a queue instead of showing it.
#include <deque>
#include <string>

#include "platform/platform.h"
#include "toolkit/file_dialog.h"

#include "win32ui/windows_api.h"

namespace win32ui {

// The filter as the dialog takes it: name, NUL, patterns joined by ";", NUL, ..., NUL.
std::wstring DialogFilter(const std::string& filter);
// The group (1-based) the dialog starts on: the first whose patterns name the default
// extension, else the first.
int FilterIndexFor(const std::string& filter, const std::string& defaultExt);

// Shows the dialog, or takes the first of `answers` when there is one (a native path; an
// empty one cancels). True with the chosen drive path in `fileName`, which holds the name
// to start with.
bool RunFileDialog(HWND owner, const toolkit::OpenDialog& dialog, std::string& fileName,
                   std::deque<std::string>& answers);

} // namespace win32ui
