#include "integrity/loaded_image.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvex::integrity {
namespace {

constexpr uint32_t kLoadSegment = 1;  // PT_LOAD
constexpr uint8_t kClass32 = 1;       // ELFCLASS32
constexpr uint8_t kClass64 = 2;       // ELFCLASS64
constexpr uint8_t kLittleEndian = 1;  // ELFDATA2LSB

// Where the fields this reader needs lie in each class's headers.
struct ElfLayout {
  size_t header_size;
  size_t phoff, phentsize, phnum;  // in the file header
  // The file header's fields about the section headers: e_shoff, and
  // e_shentsize, e_shnum, e_shstrndx, which follow each other.
  FileRange section_offset, section_counts;
  size_t entry_size;  // of one program header
  size_t p_type, p_offset, p_vaddr, p_filesz;
  size_t word;  // the size of an offset or address field
};

constexpr ElfLayout kElf32 = {52, 28, 42, 44, {32, 4}, {46, 6}, 32, 0, 4, 8, 16, 4};
constexpr ElfLayout kElf64 = {64, 32, 54, 56, {40, 8}, {58, 6}, 56, 0, 8, 16, 32, 8};

uint64_t Little(const uint8_t* bytes, size_t size) {
  uint64_t value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

bool ReadAt(int fd, uint64_t offset, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool Holds(uint64_t file_size, uint64_t offset, uint64_t size) {
  return offset <= file_size && size <= file_size - offset;
}

ImageRead ReadElf(int fd, uint64_t file_size, const ElfLayout& layout, const uint8_t* header,
                  LoadedImage& image) {
  const uint64_t table = Little(header + layout.phoff, layout.word);
  const uint64_t entry_size = Little(header + layout.phentsize, 2);
  const uint64_t count = Little(header + layout.phnum, 2);
  if (entry_size < layout.entry_size || !Holds(file_size, table, entry_size * count)) {
    return ImageRead::kMalformed;
  }
  std::vector<uint8_t> entries(static_cast<size_t>(entry_size * count));
  if (!ReadAt(fd, table, entries.data(), entries.size())) return ImageRead::kUnreadable;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries.data() + i * entry_size;
    if (Little(entry + layout.p_type, 4) != kLoadSegment) continue;
    const LoadedSegment segment = {Little(entry + layout.p_vaddr, layout.word),
                                   Little(entry + layout.p_offset, layout.word),
                                   Little(entry + layout.p_filesz, layout.word)};
    if (!Holds(file_size, segment.offset, segment.size)) return ImageRead::kMalformed;
    image.segments.push_back(segment);
  }
  if (image.segments.empty()) return ImageRead::kMalformed;
  image.ignored = {layout.section_offset, layout.section_counts};
  return ImageRead::kRead;
}

}  // namespace

ImageRead ReadLoadedImage(int fd, uint64_t file_size, LoadedImage& image) {
  image = LoadedImage();
  uint8_t header[64] = {};
  const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof header, file_size));
  if (!ReadAt(fd, 0, header, want)) return ImageRead::kUnreadable;
  const bool elf = want >= 16 && std::memcmp(header,
                                             "\x7f"
                                             "ELF",
                                             4) == 0;
  if (elf && header[5] == kLittleEndian) {
    const ElfLayout* layout = header[4] == kClass64   ? &kElf64
                              : header[4] == kClass32 ? &kElf32
                                                      : nullptr;
    if (layout == nullptr || want < layout->header_size) return ImageRead::kMalformed;
    return ReadElf(fd, file_size, *layout, header, image);
  }
  image.segments.push_back({0, 0, file_size});
  return ImageRead::kRead;
}

std::optional<uint64_t> OffsetOfAddress(const LoadedImage& image, uint64_t address, uint64_t size) {
  for (const LoadedSegment& segment : image.segments) {
    if (address >= segment.address && Holds(segment.size, address - segment.address, size)) {
      return segment.offset + (address - segment.address);
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> AddressOfOffset(const LoadedImage& image, uint64_t offset, uint64_t size) {
  for (const LoadedSegment& segment : image.segments) {
    if (offset >= segment.offset && Holds(segment.size, offset - segment.offset, size)) {
      return segment.address + (offset - segment.offset);
    }
  }
  return std::nullopt;
}

}  // namespace quorvex::integrity
