#include "base/code_page.h"

namespace quorvex {

// File names here are UTF-8 and have a conversion of their own; contents and
// archive names are read as a German Windows system would read them.
const CodePage& SystemCodePage() { return CodePage::Windows1252(); }

}  // namespace quorvex
