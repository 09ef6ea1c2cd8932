// Reads the entry names of a ZIP archive from its local file headers, in the
// order they stand in the file. Only headers and names are read: an entry's
// data is passed over by moving the read position, and nothing is ever
// decompressed.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/result.h"
#include "platform/file_system.h"

namespace quorvex {

// Receives each entry's name as stored (raw bytes), as soon as it is read;
// false ends the walk there.
using ZipNameSink = std::function<bool(std::string_view stored_name)>;

// How many central directory records met ahead of the walk are kept at most
// (about 80 bytes each); beyond, the directory is read again where needed.
inline constexpr size_t kMostCentralAhead = 1 << 14;

// Walks the local headers of archive from its read position (the first byte
// of a freshly opened file) and hands every entry name to on_name. Where a
// local header does not give the size of its entry's data (a streamed entry
// with a data descriptor, a ZIP64 size), the size comes from the ZIP64 extra
// field or from the central directory, which is then read in pieces of
// 64 KiB as the walk goes on. Nothing is sized by a count or a size the
// archive gives: memory stays within a few hundred KiB and most_ahead
// records, however large the archive claims to be.
//
// The walk ends quietly at the first place that is not a local header or
// does not fit the file: after the last entry of a sound archive, at once
// for a file that is no archive, at a truncation or a wrong size. A name cut
// short by the end of the file is not reported. The only failure is a read
// that fails, with its error number; the names reported before it stand.
Result<void> WalkZipEntries(InputFile& archive, const ZipNameSink& on_name,
                            size_t most_ahead = kMostCentralAhead);

}  // namespace quorvex
