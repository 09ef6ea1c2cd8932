// Reads the entry names of a ZIP archive from its local file headers, in the
// order they stand in the file. Only headers and names are read: an entry's
// data is passed over by moving the read position, and nothing is ever
// decompressed.
#pragma once

#include <functional>
#include <string_view>

#include "base/result.h"
#include "platform/file_system.h"

namespace quorvex {

// Receives each entry's name as stored (raw bytes), as soon as it is read.
using ZipNameSink = std::function<void(std::string_view stored_name)>;

// Walks the local headers of archive from its read position (the first byte
// of a freshly opened file) and hands every entry name to on_name. Where a
// local header does not give the size of its entry's data (a streamed entry
// with a data descriptor, a ZIP64 size), the size comes from the ZIP64 extra
// field or from the central directory, which is then read once.
//
// The walk ends quietly at the first place that is not a local header or
// does not fit the file: after the last entry of a sound archive, at once
// for a file that is no archive, at a truncation or a wrong size. A name cut
// short by the end of the file is not reported. The only failure is a read
// that fails, with its error number; the names reported before it stand.
Result<void> WalkZipEntries(InputFile& archive, const ZipNameSink& on_name);

}  // namespace quorvex
