/*
 * Makes zip archives for tests in two ways: through python3's zipfile module, and through HandZip,
 * which joins the records byte by byte so that single fields can contradict the data. Add appends
 * an entry to bytes_, its offsets to places_ and its facts to written_; Raw appends bytes as they
 * are. Finish writes the central directory from written_ and then the end records, so it belongs
 * after the last Add. The Le helpers and Crc32 supply the numbers in the form the format stores.
 */
#include "tests/support/zip_archives.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/temp_tree.h"

namespace quorvex::testing {

bool MakeWithPython(const std::string& path, const std::string& script) {
  char name[] = "/tmp/quorvex-zip-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return false;
  close(fd);
  {
    // The inner block closes the stream, so the script is completely on disk before python3
    // starts. It finds the archive's name in the variable path.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << "import zipfile, sys, io, os\npath = sys.argv[1]\n" << script << "\n";
  }
  int status = RunShell(std::string("python3 '") + name + "' '" + path + "'");
  std::remove(name);
  return status == 0;
}

// Catches standard output only and drops the exit status, so a command that fails silently looks
// like one with nothing to print.
std::string CaptureShell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  std::array<char, 65536> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  pclose(pipe);
  return out;
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  // Unsigned, since a signed byte from 0x80 up would be sign-extended and flip the upper 24 bits
  // as well.
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0 - (crc & 1) is all ones for a set low bit and 0 otherwise, which applies the polynomial
    // without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first: 0x04034B50 becomes 50 4B 03 04, which reads "PK\x03\x04".
std::string Le32(uint32_t v) {
  return Le16(static_cast<uint16_t>(v)) + Le16(static_cast<uint16_t>(v >> 16));
}
std::string Le64(uint64_t v) {
  return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32));
}

namespace {

const std::string kDescriptorSignature = "PK\x07\x08";

// The signed forms are the plain ones behind the signature: 12 bytes plain, 16 signed, 20 wide and
// 24 signed wide.
std::string DescriptorBytes(Descriptor form, uint32_t crc, uint64_t size, uint64_t uncompressed) {
  switch (form) {
    case Descriptor::kNone:
      return "";
    case Descriptor::kPlain:
      return Le32(crc) + Le32(static_cast<uint32_t>(size)) +
             Le32(static_cast<uint32_t>(uncompressed));
    case Descriptor::kSigned:
      return kDescriptorSignature + DescriptorBytes(Descriptor::kPlain, crc, size, uncompressed);
    case Descriptor::kPlainWide:
      return Le32(crc) + Le64(size) + Le64(uncompressed);
    case Descriptor::kSignedWide:
      return kDescriptorSignature +
             DescriptorBytes(Descriptor::kPlainWide, crc, size, uncompressed);
  }
  return "";
}

}  // namespace

HandZip& HandZip::Add(const HandEntry& e) {
  const bool streamed = e.descriptor != Descriptor::kNone;
  const uint32_t crc = e.crc.value_or(Crc32(e.data));
  const uint32_t size32 = static_cast<uint32_t>(e.data.size());
  std::string extra;
  // A streamed entry has zeros here and its sizes in the descriptor after the data; a value set by
  // the test wins over both.
  uint32_t compressed = e.local_compressed.value_or(streamed ? 0 : size32);
  uint32_t uncompressed = e.local_uncompressed.value_or(streamed ? 0 : size32);
  if (e.zip64_compressed) {
    // Tag 1 with 16 bytes, two 64-bit sizes. The 0xFFFFFFFF in the 32-bit fields sends a reader to
    // them, unless the test sets those fields itself.
    extra = Le16(1) + Le16(16) + Le64(*e.zip64_compressed) + Le64(*e.zip64_compressed);
    compressed = e.local_compressed.value_or(0xFFFFFFFF);
    uncompressed = e.local_uncompressed.value_or(0xFFFFFFFF);
  }
  extra += e.extra;
  // Bit 3 announces a descriptor; e.flags can set it even when none follows.
  const uint16_t flags = static_cast<uint16_t>(e.flags | (streamed ? 8 : 0));

  EntryPlace place{bytes_.size(), 0, 0};
  bytes_ += "PK\x03\x04" + Le16(20) + Le16(flags) + Le16(0) + Le16(0) + Le16(0);
  bytes_ += Le32(streamed ? 0 : crc) + Le32(compressed) + Le32(uncompressed);
  bytes_ += Le16(static_cast<uint16_t>(e.name.size())) + Le16(static_cast<uint16_t>(extra.size()));
  bytes_ += e.name + extra;
  place.data = bytes_.size();
  bytes_ += e.data;
  place.data_end = bytes_.size();
  // Goes to the descriptor and the central directory but not to the local header, so the two can
  // be made to disagree.
  const uint64_t declared = e.uncompressed.value_or(e.data.size());
  bytes_ += DescriptorBytes(e.descriptor, crc, e.data.size(), declared);
  places_.push_back(place);
  written_.push_back({e.name, crc, e.data.size(), declared, place.header});
  return *this;
}

