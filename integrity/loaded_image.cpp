#include "integrity/loaded_image.h"

#include <algorithm>
#include <cstring>
#include <string>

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

bool Holds(uint64_t file_size, uint64_t offset, uint64_t size) {
  return offset <= file_size && size <= file_size - offset;
}

ImageRead ReadElf(ImageFile& file, const ElfLayout& layout, const uint8_t* header,
                  LoadedImage& image) {
  const uint64_t file_size = file.Size();
  const uint64_t table = Little(header + layout.phoff, layout.word);
  const uint64_t entry_size = Little(header + layout.phentsize, 2);
  const uint64_t count = Little(header + layout.phnum, 2);
  if (entry_size < layout.entry_size || !Holds(file_size, table, entry_size * count)) {
    return ImageRead::kMalformed;
  }
  std::vector<uint8_t> entries(static_cast<size_t>(entry_size * count));
  if (!file.ReadAt(table, entries.data(), entries.size())) return ImageRead::kUnreadable;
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

// A PE file: the MZ header, whose field at 0x3c names the "PE\0\0"
// signature; after it the COFF file header, the optional header (PE32 or
// PE32+, alike in every field read here) and the section table. The loader
// maps the headers (SizeOfHeaders bytes, zeros after them up to the section
// alignment) and each section's raw data at its relative virtual address.
constexpr size_t kPeHeaders = 24;  // the signature and the COFF file header
constexpr size_t kNumberOfSections = 6, kTimeDateStamp = 8, kPointerToSymbolTable = 12,
                 kNumberOfSymbols = 16, kSizeOfOptionalHeader = 20, kCharacteristics = 22;
constexpr uint64_t kPe32 = 0x10b, kPe32Plus = 0x20b;
// In the optional header; SizeOfImage, SizeOfHeaders and CheckSum follow
// each other.
constexpr size_t kSectionAlignment = 32, kSizeOfImage = 56, kSizeOfHeaders = 60,
                 kOptionalHeaderRead = 68;
// In a section's entry of the table.
constexpr size_t kSectionEntry = 40;
constexpr size_t kVirtualAddress = 12, kSizeOfRawData = 16, kPointerToRawData = 20,
                 kSectionFlags = 36;
constexpr uint64_t kCode = 0x20, kDiscardable = 0x02000000, kExecute = 0x20000000,
                   kWrite = 0x80000000;
constexpr size_t kCoffSymbol = 18;
constexpr uint64_t kLargestAlignment = 1 << 24;

std::optional<uint64_t> PeSignatureAt(ImageFile& file, const uint8_t* header, size_t size) {
  if (size < 64 || header[0] != 'M' || header[1] != 'Z') return std::nullopt;
  const uint64_t at = Little(header + 0x3c, 4);
  uint8_t signature[4] = {};
  if (!Holds(file.Size(), at, sizeof signature) || !file.ReadAt(at, signature, sizeof signature) ||
      std::memcmp(signature, "PE\0\0", sizeof signature) != 0) {
    return std::nullopt;
  }
  return at;
}

// A section's name; a long one ("/" and the decimal offset of its name in
// the COFF string table, after the symbols) as far as the string table
// holds it, else as it stands.
std::string SectionName(ImageFile& file, const uint8_t* coff, const uint8_t* entry) {
  const auto* chars = reinterpret_cast<const char*>(entry);
  std::string name(chars, strnlen(chars, 8));
  if (name.size() < 2 || name[0] != '/') return name;
  uint64_t offset = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return name;
    offset = offset * 10 + static_cast<uint64_t>(c - '0');
  }
  const uint64_t symbols = Little(coff + kPointerToSymbolTable, 4);
  if (symbols == 0) return name;
  const uint64_t at = symbols + kCoffSymbol * Little(coff + kNumberOfSymbols, 4) + offset;
  if (at >= file.Size()) return name;
  char text[16] = {};  // enough to tell the names apart that matter here
  const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof text, file.Size() - at));
  if (!file.ReadAt(at, reinterpret_cast<uint8_t*>(text), want)) return name;
  return std::string(text, strnlen(text, want));
}

// What `strip --strip-debug` removes, or `objcopy --add-gnu-debuglink`
// adds: a section of debug information, or the name of the file that holds
// it, which the loader maps (it is only discardable) but nothing reads at
// run time.
bool IsDebugSection(ImageFile& file, const uint8_t* coff, const uint8_t* entry) {
  const uint64_t flags = Little(entry + kSectionFlags, 4);
  if ((flags & kDiscardable) == 0 || (flags & (kCode | kExecute | kWrite)) != 0) return false;
  const std::string name = SectionName(file, coff, entry);
  return name.rfind(".debug", 0) == 0 || name.rfind(".zdebug", 0) == 0 || name == ".gnu_debuglink";
}

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

