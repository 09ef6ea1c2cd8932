// ImageFile on Windows: a handle read at offsets through ReadFile.
#include <algorithm>
#include <string>

#include "integrity/image_file.h"
#include "platform/win32/windows_api.h"

namespace quorvex::integrity {
namespace {

// Owns the handle from construction on. Copying is deleted because a second object would close the
// same handle again.
class HandleImageFile : public ImageFile {
 public:
  HandleImageFile(HANDLE handle, uint64_t size) : handle_(handle), size_(size) {}
  ~HandleImageFile() override { CloseHandle(handle_); }
  HandleImageFile(const HandleImageFile&) = delete;
  HandleImageFile& operator=(const HandleImageFile&) = delete;

  uint64_t Size() const override { return size_; }

  bool ReadAt(uint64_t offset, uint8_t* into, size_t size) override {
    size_t done = 0;
    while (done < size) {
      // With an OVERLAPPED, ReadFile starts at the offset given there, split into two 32-bit
      // halves: position 0x100000005 gives Offset 5 and OffsetHigh 1.
      OVERLAPPED at{};
      const uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      // ReadFile counts in a DWORD, so each call asks for at most 1 GiB; an uncapped 4 GiB request
      // would be cut to 0 by the cast.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
      DWORD got = 0;
      // A read of zero bytes is the end of the file. It fails the whole range and keeps the loop
      // from spinning.
      if (!ReadFile(handle_, into + done, want, &got, &at) || got == 0) return false;
      done += got;
    }
    return true;
  }

 private:
  HANDLE handle_;
  uint64_t size_;
};

std::wstring Wide(const std::string& utf8) {
  // The first call only measures. As the size is passed explicitly, the length counts no
  // terminator.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::unique_ptr<ImageFile> OpenWide(const std::wstring& path) {
  // The running program's own file is open for execution: reading it beside
  // that, and beside anyone who renames it, is allowed.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // Until HandleImageFile takes the handle at the end, every early return has to close it.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<HandleImageFile>(handle, static_cast<uint64_t>(size.QuadPart));
}

}  // namespace

std::unique_ptr<ImageFile> OpenImageFile(const std::string& path) { return OpenWide(Wide(path)); }

std::unique_ptr<ImageFile> OpenOwnImageFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return nullptr;
    // A length equal to the buffer's size means that the path was cut off, so the buffer doubles
    // from 260 up to 33280 characters before the search gives up.
    if (length < path.size()) {
      path.resize(length);
      return OpenWide(path);
    }
    if (path.size() >= 32768) return nullptr;
    path.resize(path.size() * 2);
  }
}

}  // namespace quorvex::integrity
