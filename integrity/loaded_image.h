// The loaded image of an executable file: the bytes that the system maps
// into memory to run it. For an ELF file these are its PT_LOAD segments;
// what lies outside them (section headers, symbols, debug information, the
// compiler's notes) may be stripped, added or changed by packaging tools
// without changing what runs. For a Windows (PE) file they are the headers
// and the raw data of each section, less the debug sections at the end of
// the section table, which strip removes. The self-check digests only the
// image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "integrity/image_file.h"

namespace quorvex::integrity {

struct FileRange {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// One loaded segment: `size` bytes of the file at `offset`, mapped at the
// link-time `address` (for a PE file, relative to the image's base), and
// followed in memory by `zero_fill` zeros that the digest covers too.
struct LoadedSegment {
  uint64_t address = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t zero_fill = 0;
};

// Bits of the byte at `offset` that the digest takes as zeros.
struct IgnoredBits {
  uint64_t offset = 0;
  uint8_t mask = 0;
};

struct LoadedImage {
  std::vector<LoadedSegment> segments;  // in the order of the program headers
  // Bytes inside the segments that describe only what is not loaded, and
  // that strip and objcopy rewrite: the ELF header's pointer to the section
  // headers and their count; in a PE file the fields listed in
  // loaded_image.cpp. The digest takes them as zeros.
  std::vector<FileRange> ignored;
  std::vector<IgnoredBits> ignored_bits;  // in a PE file, strip's flags
};

enum class ImageRead {
  kRead,
  kUnreadable,  // the file could not be read (errno tells why)
  kMalformed,   // an ELF or PE file whose headers name bytes it does not hold
};

// Reads the headers of the open file. A little-endian ELF file (32 or 64
// bits) gives its PT_LOAD segments, a PE file (PE32 or PE32+) its headers
// and loaded sections; any other file is one segment, the whole file at
// address 0.
ImageRead ReadLoadedImage(ImageFile& file, LoadedImage& image);

// The file offset of the `size` bytes at `address`, when one segment holds
// them all.
std::optional<uint64_t> OffsetOfAddress(const LoadedImage& image, uint64_t address, uint64_t size);

// The address at which the `size` bytes at file offset `offset` are loaded,
// when one segment holds them all.
std::optional<uint64_t> AddressOfOffset(const LoadedImage& image, uint64_t offset, uint64_t size);

}  // namespace quorvex::integrity
