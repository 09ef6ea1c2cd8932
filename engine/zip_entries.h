// The names of archive entries as the mask sees them.
#pragma once

#include "base/text.h"

namespace quorvex {

// The part of an entry name after its last "/"; the whole name when that
// part is empty (no "/", or a folder entry ending in "/"). Only "/"
// separates: a "\" in an entry name is an ordinary character.
Text EntryBaseName(TextView name);

}  // namespace quorvex
