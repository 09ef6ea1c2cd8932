#include "engine/zip_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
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

// A range of the file read front to back in pieces of at most 64 KiB (more
// only for one record that is longer), so that a central directory costs a
// few reads however many entries it holds, and memory however large it
// claims to be.
class ChunkedRange {
 public:
  // seed: bytes already read, starting at the file offset seed_start.
  ChunkedRange(InputFile& file, uint64_t begin, uint64_t end, std::vector<uint8_t> seed,
               uint64_t seed_start)
      : file_(file),
        begin_(begin),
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
  void Rewind() { position_ = begin_; }

 private:
  static constexpr size_t kChunk = 1 << 16;

  InputFile& file_;
  uint64_t begin_;
  uint64_t position_;
  uint64_t end_;
  std::vector<uint8_t> buffer_;
  uint64_t start_ = 0;  // the file offset of buffer_[0]
  size_t length_ = 0;   // bytes valid in buffer_
};

struct DirectoryPlace {
  uint64_t offset;
  uint64_t size;
};
using MaybePlace = std::optional<DirectoryPlace>;

// The ZIP64 end record named by the locator in front of the end record at
// end_offset, when there is a sound one. limit becomes the record's offset:
// the directory ends before it.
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
  return MaybePlace(DirectoryPlace{Le64(record + 48), Le64(record + 40)});
}

// Whether a central header begins at offset; tail: the last bytes of the
// file, from tail_start, where it usually stands.
Result<bool> CentralHeaderAt(InputFile& file, uint64_t offset, const std::vector<uint8_t>& tail,
                             uint64_t tail_start) {
  uint8_t signature[4];
  if (offset >= tail_start && tail.size() >= 4 && offset - tail_start <= tail.size() - 4) {
    std::memcpy(signature, &tail[offset - tail_start], 4);
  } else {
    Result<size_t> got = ReadUpToAt(file, offset, signature, sizeof signature);
    if (!got) return got.failure();
    if (*got < sizeof signature) return false;
  }
  return Le32(signature) == kCentralHeaderSignature;
}

// Where the directory stands, given its stored offset and size and the place
// where it must end (the end record, or the ZIP64 end record). The directory
// ends right there in nearly every archive, so where no central header stands
// at the stored offset, or that offset does not fit, the directory is looked
// for at that end minus its size: a writer that streams to a pipe (Info-ZIP's
// zip -fz) stores 0xFFFFFFFF as the offset and no ZIP64 records.
Result<MaybePlace> PlaceDirectory(InputFile& file, DirectoryPlace stored, uint64_t limit,
                                  const std::vector<uint8_t>& tail, uint64_t tail_start) {
  if (stored.size == 0 || stored.size > limit) return MaybePlace();
  const uint64_t before_end = limit - stored.size;
  // The usual case: no other place to try.
  if (stored.offset == before_end) return MaybePlace(stored);
  for (uint64_t offset : {stored.offset, before_end}) {
    if (offset > before_end) continue;  // the stored offset does not fit
    Result<bool> there = CentralHeaderAt(file, offset, tail, tail_start);
    if (!there) return there.failure();
    if (*there) return MaybePlace(DirectoryPlace{offset, stored.size});
  }
  return MaybePlace();
}

// Finds the central directory through the end record, searched backwards
// from the end of the file, and its ZIP64 form where there is one. nullopt
// when the archive has no sound end record. tail: the last bytes of the file,
// which often hold the whole directory. Nothing here is sized by a value the
// archive gives: the tail is at most the end record and its longest comment.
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
      if (!zip64) return zip64.failure();
      place = *zip64;
    }
    if (!place) place = DirectoryPlace{Le32(end + 16), Le32(end + 12)};
    return PlaceDirectory(file, *place, limit, tail, tail_start);
  }
  return MaybePlace();
}

// The central directory's records, looked up by the offset of their local
// headers as the walk meets them; where several name one offset, the first.
// The walk only moves forward, so a cursor reads the directory once, front
// to back, when it stands in the order of the local headers (as nearly every
// writer leaves it). Records met ahead of the one asked for are kept for
// later, up to a bound; the farthest ahead are dropped beyond it, and a
// lookup that reaches them reads the directory again from its start. Memory
// stays within the bound whatever the archive claims.
class CentralIndex {
 public:
  CentralIndex(InputFile& file, const DirectoryPlace& place, std::vector<uint8_t> tail,
               uint64_t tail_start, size_t most_ahead)
      : directory_(file, place.offset, place.offset + place.size, std::move(tail), tail_start),
        most_ahead_(std::max<size_t>(most_ahead, 1)) {}

