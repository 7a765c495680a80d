#pragma once

// The window server's list (a CFArray of CFDictionary rows, as CGWindowListCopyWindowInfo
// gives it) as the window-server seam's rows: numbers keep whether they are integers or
// floating-point, booleans stay booleans, strings become UTF-8, a nested dictionary (the
// bounds) stays nested. A key that is not a string, a value of another type (or a string
// without a UTF-8 form) is left out, as a missing key would be; an entry that is not a
// dictionary is left out of the list.

#include "platform/mac/core_foundation.h"
#include "platform/window_server.h"

namespace brellow::mac {

// An empty pointer for NULL (no list), else the rows in order.
CFDictionaryList windowListRows(CFArrayRef list);
CFDictionary windowListRow(CFDictionaryRef row);

}  // namespace brellow::mac
