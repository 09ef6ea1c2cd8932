// The entry names of an archive as the archive lister's rules give them,
// written straight from those rules over the whole file at hand: the central
// directory is read whole into a map, nothing is streamed or bounded.
#include <algorithm>
#include <map>
#include <optional>

#include "fuzz/support/reference.h"

namespace quorvex::fuzz {
namespace {

constexpr uint32_t kLocal = 0x04034b50;
constexpr uint32_t kCentral = 0x02014b50;
constexpr uint32_t kEnd = 0x06054b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kDescriptor = 0x08074b50;
// This value in a 32-bit size or offset field says that the true number stands in the ZIP64 block.
constexpr uint64_t kMarked = 0xFFFFFFFF;

// What the directory says of one entry, with ZIP64 values already put in place of marked fields.
// The offset is that of the entry's local header and is the key of records_.
struct Record {
  uint64_t offset, compressed, uncompressed;
  uint32_t crc;
};

// Names walks the local headers and turns to the directory through Lookup only when a header
// leaves something open. The file is held by reference and must outlive the object.
class Archive {
 public:
  explicit Archive(const SparseBytes& file) : f_(file) {}

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    uint64_t at = 0;
    const uint64_t size = f_.Size();
    for (;;) {
      // Each step below is checked against the bytes left before at moves, so at never passes size
      // and this subtraction cannot wrap.
      if (size - at < 30 || U32(at) != kLocal) break;
      const uint16_t flags = U16(at + 6);
      const uint64_t n = U16(at + 26);
      const uint64_t m = U16(at + 28);
      if (size - at - 30 < n) break;
      names.push_back(Bytes(at + 30, n));
      // The name is already in the list here, so an entry whose extra field is cut short is still
      // reported, but it is the last one.
      if (size - at - 30 - n < m) break;
      const std::string extra = Bytes(at + 30 + n, m);
      const bool descriptor = flags & 8;

      // The sizes of the local header.
      std::optional<uint64_t> compressed;
      const std::optional<std::string> block = Zip64Block(extra);
      const uint32_t c32 = U32(at + 18);
      const uint32_t u32 = U32(at + 22);
      if (c32 != kMarked) {
        compressed = c32;
      } else if (block) {
        // A full block holds the uncompressed size first and the compressed one at 8. A shorter
        // block has room for one of them: at 0 it is the compressed size if u32 is not marked; if
        // u32 is marked, 16 bytes would be needed and the size stays unknown.
        if (block->size() >= 16) {
          compressed = Le(*block, 8, 8);
        } else {
          const size_t from = u32 == kMarked ? 8 : 0;
          if (block->size() >= from + 8) compressed = Le(*block, from, 8);
        }
      }
      // With a descriptor, a zero may only mean that the size was not known when the header was
      // written, so the directory is asked.
      if (descriptor && compressed == 0) compressed.reset();

      std::optional<Record> record;
      // A known size alone does not cause the directory to be read. Once it has been read, its
      // record is also fetched for entries with a descriptor, to help tell the descriptor's form.
      if (!compressed || (descriptor && central_read_)) record = Lookup(at);
      // With no size from header or directory, the raw field counts: 0 looks for the descriptor
      // right here, and 0xFFFFFFFF is skipped as a plain length.
      uint64_t skip = c32;
      if (compressed) {
        skip = *compressed;
      } else if (record) {
        skip = record->compressed;
      }
      const uint64_t after = at + 30 + n + m;
      // Comparing with what is left, instead of adding first, keeps a huge 64-bit size from
      // wrapping round.
      if (skip > size - after) break;
      at = after + skip;
      if (!descriptor) continue;

      // 24 bytes hold the longest descriptor: signature 4, CRC 4 and two sizes of 8.
      const uint64_t available = std::min<uint64_t>(24, size - at);
      const std::string bytes = Bytes(at, available);
      const uint64_t length = DescriptorLength(bytes, record, block.has_value());
      if (length > available) break;
      at += length;
    }
    return names;
  }