  // The record of the local header at offset; nullopt when the directory
  // does not name it. offset grows from call to call.
  Result<std::optional<CentralEntry>> Find(uint64_t offset) {
    ahead_.erase(ahead_.begin(), ahead_.lower_bound(offset));
    if (offset >= least_dropped_) {
      // Its record may have been dropped, or one for it kept that is not
      // the first: only a read from the start tells.
      directory_.Rewind();
      ahead_.clear();
      least_dropped_ = kNoneDropped;
    } else if (!ahead_.empty() && ahead_.begin()->first == offset) {
      const CentralEntry entry = ahead_.begin()->second;
      ahead_.erase(ahead_.begin());
      return std::optional<CentralEntry>(entry);
    }
    // Not behind the cursor: it would have been kept.
    for (;;) {
      Result<std::optional<CentralEntry>> next = Next();
      if (!next || !*next) return next;
      const CentralEntry& entry = **next;
      if (entry.local_offset == offset) return next;
      if (entry.local_offset > offset) Keep(entry);
    }
  }

 private:
  static constexpr uint64_t kNoneDropped = UINT64_MAX;

  void Keep(const CentralEntry& entry) {
    ahead_.emplace(entry.local_offset, entry);
    if (ahead_.size() <= most_ahead_) return;
    // The farthest ahead is needed last.
    auto last = std::prev(ahead_.end());
    least_dropped_ = std::min(least_dropped_, last->first);
    ahead_.erase(last);
  }

  // The record at the cursor; nullopt at the directory's end, or where a
  // record does not fit.
  Result<std::optional<CentralEntry>> Next() {
    Result<bool> have = directory_.Need(kCentralHeaderSize);
    if (!have) return have.failure();
    if (!*have) return std::optional<CentralEntry>();
    const uint8_t* h = directory_.Data();
    if (Le32(h) != kCentralHeaderSignature) return std::optional<CentralEntry>();
    CentralEntry entry{Le32(h + 42), Le32(h + 20), Le32(h + 24), Le32(h + 16)};
    const size_t name_size = Le16(h + 28);
    const size_t extra_size = Le16(h + 30);
    const size_t comment_size = Le16(h + 32);
    directory_.Advance(kCentralHeaderSize + name_size);
    have = directory_.Need(extra_size);
    if (!have) return have.failure();
    if (!*have) return std::optional<CentralEntry>();
    ApplyCentralZip64(Bytes(directory_.Data(), extra_size), entry);
    directory_.Advance(extra_size + comment_size);
    return std::optional<CentralEntry>(entry);
  }

  ChunkedRange directory_;
  size_t most_ahead_;
  std::map<uint64_t, CentralEntry> ahead_;
  // The least offset whose record was dropped for the bound since the
  // directory was last read from its start.
  uint64_t least_dropped_ = kNoneDropped;
};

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
  EntryWalker(InputFile& archive, const ZipNameSink& on_name, size_t most_ahead)
      : archive_(archive), on_name_(on_name), most_ahead_(most_ahead) {}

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
      if (!on_name_(std::string_view(reinterpret_cast<const char*>(fields_.data()), name_size))) {
        return {};
      }
      if (*got < fields_.size()) return {};

      const bool has_descriptor = flags & kFlagDataDescriptor;
      const LocalSizes local = ReadLocalSizes(header, Bytes(fields_).subspan(name_size));
      std::optional<CentralEntry> central;
      if (!local.compressed || (has_descriptor && central_read_)) {
        Result<std::optional<CentralEntry>> found = FindCentral(header_offset);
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
      Result<bool> passed = PassDescriptor(central ? &*central : nullptr, local.zip64);
      if (!passed) return passed.failure();
      if (!*passed) return {};
    }
  }

 private:
  // The central directory's record of the local header at offset, the
  // directory being found on the first call; nullopt when the archive has no
  // sound central directory or it does not name this header.
  Result<std::optional<CentralEntry>> FindCentral(uint64_t offset) {
    if (!central_read_) {
      central_read_ = true;
      std::vector<uint8_t> tail;
      uint64_t tail_start = 0;
      Result<MaybePlace> place = FindCentralDirectory(archive_, tail, tail_start);
      if (!place) return place.failure();
      if (*place) index_.emplace(archive_, **place, std::move(tail), tail_start, most_ahead_);
    }
    if (!index_) return std::optional<CentralEntry>();
    return index_->Find(offset);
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
  size_t most_ahead_;
  std::vector<uint8_t> fields_;  // the name and the extra field of one header
  bool central_read_ = false;
  std::optional<CentralIndex> index_;
};

}  // namespace

Result<void> WalkZipEntries(InputFile& archive, const ZipNameSink& on_name, size_t most_ahead) {
  return EntryWalker(archive, on_name, most_ahead).Run();
}

}  // namespace quorvex
