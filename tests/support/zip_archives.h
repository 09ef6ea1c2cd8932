// ZIP archives for tests: made by real tools (Python's zipfile, Info-ZIP's
// zip), or built byte by byte for the layouts no tool writes on request and
// for malformed ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvex::testing {

// Runs a Python 3 script; `path` (the archive's POSIX path) and `zipfile`,
// `sys`, `io`, `os` are defined before it runs. False when it fails.
bool MakeWithPython(const std::string& path, const std::string& script);

// The standard output of a shell command line; "" when it fails to run.
std::string CaptureShell(const std::string& command);

uint32_t Crc32(const std::string& bytes);

// How a hand-built entry's data descriptor looks, if it has one.
enum class Descriptor {
  kNone,
  kPlain,       // CRC, 4-byte sizes: 12 bytes
  kSigned,      // signature, CRC, 4-byte sizes: 16 bytes
  kPlainWide,   // CRC, 8-byte sizes: 20 bytes
  kSignedWide,  // signature, CRC, 8-byte sizes: 24 bytes
};

struct HandEntry {
  std::string name{};
  std::string data{};  // stored as is
  Descriptor descriptor = Descriptor::kNone;
  // The local header's sizes; by default those of the data, or 0 when the
  // entry has a descriptor (as a streaming writer leaves them).
  std::optional<uint32_t> local_compressed{};
  std::optional<uint32_t> local_uncompressed{};
  // Appended to the local header's extra field after any ZIP64 block.
  std::string extra{};
  // A ZIP64 block in the local header with these sizes (both 32-bit fields
  // then read 0xFFFFFFFF, unless set above).
  std::optional<uint64_t> zip64_compressed{};
  std::optional<uint32_t> crc{};  // by default the data's
  // The uncompressed size that the descriptor and the central directory
  // declare; by default the data's length (the data stands for itself).
  std::optional<uint64_t> uncompressed{};
  uint16_t flags = 0;  // bit 3 is added for a descriptor
};

// Where the parts of one built entry lie in the archive.
struct EntryPlace {
  uint64_t header;
  uint64_t data;
  uint64_t data_end;
};

class HandZip {
 public:
  HandZip& Add(const HandEntry& entry);
  // Any bytes, for layouts that do not follow the format.
  HandZip& Raw(const std::string& bytes);
  struct Central {
    bool zip64_end = false;     // ZIP64 end record and locator, the end record's fields marked
    bool zip64_fields = false;  // sizes and offsets in each header's ZIP64 block
    bool reversed = false;      // the headers in the opposite order
  };
  // The central directory (real sizes and CRCs) and the end record.
  HandZip& Finish(Central central);
  HandZip& Finish() { return Finish(Central{}); }

  const std::string& bytes() const { return bytes_; }
  const std::vector<EntryPlace>& places() const { return places_; }
  uint64_t central_offset() const { return central_offset_; }
  uint64_t central_size() const { return central_size_; }

 private:
  struct Written {
    std::string name;
    uint32_t crc;
    uint64_t size;
    uint64_t uncompressed;
    uint64_t offset;
  };
  std::string bytes_;
  std::vector<EntryPlace> places_;
  std::vector<Written> written_;
  uint64_t central_offset_ = 0;
  uint64_t central_size_ = 0;
};

// Little-endian fields, for writing headers by hand.
std::string Le16(uint16_t v);
std::string Le32(uint32_t v);
std::string Le64(uint64_t v);

}  // namespace quorvex::testing