 private:
  uint64_t LeAt(uint64_t at, int width) const {
    uint64_t v = 0;
    // Goes from the last byte down, so that the bytes 34 12 give 0x1234.
    for (int i = width - 1; i >= 0; --i) v = v << 8 | f_.At(at + static_cast<uint64_t>(i));
    return v;
  }
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(LeAt(at, 2)); }
  uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(LeAt(at, 4)); }
  uint64_t U64(uint64_t at) const { return LeAt(at, 8); }
  static uint64_t Le(const std::string& s, size_t at, int width) {
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
      v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
  }
  // n bytes at offset at, in at most three copies: before the hole, of
  // the hole, after it.
  std::string Bytes(uint64_t at, uint64_t n) const {
    // With cut 10 and hole 100, Bytes(8, 105) takes 2 stored bytes, 100 zeros, then 3 stored bytes
    // from index 10. The caller must keep at + n within Size().
    std::string s;
    s.reserve(n);
    const uint64_t end = at + n;
    if (at < f_.cut) {
      const uint64_t to = std::min(end, f_.cut);
      s.append(f_.bytes.substr(at, to - at));
      at = to;
    }
    if (at < end && at < f_.cut + f_.hole) {
      const uint64_t to = std::min(end, f_.cut + f_.hole);
      s.append(to - at, '\0');
      at = to;
    }
    if (at < end) s.append(f_.bytes.substr(at - f_.hole, end - at));
    return s;
  }

  // Walks the blocks of an extra field, each a 2-byte id, a 2-byte length and its data, and
  // returns the data of the first with id 1. A length that overruns the field ends the search with
  // nothing.
  static std::optional<std::string> Zip64Block(const std::string& extra) {
    size_t at = 0;
    while (extra.size() - at >= 4) {
      const size_t id = Le(extra, at, 2);
      const size_t n = Le(extra, at + 2, 2);
      if (n > extra.size() - at - 4) return std::nullopt;
      if (id == 1) return extra.substr(at + 4, n);
      at += 4 + n;
    }
    return std::nullopt;
  }

  static uint64_t DescriptorLength(const std::string& b, const std::optional<Record>& r,
                                   bool zip64) {
    const bool signature = b.size() >= 4 && Le(b, 0, 4) == kDescriptor;
    const auto length = [](bool sig, bool wide) -> uint64_t {
      return (sig ? 4 : 0) + 4 + (wide ? 16 : 8);
    };
    if (r) {
      // The likeliest form comes first, and one is taken only if CRC and both sizes agree with the
      // record. The forms without a signature are tried even where one seems present, because a
      // CRC can have the same value.
      const std::pair<bool, bool> forms[] = {
          {signature, zip64}, {signature, !zip64}, {!signature, zip64}, {!signature, !zip64}};
      for (auto [sig, wide] : forms) {
        if (length(sig, wide) > b.size()) continue;
        if (sig && Le(b, 0, 4) != kDescriptor) continue;
        const size_t p = sig ? 4 : 0;
        const uint64_t c = wide ? Le(b, p + 4, 8) : Le(b, p + 4, 4);
        const uint64_t u = wide ? Le(b, p + 12, 8) : Le(b, p + 8, 4);
        if (Le(b, p, 4) == r->crc && c == r->compressed && u == r->uncompressed) {
          return length(sig, wide);
        }
      }
    }
    // Without a match the length is estimated from the signature and the expected width, 12 to 24
    // bytes. It may exceed the bytes at hand, which ends the walk in Names.
    const bool wide = zip64 || (r && (r->compressed >= kMarked || r->uncompressed >= kMarked));
    return length(signature, wide);
  }

  std::optional<Record> Lookup(uint64_t offset) {
    if (!central_read_) {
      // Set before reading, so a missing directory is not searched for again and simply leaves the
      // map empty.
      central_read_ = true;
      ReadDirectory();
    }
    auto it = records_.find(offset);
    if (it == records_.end()) return std::nullopt;
    return it->second;
  }

  // The place of the directory: the end record searched from the end, the
  // ZIP64 records before it, and the directory where its stored offset
  // says, or else right before the record it ends at.
  std::optional<std::pair<uint64_t, uint64_t>> Place() const {
    const uint64_t size = f_.Size();
    if (size < 22) return std::nullopt;
    const uint64_t tail = std::min<uint64_t>(size, 22 + 65535);
    const uint64_t tail_start = size - tail;
    const std::string last = Bytes(tail_start, tail);
    // Runs from tail - 22 down to 0; testing before the decrement avoids an unsigned wrap. The
    // record's comment must end exactly at the file's end, which rejects most chance signatures.
    for (uint64_t i = tail - 22 + 1; i-- > 0;) {
      const uint64_t end = tail_start + i;
      if (Le(last, i, 4) != kEnd || i + 22 + Le(last, i + 20, 2) != tail) continue;
      uint64_t limit = end;
      std::optional<std::pair<uint64_t, uint64_t>> place;
      if (i >= 20 && U32(end - 20) == kZip64Locator) {
        const uint64_t record = U64(end - 20 + 8);
        if (end - 20 >= 56 && record <= end - 20 - 56 && U32(record) == kZip64End) {
          limit = record;
          place = {U64(record + 48), U64(record + 40)};
        }
      }
      if (!place) place = {U32(end + 16), U32(end + 12)};
      const auto [stored, length] = *place;
      if (length == 0 || length > limit) return std::nullopt;
      // The directory should end at limit. If 1000 bytes were put before an archive, a stored
      // offset of 500 is wrong but limit - length gives 1500. When the two differ, a candidate
      // must begin with a central record, and o <= before_end keeps the directory from running
      // past limit.
      const uint64_t before_end = limit - length;
      if (stored == before_end) return place;
      for (uint64_t o : {stored, before_end}) {
        if (o <= before_end && size - o >= 4 && U32(o) == kCentral) return std::pair(o, length);
      }
      return std::nullopt;
    }
    return std::nullopt;
  }

  void ReadDirectory() {
    const auto place = Place();
    if (!place) return;
    uint64_t at = place->first;
    const uint64_t end = place->first + place->second;
    while (end - at >= 46 && U32(at) == kCentral) {
      Record r{U32(at + 42), U32(at + 20), U32(at + 24), U32(at + 16)};
      const uint64_t n = U16(at + 28), m = U16(at + 30), k = U16(at + 32);
      // Clamping to end keeps end - at from wrapping when a name overruns the directory.
      at = std::min(end, at + 46 + n);
      if (end - at < m) break;
      if (const std::optional<std::string> block = Zip64Block(Bytes(at, m))) {
        size_t from = 0;
        // The block holds values only for marked fields, packed in this order. If only the
        // compressed size is marked, it stands at 0, not at 8.
        for (uint64_t* field : {&r.uncompressed, &r.compressed, &r.offset}) {
          if (*field != kMarked) continue;
          if (block->size() - from < 8) break;
          *field = Le(*block, from, 8);
          from += 8;
        }
      }
      at = std::min(end, at + m + k);
      // emplace leaves an earlier record with the same offset in place.
      records_.emplace(r.offset, r);
    }
  }

  const SparseBytes& f_;
  bool central_read_ = false;
  std::map<uint64_t, Record> records_;
};

}  // namespace

std::vector<std::string> ReferenceZipNames(const SparseBytes& file) {
  return Archive(file).Names();
}

}  // namespace quorvex::fuzz
