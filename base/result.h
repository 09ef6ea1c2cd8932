// A value or the error number of a failed file operation. Failures are error
// numbers, never exceptions across subsystems.
#pragma once

#include <utility>
#include <variant>

namespace quorvex {

// Error numbers of file operations: 53 file not found, 70 access denied, ...
// (see error_text.h); numbers from 1000 up carry an unmapped system code.
struct FileError {
  int number;
};

// Not an error line: the path names something that is not a regular file
// (a FIFO, a device, a socket), which the readers pass over silently.
inline constexpr int kNotRegularFile = 100000;

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(FileError error) : state_(error) {}     // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  int error() const { return std::get<1>(state_).number; }

 private:
  std::variant<T, FileError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(FileError error) : error_(error.number), ok_(false) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  int error() const { return error_; }

 private:
  int error_ = 0;
  bool ok_ = true;
};

}  // namespace quorvex
