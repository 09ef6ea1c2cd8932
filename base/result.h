// A value or the error number of a failed file operation. Failures are error
// numbers, never exceptions across subsystems.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "base/error_numbers.h"

namespace quorvex {

// The error number of a failed file operation (base/error_numbers.h).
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
  // Taking the value of a failure, or the error of a success, is a fault of
  // the caller.
  T& value() {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(state_);
  }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  int error() const {
    assert(!ok());
    return std::get<1>(state_).number;
  }
  // The failure, to be passed on as the caller's own.
  FileError failure() const { return FileError{error()}; }

 private:
  std::variant<T, FileError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(FileError error)
      : error_(error.number), ok_(false) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  int error() const {
    assert(!ok_);
    return error_;
  }
  FileError failure() const { return FileError{error()}; }

 private:
  int error_ = 0;
  bool ok_ = true;
};

}  // namespace quorvex