HandZip& HandZip::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

HandZip& HandZip::Finish(Central central) {
  central_offset_ = bytes_.size();
  // A copy, so only the directory's order changes; each record still carries the offset of its own
  // entry.
  std::vector<Written> order = written_;
  if (central.reversed) std::reverse(order.begin(), order.end());
  for (const Written& w : order) {
    std::string extra;
    uint32_t size = static_cast<uint32_t>(w.size);
    uint32_t uncompressed = static_cast<uint32_t>(w.uncompressed);
    uint32_t offset = static_cast<uint32_t>(w.offset);
    if (central.zip64_fields) {
      // The format fixes this order, uncompressed size first, while the 32-bit fields below put
      // the compressed size first.
      extra = Le16(1) + Le16(24) + Le64(w.uncompressed) + Le64(w.size) + Le64(w.offset);
      size = uncompressed = offset = 0xFFFFFFFF;
    }
    bytes_ += "PK\x01\x02" + Le16(45) + Le16(45) + Le16(0) + Le16(0) + Le16(0) + Le16(0);
    bytes_ += Le32(w.crc) + Le32(size) + Le32(uncompressed);
    bytes_ += Le16(static_cast<uint16_t>(w.name.size())) +
              Le16(static_cast<uint16_t>(extra.size())) + Le16(0) + Le16(0) + Le16(0);
    bytes_ += Le32(0) + Le32(offset) + w.name + extra;
  }
  // Taken before any end record is added, so it covers the directory alone.
  central_size_ = bytes_.size() - central_offset_;
  const uint64_t count = written_.size();
  if (central.zip64_end) {
    const uint64_t record = bytes_.size();
    // 44 counts what follows the size field: 2 + 2 + 4 + 4 and four numbers of 8 bytes.
    bytes_ += "PK\x06\x06" + Le64(44) + Le16(45) + Le16(45) + Le32(0) + Le32(0);
    bytes_ += Le64(count) + Le64(count) + Le64(central_size_) + Le64(central_offset_);
    // The locator has to stand directly before the plain end record, because readers look for it
    // there.
    bytes_ += "PK\x06\x07" + Le32(0) + Le64(record) + Le32(1);
    bytes_ += "PK\x05\x06" + Le16(0) + Le16(0) + Le16(0xFFFF) + Le16(0xFFFF);
    bytes_ += Le32(0xFFFFFFFF) + Le32(0xFFFFFFFF) + Le16(0);
  } else {
    // The count has 16 bits here: 65536 entries would be written as 0, so that many need
    // zip64_end.
    bytes_ += "PK\x05\x06" + Le16(0) + Le16(0) + Le16(static_cast<uint16_t>(count)) +
              Le16(static_cast<uint16_t>(count));
    bytes_ += Le32(static_cast<uint32_t>(central_size_)) +
              Le32(static_cast<uint32_t>(central_offset_)) + Le16(0);
  }
  return *this;
}

}  // namespace quorvex::testing
