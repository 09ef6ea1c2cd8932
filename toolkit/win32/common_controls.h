// <windows.h> as platform/win32 has it, then the headers of the common
// controls and the shell, which need it first.
#pragma once

#include "platform/win32/windows_api.h"
// After <windows.h>:
#include <commctrl.h>
#include <shellapi.h>
