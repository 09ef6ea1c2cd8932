/*
 * Judges an executable file against a stamp block and turns the verdict into a message and a
 * decision to start. Both entry points reject an empty digest first, then open their file and
 * share one path: read the headers, find the block through its recorded address, digest the image
 * and compare. Failures to open or read are kept apart from mismatches, because StartAllowed lets
 * the former pass.
 */
#include "integrity/self_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "integrity/file_digest.h"
#include "integrity/image_file.h"
#include "integrity/integrity_texts.h"
#include "integrity/loaded_image.h"

namespace quorvex {
namespace {

bool IsEmpty(const uint8_t (&digest)[integrity::kDigestSize]) {
  return std::all_of(std::begin(digest), std::end(digest), [](uint8_t b) { return b == 0; });
}

IntegrityVerdict CheckOpenFile(integrity::ImageFile* file, const integrity::StampBlock& block) {
  if (file == nullptr) return IntegrityVerdict::kUnreadable;
  integrity::LoadedImage image;
  switch (integrity::ReadLoadedImage(*file, image)) {
    case integrity::ImageRead::kRead:
      break;
    case integrity::ImageRead::kUnreadable:
      return IntegrityVerdict::kUnreadable;
    // StampFile refuses malformed headers, so a file that has them is not as it was stamped.
    case integrity::ImageRead::kMalformed:
      return IntegrityVerdict::kModified;
  }
  const std::optional<uint64_t> at = integrity::OffsetOfAddress(
      image, integrity::BlockAddress(block), sizeof(integrity::StampBlock));
  if (!at) return IntegrityVerdict::kModified;  // the block is not where it was stamped
  // The range must be the one StampFile passes, the digest's own field, whose final bytes did not
  // exist yet when the stamped digest was computed.
  integrity::Digest digest;
  if (!integrity::DigestLoadedImage(
          *file, image, {*at + integrity::kDigestField, integrity::kDigestSize}, digest)) {
    return IntegrityVerdict::kUnreadable;
  }
  return std::memcmp(digest.data(), block.digest, digest.size()) == 0 ? IntegrityVerdict::kIntact
                                                                      : IntegrityVerdict::kModified;
}

}  // namespace

IntegrityVerdict CheckExecutableFile(const std::string& path, const integrity::StampBlock& block) {
  if (IsEmpty(block.digest)) return IntegrityVerdict::kNotStamped;
  // The temporary owner lives until the end of the full expression, so the file stays open
  // throughout the check.
  return CheckOpenFile(integrity::OpenImageFile(path).get(), block);
}

IntegrityVerdict CheckRunningExecutable(const integrity::StampBlock& block) {
  if (IsEmpty(block.digest)) return IntegrityVerdict::kNotStamped;
  return CheckOpenFile(integrity::OpenOwnImageFile().get(), block);
}

const char* VerdictMessage(IntegrityVerdict verdict) {
  switch (verdict) {
    case IntegrityVerdict::kIntact:
      return nullptr;
    case IntegrityVerdict::kModified:
      return integrity_texts::kExecutableModified;
    case IntegrityVerdict::kNotStamped:
      return integrity_texts::kExecutableNotStamped;
    case IntegrityVerdict::kUnreadable:
      return integrity_texts::kExecutableUnreadable;
  }
  // Reached only by a value outside the enumeration, which StartAllowed refuses as well.
  return integrity_texts::kExecutableModified;
}

bool StartAllowed(IntegrityVerdict verdict) {
  if (const char* message = VerdictMessage(verdict)) std::fprintf(stderr, "%s\n", message);
  // An unreadable file has its message printed and still starts.
  return verdict == IntegrityVerdict::kIntact || verdict == IntegrityVerdict::kUnreadable;
}

}  // namespace quorvex
