// Step 1 of the window's load: the verdict of the self-check on the
// program's own file, acted on. A refused start writes its German line to
// standard error and shows the same line in a message box, captioned with
// the application's title, so that a start from the desktop's menu does not
// end in silence; the window has not been shown then and never is.
#pragma once

#include "integrity/self_check.h"
#include "window/controls.h"

namespace quorvex {

// Whether the start may go on; after the box of a refused start is closed.
bool StartCheck(IntegrityVerdict verdict, MessageBoxes& messages);

}  // namespace quorvex
