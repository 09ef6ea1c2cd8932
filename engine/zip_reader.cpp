#include "engine/zip_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace quorvex {
namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;

constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kLargestComment = 0xFFFF;
constexpr size_t kLargestDescriptor = 24;

constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
// A 32-bit size or offset with this value stands in the ZIP64 extra field.
constexpr uint32_t kInZip64 = 0xFFFFFFFF;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }
uint64_t Le64(const uint8_t* p) { return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

// Reads up to n bytes at the read position; fewer only where the file ends.
Result<size_t> ReadUpTo(InputFile& file, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    Result<size_t> got = file.Read(out + done, n - done);
    if (!got) return got;
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

// The same at an offset, leaving the read position where it is.
Result<size_t> ReadUpToAt(InputFile& file, uint64_t offset, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    Result<size_t> got = file.ReadAt(offset + done, out + done, n - done);
    if (!got) return got;
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

// The data of the ZIP64 extended information block in an extra field.
std::optional<Bytes> FindZip64Block(Bytes extra) {
  size_t at = 0;
  while (extra.size() - at >= 4) {
    const uint16_t id = Le16(&extra[at]);
    const size_t size = Le16(&extra[at + 2]);
    if (size > extra.size() - at - 4) return std::nullopt;
    if (id == kZip64ExtraId) return extra.subspan(at + 4, size);
    at += 4 + size;
  }
  return std::nullopt;
}

// What the central directory says of one entry: where its local header
// starts, and the values that its data descriptor repeats.
struct CentralEntry {
  uint64_t local_offset;
  uint64_t compressed;
  uint64_t uncompressed;
  uint32_t crc;
};

// A central header's ZIP64 block holds, in this order, only the values whose
// 32-bit fields are marked.
void ApplyCentralZip64(Bytes extra, CentralEntry& entry) {
  std::optional<Bytes> block = FindZip64Block(extra);
  if (!block) return;
  size_t at = 0;
  for (uint64_t* field : {&entry.uncompressed, &entry.compressed, &entry.local_offset}) {
    if (*field != kInZip64) continue;
    if (block->size() - at < 8) return;
    *field = Le64(block->data() + at);
    at += 8;
  }
}

// A range of the file read front to back in large chunks, so that a central
// directory costs a few reads however many entries it holds.
class ChunkedRange {
 public:
  // seed: bytes already read, starting at the file offset seed_start.
  ChunkedRange(InputFile& file, uint64_t begin, uint64_t end, std::vector<uint8_t> seed,
               uint64_t seed_start)
      : file_(file),
        position_(begin),
        end_(end),
        buffer_(std::move(seed)),
        start_(seed_start),
        length_(buffer_.size()) {}

  // Makes the n bytes at the position readable at Data(); false when the
  // range or the file ends first.
  Result<bool> Need(size_t n) {
    if (n > end_ - position_) return false;
    const uint64_t buffered_end = start_ + length_;
    if (position_ >= start_ && position_ + n <= buffered_end) return true;
    size_t kept = 0;
    if (position_ >= start_ && position_ < buffered_end) {
      kept = static_cast<size_t>(buffered_end - position_);
      std::memmove(buffer_.data(), buffer_.data() + (position_ - start_), kept);
    }
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(std::max(n, kChunk), end_ - position_));
    if (buffer_.size() < want) buffer_.resize(want);
    Result<size_t> got = ReadUpToAt(file_, position_ + kept, buffer_.data() + kept, want - kept);
    if (!got) return got.failure();
    start_ = position_;
    length_ = kept + *got;
    return length_ >= n;
  }
  const uint8_t* Data() const { return buffer_.data() + (position_ - start_); }
  void Advance(uint64_t n) { position_ += std::min(n, end_ - position_); }

 private:
  static constexpr size_t kChunk = 1 << 16;

  InputFile& file_;
  uint64_t position_;
  uint64_t end_;
  std::vector<uint8_t> buffer_;
  uint64_t start_ = 0;  // the file offset of buffer_[0]
  size_t length_ = 0;   // bytes valid in buffer_
};

struct DirectoryPlace {
  uint64_t offset;
  uint64_t size;
  uint64_t entries;
};
using MaybePlace = std::optional<DirectoryPlace>;

// The ZIP64 end record named by the locator in front of the end record at
// end_offset, when there is a sound one.
Result<MaybePlace> ReadZip64End(InputFile& file, const uint8_t* locator, uint64_t end_offset,
                                uint64_t& limit) {
  if (Le32(locator) != kZip64LocatorSignature) return MaybePlace();
  const uint64_t record_offset = Le64(locator + 8);
  const uint64_t locator_offset = end_offset - kZip64LocatorSize;
  if (locator_offset < kZip64EndSize || record_offset > locator_offset - kZip64EndSize) {
    return MaybePlace();
  }
  uint8_t record[kZip64EndSize];
  Result<size_t> got = ReadUpToAt(file, record_offset, record, sizeof record);
  if (!got) return got.failure();
  if (*got < sizeof record || Le32(record) != kZip64EndSignature) return MaybePlace();
  limit = record_offset;
  return MaybePlace(DirectoryPlace{Le64(record + 48), Le64(record + 40), Le64(record + 32)});
}

// Finds the central directory through the end record, searched backwards
// from the end of the file, and its ZIP64 form where there is one. nullopt
// when the archive has no sound end record. tail: the last bytes of the file,
// which often hold the whole directory.
Result<MaybePlace> FindCentralDirectory(InputFile& file, std::vector<uint8_t>& tail,
                                        uint64_t& tail_start) {
  const uint64_t size = file.Size();
  if (size < kEndSize) return MaybePlace();
  const size_t tail_size =
      static_cast<size_t>(std::min<uint64_t>(size, kEndSize + kLargestComment));
  tail_start = size - tail_size;
  tail.resize(tail_size);
  Result<size_t> got = ReadUpToAt(file, tail_start, tail.data(), tail_size);
  if (!got) return got.failure();
  if (*got < tail_size) return MaybePlace();  // shrank since it was opened

  for (size_t i = tail_size - kEndSize + 1; i-- > 0;) {
    const uint8_t* end = &tail[i];
    // A comment may hold the signature; the real record's comment reaches
    // exactly to the end of the file.
    if (Le32(end) != kEndSignature || i + kEndSize + Le16(end + 20) != tail_size) continue;
    const uint64_t end_offset = tail_start + i;
    uint64_t limit = end_offset;
    MaybePlace place;
    if (i >= kZip64LocatorSize) {
      Result<MaybePlace> zip64 = ReadZip64End(file, end - kZip64LocatorSize, end_offset, limit);
      if (!zip64) return FileError{zip64.error()};
      place = *zip64;
    }
    if (!place) place = DirectoryPlace{Le32(end + 16), Le32(end + 12), Le16(end + 10)};
    if (place->offset > limit || place->size > limit - place->offset) return MaybePlace();
    return MaybePlace(place);
  }
  return MaybePlace();
}

// The central directory's entries, ordered by the offset of their local
// headers. A record that does not fit ends the list.
Result<std::vector<CentralEntry>> ReadCentralDirectory(InputFile& file, const DirectoryPlace& place,
                                                       std::vector<uint8_t> tail,
                                                       uint64_t tail_start) {
  std::vector<CentralEntry> entries;
  entries.reserve(static_cast<size_t>(std::min(place.entries, place.size / kCentralHeaderSize)));
  ChunkedRange directory(file, place.offset, place.offset + place.size, std::move(tail),
                         tail_start);
  for (;;) {
    Result<bool> have = directory.Need(kCentralHeaderSize);
    if (!have) return have.failure();
    if (!*have) break;
    const uint8_t* h = directory.Data();
    if (Le32(h) != kCentralHeaderSignature) break;
    CentralEntry entry{Le32(h + 42), Le32(h + 20), Le32(h + 24), Le32(h + 16)};
    const size_t name_size = Le16(h + 28);
    const size_t extra_size = Le16(h + 30);
    const size_t comment_size = Le16(h + 32);
    directory.Advance(kCentralHeaderSize + name_size);
    have = directory.Need(extra_size);
    if (!have) return have.failure();
    if (!*have) break;
    ApplyCentralZip64(Bytes(directory.Data(), extra_size), entry);
    directory.Advance(extra_size + comment_size);
    entries.push_back(entry);
  }
  const auto by_offset = [](const CentralEntry& a, const CentralEntry& b) {
    return a.local_offset < b.local_offset;
  };
  if (!std::is_sorted(entries.begin(), entries.end(), by_offset)) {
    std::stable_sort(entries.begin(), entries.end(), by_offset);
  }
  return entries;
}

// The sizes a local header gives.
struct LocalSizes {
  std::optional<uint64_t> compressed;  // nullopt: not given here
  bool zip64 = false;                  // a ZIP64 block: descriptor sizes are 8 bytes
};

LocalSizes ReadLocalSizes(const uint8_t* header, Bytes extra) {
  const uint16_t flags = Le16(header + 6);
  const uint32_t compressed = Le32(header + 18);
  const uint32_t uncompressed = Le32(header + 22);
  LocalSizes sizes;
  std::optional<Bytes> block = FindZip64Block(extra);
  sizes.zip64 = block.has_value();
  if (compressed != kInZip64) {
    sizes.compressed = compressed;
  } else if (block) {
    // A local header's block holds both sizes; some writers put in only the
    // marked ones, in the order of the central header.
    if (block->size() >= 16) {
      sizes.compressed = Le64(block->data() + 8);
    } else {
      const size_t at = uncompressed == kInZip64 ? 8 : 0;
      if (block->size() >= at + 8) sizes.compressed = Le64(block->data() + at);
    }
  }
  // A streaming writer cannot go back to fill in the sizes: they follow the
  // data, in the descriptor.
  if ((flags & kFlagDataDescriptor) && sizes.compressed == 0) sizes.compressed.reset();
  return sizes;
}

// The forms a data descriptor takes: with or without its signature, with
// 4-byte or 8-byte sizes.
struct DescriptorForm {
  bool signature;
  bool wide;
  size_t Length() const { return (signature ? 4 : 0) + 4 + (wide ? 16 : 8); }
};

// Whether bytes begin with a descriptor of this form that repeats the central
// directory's values.
bool Repeats(Bytes bytes, DescriptorForm form, const CentralEntry& entry) {
  if (form.Length() > bytes.size()) return false;
  const uint8_t* p = bytes.data();
  if (form.signature) {
    if (Le32(p) != kDescriptorSignature) return false;
    p += 4;
  }
  const uint64_t compressed = form.wide ? Le64(p + 4) : Le32(p + 4);
  const uint64_t uncompressed = form.wide ? Le64(p + 12) : Le32(p + 8);
  return Le32(p) == entry.crc && compressed == entry.compressed &&
         uncompressed == entry.uncompressed;
}

// The length of the descriptor at the start of bytes. The signature is
// optional and its value may be a CRC, so where the central directory is at
// hand, the form that repeats its values decides.
size_t DescriptorLength(Bytes bytes, const CentralEntry* central, bool zip64) {
  const bool signature = bytes.size() >= 4 && Le32(bytes.data()) == kDescriptorSignature;
  if (central) {
    const DescriptorForm likely_first[] = {
        {signature, zip64}, {signature, !zip64}, {!signature, zip64}, {!signature, !zip64}};
    for (DescriptorForm form : likely_first) {
      if (Repeats(bytes, form, *central)) return form.Length();
    }
  }
  const bool wide =
      zip64 || (central && (central->compressed >= kInZip64 || central->uncompressed >= kInZip64));
  return DescriptorForm{signature, wide}.Length();
}

class EntryWalker {
 public:
  EntryWalker(InputFile& archive, const ZipNameSink& on_name)
      : archive_(archive), on_name_(on_name) {}

  Result<void> Run() {
    uint8_t header[kLocalHeaderSize];
    for (;;) {
      const uint64_t header_offset = archive_.Position();
      Result<size_t> got = ReadUpTo(archive_, header, sizeof header);
      if (!got) return got.failure();
      if (*got < sizeof header || Le32(header) != kLocalHeaderSignature) return {};

      const uint16_t flags = Le16(header + 6);
      const size_t name_size = Le16(header + 26);
      const size_t extra_size = Le16(header + 28);
      fields_.resize(name_size + extra_size);
      got = ReadUpTo(archive_, fields_.data(), fields_.size());
      if (!got) return got.failure();
      if (*got < name_size) return {};  // a name cut short is not listed
      on_name_(std::string_view(reinterpret_cast<const char*>(fields_.data()), name_size));
      if (*got < fields_.size()) return {};

      const bool has_descriptor = flags & kFlagDataDescriptor;
      const LocalSizes local = ReadLocalSizes(header, Bytes(fields_).subspan(name_size));
      const CentralEntry* central = nullptr;
      if (!local.compressed || (has_descriptor && central_read_)) {
        Result<const CentralEntry*> found = FindCentral(header_offset);
        if (!found) return found.failure();
        central = *found;
      }
      uint64_t compressed = Le32(header + 18);
      if (local.compressed) {
        compressed = *local.compressed;
      } else if (central) {
        compressed = central->compressed;
      }
      if (compressed > archive_.Size() - archive_.Position()) return {};
      archive_.Skip(compressed);

      if (!has_descriptor) continue;
      Result<bool> passed = PassDescriptor(central, local.zip64);
      if (!passed) return passed.failure();
      if (!*passed) return {};
    }
  }

 private:
  // The central directory's record of the local header at offset, the
  // directory being read on the first call; nullptr when the archive has no
  // sound central directory or it does not name this header.
  Result<const CentralEntry*> FindCentral(uint64_t offset) {
    if (!central_read_) {
      central_read_ = true;
      std::vector<uint8_t> tail;
      uint64_t tail_start = 0;
      Result<MaybePlace> place = FindCentralDirectory(archive_, tail, tail_start);
      if (!place) return place.failure();
      if (*place) {
        Result<std::vector<CentralEntry>> entries =
            ReadCentralDirectory(archive_, **place, std::move(tail), tail_start);
        if (!entries) return entries.failure();
        central_ = std::move(*entries);
      }
    }
    auto it = std::lower_bound(
        central_.begin(), central_.end(), offset,
        [](const CentralEntry& e, uint64_t value) { return e.local_offset < value; });
    if (it == central_.end() || it->local_offset != offset) return nullptr;
    return &*it;
  }

  // Passes over the data descriptor at the read position; false when it
  // does not fit the file.
  Result<bool> PassDescriptor(const CentralEntry* central, bool zip64) {
    uint8_t bytes[kLargestDescriptor];
    Result<size_t> got = ReadUpToAt(archive_, archive_.Position(), bytes, sizeof bytes);
    if (!got) return got.failure();
    const size_t length = DescriptorLength(Bytes(bytes, *got), central, zip64);
    if (length > *got) return false;
    archive_.Skip(length);
    return true;
  }

  InputFile& archive_;
  const ZipNameSink& on_name_;
  std::vector<uint8_t> fields_;  // the name and the extra field of one header
  bool central_read_ = false;
  std::vector<CentralEntry> central_;
};

}  // namespace

Result<void> WalkZipEntries(InputFile& archive, const ZipNameSink& on_name) {
  return EntryWalker(archive, on_name).Run();
}

}  // namespace quorvex
