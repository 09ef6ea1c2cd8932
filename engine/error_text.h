#pragma once

#include "base/text.h"

namespace quorvex {

// The German message for an error number: one of the table's, or "Fehler"
// followed by the number in its signed text form (" 55", "-3").
Text ErrorMessage(int el);

}  // namespace quorvex