// Strip removes the debug sections, which the linker puts last, and lays
// the file out anew: besides the section table's end it rewrites the
// section count, the time stamp, where the symbols are and how many, the
// "stripped" flags, the image's and the headers' size, the checksum and
// each section's file offset. The digest takes those as zeros, and the
// debug sections' entries too, which a stripped file has as padding (zeros)
// or not at all (the zeros after its shorter headers).
ImageRead ReadPe(ImageFile& file, uint64_t signature, LoadedImage& image) {
  const uint64_t file_size = file.Size();
  uint8_t headers[kPeHeaders + kOptionalHeaderRead] = {};
  if (!Holds(file_size, signature, sizeof headers)) return ImageRead::kMalformed;
  if (!file.ReadAt(signature, headers, sizeof headers)) return ImageRead::kUnreadable;
  const uint8_t* optional = headers + kPeHeaders;
  const uint64_t count = Little(headers + kNumberOfSections, 2);
  const uint64_t optional_size = Little(headers + kSizeOfOptionalHeader, 2);
  const uint64_t magic = Little(optional, 2);
  const uint64_t alignment = Little(optional + kSectionAlignment, 4);
  const uint64_t headers_size = Little(optional + kSizeOfHeaders, 4);
  const uint64_t table = signature + kPeHeaders + optional_size;
  if ((magic != kPe32 && magic != kPe32Plus) || optional_size < kOptionalHeaderRead || count == 0 ||
      alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kLargestAlignment ||
      headers_size > file_size || table + count * kSectionEntry > headers_size) {
    return ImageRead::kMalformed;
  }
  std::vector<uint8_t> entries(static_cast<size_t>(count * kSectionEntry));
  if (!file.ReadAt(table, entries.data(), entries.size())) return ImageRead::kUnreadable;
  uint64_t kept = count;
  while (kept > 0 && IsDebugSection(file, headers, entries.data() + (kept - 1) * kSectionEntry)) {
    --kept;
  }
  image.segments.push_back({0, 0, headers_size, AlignUp(headers_size, alignment) - headers_size});
  for (uint64_t i = 0; i < kept; ++i) {
    const uint8_t* entry = entries.data() + i * kSectionEntry;
    const uint64_t raw_size = Little(entry + kSizeOfRawData, 4);
    const uint64_t raw_at = raw_size == 0 ? 0 : Little(entry + kPointerToRawData, 4);
    if (!Holds(file_size, raw_at, raw_size)) return ImageRead::kMalformed;
    image.segments.push_back({Little(entry + kVirtualAddress, 4), raw_at, raw_size, 0});
    image.ignored.push_back({table + i * kSectionEntry + kPointerToRawData, 4});
  }
  image.ignored.push_back({table + kept * kSectionEntry, (count - kept) * kSectionEntry});
  image.ignored.push_back({signature + kNumberOfSections, 2});
  image.ignored.push_back({signature + kTimeDateStamp, 4});
  image.ignored.push_back({signature + kPointerToSymbolTable, 8});  // and NumberOfSymbols
  image.ignored.push_back({signature + kPeHeaders + kSizeOfImage, 12});
  // IMAGE_FILE_LINE_NUMS_STRIPPED, _LOCAL_SYMS_STRIPPED and _DEBUG_STRIPPED.
  image.ignored_bits = {{signature + kCharacteristics, 0x0c},
                        {signature + kCharacteristics + 1, 0x02}};
  return ImageRead::kRead;
}

}  // namespace

ImageRead ReadLoadedImage(ImageFile& file, LoadedImage& image) {
  image = LoadedImage();
  const uint64_t file_size = file.Size();
  uint8_t header[64] = {};
  const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof header, file_size));
  if (!file.ReadAt(0, header, want)) return ImageRead::kUnreadable;
  const bool elf = want >= 16 && std::memcmp(header,
                                             "\x7f"
                                             "ELF",
                                             4) == 0;
  if (elf && header[5] == kLittleEndian) {
    const ElfLayout* layout = header[4] == kClass64   ? &kElf64
                              : header[4] == kClass32 ? &kElf32
                                                      : nullptr;
    if (layout == nullptr || want < layout->header_size) return ImageRead::kMalformed;
    return ReadElf(file, *layout, header, image);
  }
  if (const std::optional<uint64_t> signature = PeSignatureAt(file, header, want)) {
    return ReadPe(file, *signature, image);
  }
  image.segments.push_back({0, 0, file_size, 0});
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
