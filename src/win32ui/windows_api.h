#pragma once
// <windows.h> for the front end. The toolkit names keys, message-box flags and answers as the
// system does (VK_ESCAPE, MB_OK, IDYES), which <windows.h> defines as macros: the toolkit's
// headers come first, so their declarations are read before the macros exist (the numbers
// are the same, so a later use reads right either way).
#include "toolkit/form.h"
#include "toolkit/toolkit.h"

#include <windows.h>
